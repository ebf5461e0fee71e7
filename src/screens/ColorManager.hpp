#pragma once

#include "platform/Color.hpp"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace tavo {

// The five theme colours, asked for by the tag of the view that shows them (101 to 105).
// In dark mode a colour's brightness is multiplied by 0.7; the interface style at the first
// use of a colour decides, and the colour is then kept for the process.
class ColorManager {
  public:
    static constexpr double darkModeBrightness = 0.7;

    static ColorManager& shared();

    // The theme colour of `tag` in the current interface style; absent for other tags.
    std::optional<Color> color(int tag);

    // The colour of `tag` in the given style, without keeping it.
    static std::optional<Color> themeColor(int tag, bool darkMode);

    // "#rrggbb" of the colour of `tag`, as chart renderers take it.
    std::optional<std::string> hexColor(int tag);

  private:
    std::mutex mutex_;
    std::map<int, Color> used_;
};

}  // namespace tavo
