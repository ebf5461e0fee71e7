/*
 * Turns a file on disk into a shared, read-only StaticFile and answers the HTTP questions that
 * decide how it is sent. StaticFileCache::load looks at the file's time and size, hands out the
 * stored entry while both still match, and otherwise reads, compresses and hashes the file again.
 * The map of entries is the only shared state and is touched only under the mutex. A StaticFile is
 * filled in completely before it is stored, so notModified can read it without a lock.
 */
#include "app/web/StaticFileCache.hpp"

#include "app/web/StaticFiles.hpp"

#include <fmt/format.h>
#include <zlib.h>

#include <array>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace tavo {
namespace {

// Prefix tests let a parameter follow, as in "text/css; charset=utf-8". The SVG type is compared
// whole, so it would stop matching if it gained a charset.
bool isCompressible(std::string_view contentType) {
    return contentType.starts_with("text/") || contentType.starts_with("application/javascript") ||
           contentType.starts_with("application/json") || contentType == "image/svg+xml";
}

// FNV-1a: enough to tell two versions of one file apart.
std::uint64_t contentHash(std::string_view data) {
    std::uint64_t hash = 14695981039346656037ull;
    // As plain char, bytes from 0x80 up could be negative and would flip the high bits of the hash
    // too.
    for (unsigned char c : data) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    return hash;
}

std::string httpDate(fs::file_time_type time) {
    const auto system = std::chrono::file_clock::to_sys(time);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::array<char, 40> text{};
    const std::size_t length =
        std::strftime(text.data(), text.size(), "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return std::string(text.data(), length);
}

// The entity tags of an If-None-Match header, weak or strong, compared by their value.
bool listsTag(std::string_view header, std::string_view etag) {
    // The tag includes its quotes, so the search cannot match just part of a longer tag, and it
    // also finds the tag inside a weak W/"..." form.
    return header == "*" || header.find(etag) != std::string_view::npos;
}

}  // namespace

bool StaticFile::notModified(std::string_view ifNoneMatch, std::string_view ifModifiedSince) const {
    // If-None-Match wins over the date when a browser sends both.
    if (!ifNoneMatch.empty()) {
        return listsTag(ifNoneMatch, etag);
    }
    // Compared as text, not as a point in time: only the exact string sent out as Last-Modified
    // counts as current.
    return !ifModifiedSince.empty() && ifModifiedSince == lastModified;
}

bool StaticFileCache::acceptsGzip(std::string_view acceptEncoding) {
    std::size_t at = acceptEncoding.find("gzip");
    if (at == std::string_view::npos) {
        return false;
    }
    // "gzip;q=0" refuses it.
    std::string_view rest = acceptEncoding.substr(at + 4);
    // Only the part up to the next comma belongs to gzip: for "gzip, br;q=0" it is empty, so the
    // weight of br does not count against gzip.
    rest = rest.substr(0, rest.find(','));
    return rest.find("q=0") == std::string_view::npos || rest.find("q=0.") != std::string_view::npos;
}

std::string StaticFileCache::gzip(std::string_view data) {
    z_stream stream{};
    // 15 window bits plus 16: a gzip header and trailer around the deflate stream.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return {};
    }
    // deflateBound gives room for the worst case, so one deflate call with Z_FINISH can end the
    // stream; the string is cut to the real length afterwards.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : std::string{};
}

std::shared_ptr<const StaticFile> StaticFileCache::load(const fs::path& path) {
    std::error_code error;
    // Taken before the content is read: if the file changes in between, the entry keeps the older
    // time and the next load reads it again.
    const auto time = fs::last_write_time(path, error);
    if (error) {
        return nullptr;
    }
    const auto size = fs::file_size(path, error);
    if (error) {
        return nullptr;
    }
    // Held through reading and compressing, so threads asking for the same new file wait for one
    // result instead of each compressing it.
    std::lock_guard lock(mutex_);
    if (auto found = entries_.find(path);
        found != entries_.end() && found->second.time == time && found->second.size == size) {
        return found->second.file;
    }
    std::ifstream stream(path, std::ios::binary);
    std::string content{std::istreambuf_iterator<char>(stream), {}};
    if (!stream.good() && !stream.eof()) {
        return nullptr;
    }
    auto file = std::make_shared<StaticFile>();
    file->contentType = std::string(StaticFiles::contentType(path));
    if (isCompressible(file->contentType)) {
        file->gzipped = gzip(content);
        // An empty file ends here too: its gzip form still has a header and trailer, so it is
        // larger than zero bytes.
        if (file->gzipped.size() >= content.size()) {
            file->gzipped.clear();
        }
    }
    // The size is in hex and the hash is padded to 16 digits: a file of 255 bytes gets a tag
    // starting with "ff-.
    file->etag = fmt::format("\"{:x}-{:016x}\"", content.size(), contentHash(content));
    file->lastModified = httpDate(time);
    file->content = std::move(content);
    // Replies still holding the previous file keep it alive through their own shared_ptr.
    entries_[path] = {time, size, file};
    return file;
}

}  // namespace tavo
