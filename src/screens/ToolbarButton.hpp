#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace tavo {

// A button a screen puts into the toolbar of its container: shown with a text or an icon of
// the UI kit, found by its identifier when tapped.
struct ToolbarButton {
    std::string identifier;
    std::string title;  // empty for an icon button
    std::string icon;   // empty for a text button
    std::function<void()> action;
};

inline nlohmann::json toJson(const std::vector<ToolbarButton>& buttons) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& button : buttons) {
        list.push_back(
            {{"identifier", button.identifier}, {"title", button.title}, {"icon", button.icon}});
    }
    return list;
}

}  // namespace tavo
