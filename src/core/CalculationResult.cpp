/*
 * Builds the two kinds of calculation result, leaving the members of the other kind unset, and
 * turns the decimal slider's position into display settings.
 */
#include "core/CalculationResult.hpp"

#include <algorithm>
#include <cmath>

namespace tavo {

CalculationResult CalculationResult::failure(std::string errorKey,
                                             std::optional<std::vector<int>> tags) {
    CalculationResult result;
    result.errorKey = std::move(errorKey);
    result.errorTags = std::move(tags);
    return result;
}

CalculationResult CalculationResult::success(SolutionSteps steps, std::vector<ChartGroup> charts) {
    CalculationResult result;
    result.solutionSteps = std::move(steps);
    result.chartSteps = std::move(charts);
    return result;
}

DisplaySettings displaySettingsFromSlider(float sliderValue) {
    if (sliderValue == 5.0f) {
        return {0, true};
    }
    // A slider never leaves 0...5; the clamp only keeps a stray value from overflowing.
    const float clamped = std::isfinite(sliderValue) ? std::clamp(sliderValue, 0.0f, 1e6f) : 0.0f;
    // NaN was replaced by 0 above because converting it to int is undefined. 2.7 gives 2, 4.9
    // gives 4 and -1 gives 0.
    return {static_cast<int>(std::trunc(clamped)), false};
}

}  // namespace tavo
