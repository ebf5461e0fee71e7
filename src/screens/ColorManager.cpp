/*
 * Supplies theme colours by view tag. A lookup first tries the colours already used, then computes
 * one for the current interface style and stores it; hex strings take the same path, so both forms
 * agree.
 */
#include "screens/ColorManager.hpp"

#include "platform/Platform.hpp"

#include <array>

namespace tavo {

namespace {

struct ThemeEntry {
    int tag;
    double red;
    double green;
    double blue;
};

constexpr std::array<ThemeEntry, 5> theme = {{
    {101, 0.53, 0.0, 0.0},
    {102, 0.98, 0.41, 0.23},
    {103, 0.75, 0.21, 0.05},
    {104, 0.27, 0.35, 0.39},
    {105, 0.11, 0.19, 0.23},
}};

}  // namespace

ColorManager& ColorManager::shared() {
    static ColorManager manager;
    return manager;
}

std::optional<Color> ColorManager::themeColor(int tag, bool darkMode) {
    for (const auto& entry : theme) {
        if (entry.tag == tag) {
            // Scaling the brightness of an HSB colour scales each channel alike.
            double factor = darkMode ? darkModeBrightness : 1.0;
            // Tag 101 in dark mode gets red 0.53 * 0.7 = 0.371.
            return Color::rgb(entry.red * factor, entry.green * factor, entry.blue * factor);
        }
    }
    return std::nullopt;
}

std::optional<Color> ColorManager::color(int tag) {
    std::lock_guard lock(mutex_);
    if (auto used = used_.find(tag); used != used_.end()) {
        return used->second;
    }
    auto made = themeColor(tag, Platform::shared().ui().isDarkMode());
    // Unknown tags are not stored.
    if (made) {
        used_.emplace(tag, *made);
    }
    return made;
}

std::optional<std::string> ColorManager::hexColor(int tag) {
    // color() takes the non-recursive mutex itself, so it must not be held here.
    auto made = color(tag);
    if (!made) {
        return std::nullopt;
    }
    return hexString(*made);
}

}  // namespace tavo
