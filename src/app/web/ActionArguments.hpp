#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavo {

// What one argument of a page action must be. Numbers outside [minimum, maximum] are refused.
struct ArgumentRule {
    enum class Kind { boolean, integer, number, string };
    std::string_view name;
    Kind kind;
    bool required = true;
    std::optional<double> minimum = {};
    std::optional<double> maximum = {};
};

// The arguments of one action of the API, as the page sends them.
struct ActionRule {
    std::string_view target;
    std::string_view action;
    std::span<const ArgumentRule> arguments;
};

// Every action of the API with its arguments.
std::span<const ActionRule> actionRules();

// Why `args` do not fit the action, or none when they do (or the action has no rule, which
// leaves the answer to the screen). Only the shape is judged here; whether the screen offers
// the action as it is shown is the screen's call.
std::optional<std::string> argumentProblem(std::string_view target, std::string_view action,
                                           const nlohmann::json& args);

}  // namespace tavo
