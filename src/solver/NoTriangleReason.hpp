#pragma once

#include "knowledge/Formula.hpp"
#include "knowledge/RuleKey.hpp"

#include <optional>
#include <string>

namespace tavo {

// The first derived value of a derivation that no triangle can have: the formula that gave it,
// the values it was computed from, and the value itself (NaN when the formula gave no number).
struct BrokenStep {
    Formula formula;
    std::string title;
    ValuesMap values;
    double value = 0;
};

// Says in words, with the numbers, what failed in a broken step: the argument of an arcsine or
// arccosine beyond ±1, a square root of a negative number, an angle outside the bounds of a
// triangle's angles, or a length that is not positive. The text is localised and is the
// parameter of the error key "noTriangle".
std::string noTriangleReason(const BrokenStep& step, const RuleSet& bounds);

// The error key "oppositionError" with what disagrees: the formula that computes the given value
// `key` from the other values, with its result, and the value that was given.
std::string contradictionKey(const std::string& key, const Formula& formula,
                             const ValuesMap& values, std::optional<int> decimalPlaces);

}  // namespace tavo
