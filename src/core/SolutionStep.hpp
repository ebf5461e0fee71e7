#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace tavo {

// One entry of the solution: a heading and either a LaTeX formula or a plain message. A step
// with an empty title continues the group of the step before it.
struct SolutionStep {
    enum class Kind { latex, message };

    std::string title;
    Kind kind = Kind::latex;
    std::string text;  // the "latexString" or the "messageString"

    static SolutionStep formula(std::string title, std::string latex);
    static SolutionStep message(std::string title, std::string message);

    // The dictionary key of the text: "latexString" or "messageString".
    const char* textKey() const;

    bool operator==(const SolutionStep&) const = default;
};

using SolutionSteps = std::vector<SolutionStep>;

// The step as its dictionary {"title": ..., "latexString"|"messageString": ...}.
nlohmann::json toJson(const SolutionStep& step);
nlohmann::json toJson(const SolutionSteps& steps);

}  // namespace tavo
