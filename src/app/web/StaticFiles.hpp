#pragma once

#include "app/web/StaticFileCache.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

// The page's files under the web folder. Only files below the folder are ever served: the
// request path is checked segment by segment before it touches the file system, and the
// resolved file must still lie inside the folder.
class StaticFiles {
  public:
    // The web folder in a fixed order: TAVO_WEB_DIR, a "web" folder next to the executable
    // (a build tree), then the installed share/tavo/web. Absent when none exists.
    static std::optional<std::filesystem::path> findWebDirectory();

    explicit StaticFiles(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    // The file for a request path ("/" is index.html); absent for paths with empty, hidden
    // or ".." segments, backslashes or control characters, for folders, for files outside
    // the served parts of node_modules and for anything that resolves outside the root.
    std::optional<std::filesystem::path> resolve(std::string_view requestPath) const;

    // The Content-Type by extension; octet-stream for anything else.
    static std::string_view contentType(const std::filesystem::path& file);

    // A resolved file as it goes out, read and compressed once (see StaticFileCache).
    std::shared_ptr<const StaticFile> load(const std::filesystem::path& file) const {
        return cache_->load(file);
    }

  private:
    std::filesystem::path root_;
    std::shared_ptr<StaticFileCache> cache_ = std::make_shared<StaticFileCache>();
};

}  // namespace tavo
