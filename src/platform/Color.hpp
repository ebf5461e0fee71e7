#pragma once

#include <optional>
#include <string>

namespace tavo {

// The platform's semantic colours; the renderer picks their light or dark form.
enum class SystemColor {
    label,
    systemBackground,
    tertiarySystemGroupedBackground,
    orange,
    red,
    lightGray,
    white,
};

// A colour as a renderer receives it: either fixed channels (0 to 1) or a semantic colour,
// each with an opacity.
struct Color {
    std::optional<SystemColor> system;
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static Color rgb(double red, double green, double blue, double alpha = 1) {
        return {std::nullopt, red, green, blue, alpha};
    }
    static Color named(SystemColor color, double alpha = 1) { return {color, 0, 0, 0, alpha}; }

    bool operator==(const Color&) const = default;
};

// "#rrggbb" of the 8-bit channels of a fixed colour, as chart renderers take it.
std::string hexString(const Color& color);

// The name a renderer knows a semantic colour by ("label", "systemRed", ...).
const char* systemColorName(SystemColor color);

}  // namespace tavo
