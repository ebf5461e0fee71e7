/*
 * Gives renderers a colour as text, either as packed hex channels or as a semantic name.
 */
#include "platform/Color.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace tavo {

namespace {

// Clamping keeps a channel within its own byte when packed; 0.5 becomes 128.
unsigned channel(double value) {
    return static_cast<unsigned>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

}  // namespace

std::string hexString(const Color& color) {
    // Opacity and the semantic colour play no part: Color::named(SystemColor::red) gives
    // "#000000".
    unsigned packed =
        (channel(color.red) << 16) | (channel(color.green) << 8) | channel(color.blue);
    return fmt::format("#{:06x}", packed);
}

const char* systemColorName(SystemColor color) {
    switch (color) {
        case SystemColor::label:
            return "label";
        case SystemColor::systemBackground:
            return "systemBackground";
        case SystemColor::tertiarySystemGroupedBackground:
            return "tertiarySystemGroupedBackground";
        case SystemColor::orange:
            return "systemOrange";
        case SystemColor::red:
            return "systemRed";
        case SystemColor::lightGray:
            return "lightGray";
        case SystemColor::white:
            return "white";
    }
    // Reached only by a value outside the enumerators.
    return "label";
}

}  // namespace tavo
