/*
 * Locates the web folder and turns request paths into files below it. resolve first applies rules
 * to the text of the path, then lets the file system follow links and compares the result with
 * root_, which the constructor made canonical for that purpose. Each refusal gives the same absent
 * result as a missing file, so a caller cannot tell them apart.
 */
#include "app/web/StaticFiles.hpp"

#include "platform/ExecutablePath.hpp"

#include <array>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace tavo {
namespace {

// Of the installed packages only the browser builds are served.
constexpr std::array<std::string_view, 2> servedPackageFolders = {
    "node_modules/katex/dist/",
    "node_modules/html-to-image/dist/",
};

// Text types carry their charset so that browsers need not guess; which files go out
// compressed is StaticFileCache's choice.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> contentTypes = {{
    {".html", "text/html; charset=utf-8"},
    {".js", "application/javascript; charset=utf-8"},
    {".mjs", "application/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".woff2", "font/woff2"},
    {".woff", "font/woff"},
    {".ttf", "font/ttf"},
    {".ico", "image/x-icon"},
}};

// The error_code overload does not throw; a path that cannot be examined counts as no directory.
bool isDirectory(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// Plain segments only: no empty, hidden, "." or ".." segment, no backslash or control byte.
bool isPlainRelativePath(std::string_view path) {
    if (path.empty()) {
        return false;
    }
    std::size_t start = 0;
    // The <= gives a trailing slash its empty last segment: for "css/" the second round starts at
    // 4, the size, finds nothing and refuses the path. For "css" start becomes 4, above the size
    // of 3, and the loop ends.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment.front() == '.') {
            return false;
        }
        for (const char c : segment) {
            // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed
            // and be refused as control bytes.
            if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

}  // namespace

std::optional<fs::path> StaticFiles::findWebDirectory() {
    if (const char* variable = std::getenv("TAVO_WEB_DIR"); variable && *variable) {
        // A variable that is set decides alone: when it names no directory, the other places are
        // not tried. An empty one counts as unset.
        return isDirectory(variable) ? std::optional<fs::path>(variable) : std::nullopt;
    }
    if (auto directory = executableDirectory()) {
        if (isDirectory(*directory / "web")) {
            return *directory / "web";
        }
        // An executable in /usr/local/bin leads to /usr/local/share/tavo/web.
        const fs::path installed = directory->parent_path() / "share" / "tavo" / "web";
        if (isDirectory(installed)) {
            return installed;
        }
    }
    return std::nullopt;
}

StaticFiles::StaticFiles(fs::path root) : root_(std::move(root)) {
    std::error_code error;
    // When this fails, the root stays as given and the constructor does not throw.
    if (auto canonical = fs::canonical(root_, error); !error) {
        root_ = std::move(canonical);
    }
}

std::optional<fs::path> StaticFiles::resolve(std::string_view requestPath) const {
    if (requestPath.empty() || requestPath.front() != '/') {
        return std::nullopt;
    }
    std::string_view relative = requestPath.substr(1);
    if (relative.empty()) {
        relative = "index.html";
    }
    if (!isPlainRelativePath(relative)) {
        return std::nullopt;
    }
    // The folder entries end in a slash, so "node_modules/katex/dist-old/a.js" does not pass as
    // part of dist.
    if (relative.starts_with("node_modules/")) {
        bool served = false;
        for (std::string_view folder : servedPackageFolders) {
            served = served || relative.starts_with(folder);
        }
        if (!served) {
            return std::nullopt;
        }
    }
    std::error_code error;
    // canonical needs an existing file, so a missing one is reported through error here.
    const fs::path file = fs::canonical(root_ / fs::path(relative), error);
    if (error || !fs::is_regular_file(file, error)) {
        return std::nullopt;
    }
    // A link inside the folder must not lead out of it.
    const auto [rootEnd, fileAt] =
        std::mismatch(root_.begin(), root_.end(), file.begin(), file.end());
    // The comparison goes by path components, not characters: with the root /srv/web, the file
    // /srv/web2/a.js already differs at "web2", though its text begins with the root's.
    if (rootEnd != root_.end()) {
        return std::nullopt;
    }
    return file;
}

std::string_view StaticFiles::contentType(const fs::path& file) {
    // The last dot counts and so does case: "app.min.js" gives ".js", while ".PNG" is not in the
    // table and falls to octet-stream.
    const std::string extension = file.extension().string();
    for (const auto& [ending, type] : contentTypes) {
        if (extension == ending) {
            return type;
        }
    }
    return "application/octet-stream";
}

}  // namespace tavo
