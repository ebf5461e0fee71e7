#pragma once

#include "latex/Operation.hpp"

#include <cstddef>
#include <span>
#include <string>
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

// Places earlier in the text than a reduction's construct that hold the same characters as its
// text apart from the digits: for other digits the evaluator might find its text there first.
// Whether it does follows from the digit runs alone: the text's first run may end a longer run
// of the place, its last run may begin one, every other run must be the place's run itself.
struct EarlierPlaces {
    size_t before = 0;  // how many reductions were computed before this one
    bool startsWithDigits = false;
    bool endsWithDigits = false;
    std::vector<std::string> target;               // the digit runs of the reduction's text
    std::vector<std::vector<std::string>> places;  // each place's digit runs, as many
};

// What an evaluation computed, reduction by reduction, for compiling the formula. The evaluator
// replaces the first occurrence of a reduction's text, which is the construct it computed unless
// the same text stands earlier. Where the same text, with other digits, could stand earlier, the
// places are noted; where the evaluation itself replaced another place than the construct, or
// other digits could make a text occur that is now not found, the order of the computations
// depends on the digits in a way not noted, and `digitsDecide` is set.
struct ReductionTrace {
    std::vector<TracedReduction> reductions;
    std::vector<EarlierPlaces> earlier;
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

// Whether a reduction's text with the digit runs `target` occurs at a place of EarlierPlaces
// whose digit runs are `place` (as many).
bool occursAt(bool startsWithDigits, bool endsWithDigits, std::span<const std::string_view> target,
              std::span<const std::string_view> place);

}  // namespace tavo::detail
