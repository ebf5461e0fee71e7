#pragma once

#include "platform/FileIdentity.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

// Finds the files that ship with the program (formula and symbol files, string tables, images).
// The data folder is looked for in a fixed order: the TAVO_DATA_DIR environment variable, a
// "data" folder next to the executable (a build tree), then the installed share/tavo.
class ResourceBundle {
public:
    static ResourceBundle& shared();

    // The data folder in use; absent when none of the candidates exists.
    const std::optional<std::filesystem::path>& dataDirectory() const { return dataDirectory_; }

    // Points the bundle at another folder (tests, the command line's data option).
    void setDataDirectory(std::filesystem::path directory);

    // The path of `name`.`ext` (ext may be empty) under the data folder or one of its
    // subfolders, when it is a regular file. Names with path separators or ".." are refused.
    std::optional<std::filesystem::path> path(std::string_view name, std::string_view ext,
                                              std::string_view subdirectory = {}) const;

    // The whole content of the resource, or absent when it is missing or unreadable.
    std::optional<std::string> read(std::string_view name, std::string_view ext,
                                    std::string_view subdirectory = {}) const;

private:
    ResourceBundle();

    std::optional<std::filesystem::path> dataDirectory_;
};

// Reads a whole file; absent when it cannot be opened or read.
std::optional<std::string> readFile(const std::filesystem::path& path);

// Whether the file can be read and holds exactly `content`; cheaper than reading it, as it
// needs no buffer of the file's size. Where `recorded` is the identity of the file that `content`
// was read from, a file that still has that identity holds it and is not read at all.
bool fileHolds(const std::filesystem::path& path, std::string_view content,
               const std::optional<FileIdentity>& recorded = std::nullopt);

}  // namespace tavo
