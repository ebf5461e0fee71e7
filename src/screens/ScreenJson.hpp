#pragma once

#include "platform/Color.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace tavo {

// A colour for the renderer: {"system": name, "alpha"} or {"hex": "#rrggbb", "alpha"}.
nlohmann::json colorJson(const Color& color);
nlohmann::json colorJson(const std::optional<Color>& color);

// Reads an argument of an action; absent when missing or of another type.
std::optional<std::string> stringArgument(const nlohmann::json& args, const char* name);
std::optional<long long> integerArgument(const nlohmann::json& args, const char* name);
std::optional<double> numberArgument(const nlohmann::json& args, const char* name);

// The platform's grey colours, which the shared colour list does not name.
Color systemGray();
Color systemGray4();

}  // namespace tavo
