#pragma once

#include "latex/Operation.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

namespace tavo::detail {

// One computed reduction: its operands as read from the text, its value, and the value its
// written result reads back as.
struct TracedReduction {
    Operation operation;
    double left = 0;
    double right = 0;
    double value = 0;
    double written = 0;
};

// What an evaluation computed, reduction by reduction, for compiling the formula. The evaluator
// replaces the first occurrence of a reduction's text, which is the construct it computed unless
// the same text stands earlier; whether it might, for other digits in the same places, is noted
// here, because then the order of the computations depends on the digits.
struct ReductionTrace {
    std::vector<TracedReduction> reductions;
    bool digitsDecide = false;

    // A computed reduction whose text `target` the evaluator found at `site` of `text` (npos
    // when it was not found), before the result was written.
    void computed(std::string_view text, size_t site, std::string_view target,
                  const TracedReduction& reduction);
    // A text about to be replaced without a computation (a bracket pair around a number), or
    // a reduction whose text was not found; `site` is where the reduction found its construct,
    // npos when nowhere.
    void located(std::string_view text, size_t site, std::string_view target);
};

}  // namespace tavo::detail
