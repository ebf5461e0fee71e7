/*
 * Makes solution steps and turns them into JSON objects, the kind alone choosing the key of the
 * text.
 */
#include "core/SolutionStep.hpp"

#include <nlohmann/json.hpp>

namespace tavo {

SolutionStep SolutionStep::formula(std::string title, std::string latex) {
    return {std::move(title), Kind::latex, std::move(latex)};
}

SolutionStep SolutionStep::message(std::string title, std::string message) {
    return {std::move(title), Kind::message, std::move(message)};
}

const char* SolutionStep::textKey() const {
    return kind == Kind::latex ? "latexString" : "messageString";
}

nlohmann::json toJson(const SolutionStep& step) {
    return nlohmann::json{{"title", step.title}, {step.textKey(), step.text}};
}

nlohmann::json toJson(const SolutionSteps& steps) {
    // Made an array explicitly: a default json value is null, so an empty list of steps would
    // otherwise give null instead of [].
    nlohmann::json list = nlohmann::json::array();
    for (const SolutionStep& step : steps) {
        list.push_back(toJson(step));
    }
    return list;
}

}  // namespace tavo
