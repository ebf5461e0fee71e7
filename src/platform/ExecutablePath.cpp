/*
 * Finds the running program's folder through Linux's /proc/self/exe link.
 */
#include "platform/ExecutablePath.hpp"

#include <unistd.h>

#include <array>
#include <string>

namespace tavo {

std::optional<std::filesystem::path> executableDirectory() {
    std::array<char, 4096> buffer{};
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return std::nullopt;
    }
    // readlink adds no terminating zero, so the length sets the text's end.
    return std::filesystem::path(std::string(buffer.data(), static_cast<std::size_t>(length)))
        .parent_path();
}

}  // namespace tavo
