#pragma once

#include "core/SolutionStep.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavo {

class ChartData;  // the drawing records; the calculation core only passes them on

using ChartGroup = std::vector<std::shared_ptr<const ChartData>>;

// Every field key of the topic mapped to its typed text, or absent for an empty field.
using InputFields = std::map<std::string, std::optional<std::string>>;

// One figure that has the given values: its own derivation, drawing and values.
struct SolvedFigure {
    SolutionSteps solutionSteps;
    std::vector<ChartGroup> chartSteps;
    std::map<std::string, double> values;
};

// What one calculation gives back: an error key with the rows to mark, or the steps and the
// drawing groups. A failure may still carry the steps written up to where it broke.
struct CalculationResult {
    std::optional<std::string> errorKey;
    std::optional<std::vector<int>> errorTags;
    std::optional<SolutionSteps> solutionSteps;
    std::optional<std::vector<ChartGroup>> chartSteps;
    // On success every figure that fits, the first one being `solutionSteps` and `chartSteps`.
    std::vector<SolvedFigure> figures;

    static CalculationResult failure(std::string errorKey, std::optional<std::vector<int>> tags = {});
    static CalculationResult success(SolutionSteps steps, std::vector<ChartGroup> charts);

    bool failed() const { return errorKey.has_value(); }
};

// The display settings that the decimal slider stands for.
struct DisplaySettings {
    int decimalPlaces = 0;
    bool withFraction = false;

    bool operator==(const DisplaySettings&) const = default;
};

// The slider's top position 5 means exact fractions; any other position is its whole number of
// decimal places, truncated toward zero.
DisplaySettings displaySettingsFromSlider(float sliderValue);

}  // namespace tavo
