#include "platform/ResourceBundle.hpp"

#include "platform/ExecutablePath.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

namespace tavo {
namespace {

namespace fs = std::filesystem;

bool isDirectory(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

std::optional<fs::path> findDataDirectory() {
    if (const char* fromEnvironment = std::getenv("TAVO_DATA_DIR");
        fromEnvironment != nullptr && *fromEnvironment != '\0' && isDirectory(fromEnvironment)) {
        return fs::path(fromEnvironment);
    }
    if (auto directory = executableDirectory()) {
        for (const fs::path& candidate : {*directory / "data", *directory / ".." / "share" / "tavo"}) {
            if (isDirectory(candidate)) {
                return candidate.lexically_normal();
            }
        }
    }
    return std::nullopt;
}

bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Closes the file it was given, if any, when it goes.
struct OpenFile {
    explicit OpenFile(int opened) : descriptor(opened) {}
    ~OpenFile() {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int descriptor;
};

// `part` after `directory` and a separator, as appending to a path puts it.
void appendPart(std::string& directory, std::string_view part) {
    if (!directory.empty() && directory.back() != '/') {
        directory += '/';
    }
    directory.append(part);
}

}  // namespace

ResourceBundle& ResourceBundle::shared() {
    static ResourceBundle bundle;
    return bundle;
}

ResourceBundle::ResourceBundle() : dataDirectory_(findDataDirectory()) {}

void ResourceBundle::setDataDirectory(std::filesystem::path directory) {
    dataDirectory_ = std::move(directory);
}

std::optional<std::filesystem::path> ResourceBundle::path(std::string_view name,
                                                          std::string_view ext,
                                                          std::string_view subdirectory) const {
    if (!dataDirectory_ || !isPlainName(name) || (!ext.empty() && !isPlainName(ext)) ||
        (!subdirectory.empty() && !isPlainName(subdirectory))) {
        return std::nullopt;
    }
    // Joined as text: the names are plain, and a start builds several such paths, where
    // appending path to path splits each into its parts again.
    std::string location = dataDirectory_->native();
    if (!subdirectory.empty()) {
        appendPart(location, subdirectory);
    }
    appendPart(location, name);
    if (!ext.empty()) {
        location.append(".").append(ext);
    }
    fs::path candidate(std::move(location));
    std::error_code error;
    if (!fs::is_regular_file(candidate, error)) {
        return std::nullopt;
    }
    return candidate;
}

std::optional<std::string> ResourceBundle::read(std::string_view name, std::string_view ext,
                                                std::string_view subdirectory) const {
    auto location = path(name, ext, subdirectory);
    if (!location) {
        return std::nullopt;
    }
    return readFile(*location);
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    // Read with the system's calls rather than a file stream, whose locale and buffer cost a
    // short process more than the reading of a small file.
    const OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const int descriptor = file.descriptor;
    if (descriptor < 0) {
        return std::nullopt;
    }
    // Sized to the file up front: growing a buffer by doubling copies a large file several times,
    // and each fresh page costs a fault, which weighs in a short-lived process. The spare room
    // lets a parser pad the text in place rather than copy it; files of the kernel announce no
    // size, and the buffer then grows as they are read.
    constexpr std::size_t spare = 64;
    constexpr std::size_t smallest = 4096;
    struct stat status {};
    const std::size_t announced =
        ::fstat(descriptor, &status) == 0 && status.st_size > 0
            ? static_cast<std::size_t>(status.st_size)
            : 0;
    std::string content;
    content.reserve(announced + spare);
    std::size_t length = 0;
    while (true) {
        if (content.size() == length) {
            content.resize(std::max(length + smallest, announced + 1));
        }
        const ssize_t got = ::read(descriptor, content.data() + length, content.size() - length);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        length += static_cast<std::size_t>(got);
    }
    content.resize(length);
    return content;
}

bool fileHolds(const std::filesystem::path& path, std::string_view content,
               const std::optional<FileIdentity>& recorded) {
    if (recorded && recorded->size == content.size() && fileIdentity(path) == recorded) {
        return true;
    }
    const OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.descriptor < 0) {
        return false;
    }
    // A piece at a time through one small buffer: a buffer of the file's size would take fresh
    // pages, and a mapping of the file would end the process (SIGBUS) were the file cut short
    // while it is compared.
    std::array<char, 8192> piece;
    std::size_t compared = 0;
    while (true) {
        const ssize_t got = ::read(file.descriptor, piece.data(), piece.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0 && compared == content.size();
        }
        const auto length = static_cast<std::size_t>(got);
        if (length > content.size() - compared ||
            std::memcmp(piece.data(), content.data() + compared, length) != 0) {
            return false;
        }
        compared += length;
    }
}

}  // namespace tavo
