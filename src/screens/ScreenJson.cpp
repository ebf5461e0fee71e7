/*
 * Converts between screen code and JSON: colours go out to the renderer, and action arguments come
 * in. The readers never throw for a missing or mistyped argument but return an empty optional,
 * leaving the caller to decide what that means.
 */
#include "screens/ScreenJson.hpp"

namespace tavo {

nlohmann::json colorJson(const Color& color) {
    if (color.system) {
        return {{"system", systemColorName(*color.system)}, {"alpha", color.alpha}};
    }
    return {{"hex", hexString(color)}, {"alpha", color.alpha}};
}

nlohmann::json colorJson(const std::optional<Color>& color) {
    // Dereferencing gives a plain Color, which selects the overload above, so this does not call
    // itself.
    return color ? colorJson(*color) : nlohmann::json(nullptr);
}

std::optional<std::string> stringArgument(const nlohmann::json& args, const char* name) {
    if (!args.is_object()) {
        return std::nullopt;
    }
    auto found = args.find(name);
    if (found == args.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

std::optional<long long> integerArgument(const nlohmann::json& args, const char* name) {
    if (!args.is_object()) {
        return std::nullopt;
    }
    auto found = args.find(name);
    // A number written with a fraction is refused even when it is whole: 2 is accepted, 2.0 is
    // not.
    if (found == args.end() || !found->is_number_integer()) {
        return std::nullopt;
    }
    return found->get<long long>();
}

std::optional<double> numberArgument(const nlohmann::json& args, const char* name) {
    if (!args.is_object()) {
        return std::nullopt;
    }
    auto found = args.find(name);
    // Accepts integers as well, so 2 is read as 2.0.
    if (found == args.end() || !found->is_number()) {
        return std::nullopt;
    }
    return found->get<double>();
}

// The light forms of the platform's greys; the renderer shows them as given.
Color systemGray() {
    // The .0 keeps the division in floating point; as integers, 142 / 255 would be 0.
    return Color::rgb(142.0 / 255, 142.0 / 255, 147.0 / 255);
}

Color systemGray4() {
    return Color::rgb(209.0 / 255, 209.0 / 255, 214.0 / 255);
}

}  // namespace tavo
