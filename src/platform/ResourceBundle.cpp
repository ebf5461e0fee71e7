#include "platform/ResourceBundle.hpp"

#include "platform/ExecutablePath.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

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
    std::string fileName(name);
    if (!ext.empty()) {
        fileName.append(".").append(ext);
    }
    fs::path candidate = subdirectory.empty() ? *dataDirectory_ / fileName
                                              : *dataDirectory_ / subdirectory / fileName;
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
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    // Sized to the file up front: growing a buffer by doubling copies a large file several times,
    // and each fresh page costs a fault, which weighs in a short-lived process. The spare room
    // lets a parser pad the text in place rather than copy it.
    constexpr std::size_t spare = 64;
    std::string content;
    std::error_code error;
    if (const auto size = fs::file_size(path, error); !error) {
        content.reserve(size + spare);
        content.resize(size);
        stream.read(content.data(), static_cast<std::streamsize>(size));
        content.resize(static_cast<std::size_t>(stream.gcount()));
    }
    // Whatever the size did not announce (files of the kernel report none).
    if (stream.peek() != std::ifstream::traits_type::eof()) {
        std::ostringstream rest;
        rest << stream.rdbuf();
        content += std::move(rest).str();
    }
    if (stream.bad()) {
        return std::nullopt;
    }
    return content;
}

}  // namespace tavo
