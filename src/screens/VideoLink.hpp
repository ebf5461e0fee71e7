#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tavo {

// What a video tile loads into its player: the video's id and the player options.
struct VideoPlayerRequest {
    std::string videoId;
    nlohmann::json options;  // {"iv_load_policy": 1, optionally "start": seconds}

    bool operator==(const VideoPlayerRequest&) const = default;
};

// Reads a tutorial link: a watch link (id after "watch?v=", an optional last part
// "t=<seconds>s" as the start time) or a shorts link. Absent for any other link or an id that
// is not 11 characters long: the tile then hides its player.
std::optional<VideoPlayerRequest> parseVideoLink(std::string_view link);

}  // namespace tavo
