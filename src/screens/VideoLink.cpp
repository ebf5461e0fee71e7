/*
 * Turns a tutorial link into the video id and player options for a tile. The link's prefix decides
 * how it is read: a watch link is split at "&" and may carry a start time, while a shorts link
 * must consist of the prefix and the id alone. Anything else gives no request.
 */
#include "screens/VideoLink.hpp"

#include <array>
#include <vector>

namespace tavo {

namespace {

constexpr std::size_t videoIdLength = 11;
constexpr std::string_view watchPrefix = "https://www.youtube.com/watch?v=";
// The catalogue writes shorts links without the slashes after the scheme; the usual form
// with them is read the same way.
constexpr std::array<std::string_view, 4> shortsPrefixes = {
    "https:youtube.com/shorts/", "https:www.youtube.com/shorts/", "https://youtube.com/shorts/",
    "https://www.youtube.com/shorts/"};

// The parts are views into text and stay valid only as long as its characters do. Empty parts are
// dropped, so "a&&b" gives "a" and "b".
std::vector<std::string_view> nonEmptyParts(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (!text.empty()) {
        auto at = text.find(separator);
        std::string_view part = text.substr(0, at);
        if (!part.empty()) {
            parts.push_back(part);
        }
        // Without this exit npos + 1 would wrap to 0, nothing would be removed and the loop would
        // not end.
        if (at == std::string_view::npos) {
            break;
        }
        text.remove_prefix(at + 1);
    }
    return parts;
}

// "t=90s" gives 90; any other form, such as "t=1m30s", gives nothing.
std::optional<long long> startSeconds(std::string_view part) {
    if (!part.starts_with("t=") || !part.ends_with('s')) {
        return std::nullopt;
    }
    // Drops "t=" and the final "s": "t=90s" has 5 characters, so 2 are taken from position 2. The
    // shortest text to get here is "t=s", which leaves an empty number.
    std::string_view number = part.substr(2, part.size() - 3);
    // At most 12 digits keep the value far inside the range of long long.
    if (number.empty() || number.size() > 12) {
        return std::nullopt;
    }
    long long value = 0;
    for (char c : number) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

nlohmann::json baseOptions() {
    return {{"iv_load_policy", 1}};
}

}  // namespace

std::optional<VideoPlayerRequest> parseVideoLink(std::string_view link) {
    if (link.starts_with(watchPrefix)) {
        auto parts = nonEmptyParts(link.substr(watchPrefix.size()), '&');
        if (parts.empty() || parts.front().size() != videoIdLength) {
            return std::nullopt;
        }
        VideoPlayerRequest request{std::string(parts.front()), baseOptions()};
        if (parts.size() > 1) {
            // Only the last part is tried as a start time. If it is something else, the video is
            // still accepted and begins without a start option.
            if (auto start = startSeconds(parts.back())) {
                request.options["start"] = *start;
            }
        }
        return request;
    }
    for (auto prefix : shortsPrefixes) {
        if (link.starts_with(prefix)) {
            std::string_view id = link.substr(prefix.size());
            if (id.size() != videoIdLength) {
                return std::nullopt;
            }
            return VideoPlayerRequest{std::string(id), baseOptions()};
        }
    }
    return std::nullopt;
}

}  // namespace tavo
