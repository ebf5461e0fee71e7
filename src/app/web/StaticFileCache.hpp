#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace tavo {

// One file of the page as it goes out: its bytes, the same gzip-compressed when that is
// smaller, and the validators a browser revalidates its copy with.
struct StaticFile {
    std::string content;
    std::string gzipped;  // empty when compressing does not pay (fonts, pictures)
    std::string contentType;
    std::string etag;          // a strong validator of the content: "\"<size>-<hash>\""
    std::string lastModified;  // the file's time as an HTTP date

    // True when the request's validators match: the browser's copy is current.
    bool notModified(std::string_view ifNoneMatch, std::string_view ifModifiedSince) const;
};

// Loads each file once and compresses it once: the page's scripts are large (KaTeX) and
// compressing them on every request costs more than it saves. A file changed on disk (its
// size or time) is loaded again. Safe to use from the server's threads.
class StaticFileCache {
  public:
    // Absent when the file cannot be read.
    std::shared_ptr<const StaticFile> load(const std::filesystem::path& file);

    // True when an Accept-Encoding header allows gzip.
    static bool acceptsGzip(std::string_view acceptEncoding);

    // The gzip form of `data`; empty when compression fails.
    static std::string gzip(std::string_view data);

  private:
    struct Entry {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        std::shared_ptr<const StaticFile> file;
    };
    std::mutex mutex_;
    std::map<std::filesystem::path, Entry> entries_;
};

}  // namespace tavo
