#include "platform/DataFolder.hpp"

#include "platform/SqliteSettingsStore.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace tavo {

namespace {

// A file the size of a few settings writes, written and synced, catches a folder that is
// read-only, on a full disk or not a folder at all before the app relies on it.
std::optional<std::string> writeProblem(const std::filesystem::path& folder) {
    const auto probe = folder / ".tavo-write-check";
    const int file = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0) {
        return std::string(std::strerror(errno));
    }
    const std::array<char, 16384> block{};
    std::optional<std::string> problem;
    // A nearly full disk takes part of a write; the next part then reports why.
    for (std::size_t written = 0; written < block.size() && !problem;) {
        const ssize_t taken = ::write(file, block.data() + written, block.size() - written);
        if (taken > 0) {
            written += static_cast<std::size_t>(taken);
        } else if (taken == 0) {
            problem = "the disk takes no more bytes";
        } else if (errno != EINTR) {
            problem = std::strerror(errno);
        }
    }
    if (!problem && ::fsync(file) != 0) {
        problem = std::strerror(errno);
    }
    if (::close(file) != 0 && !problem) {
        problem = std::strerror(errno);
    }
    ::unlink(probe.c_str());
    return problem;
}

}  // namespace

std::optional<std::string> dataFolderProblem(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return error.message();
    }
    if (!std::filesystem::is_directory(folder, error)) {
        return std::string("not a folder");
    }
    if (auto problem = writeProblem(folder)) {
        return problem;
    }
    std::string problem;
    if (!SqliteSettingsStore::open(folder / SqliteSettingsStore::fileName, &problem)) {
        return std::string(SqliteSettingsStore::fileName) + ": " + problem;
    }
    return std::nullopt;
}

}  // namespace tavo
