/*
 * Converts comparisons to and from their names, tests values against bounds, and splits a
 * condition text into left side, comparison and bound, finding the comparison through the same
 * name table.
 */
#include "knowledge/RuleKey.hpp"

#include "numbers/DecimalFormat.hpp"

#include <array>
#include <utility>

namespace tavo {
namespace {

// Searched in both directions, so a name from rawValue reads back as the same comparison; names
// must match exactly, case included.
constexpr std::array<std::pair<RuleKey, std::string_view>, 4> rawValues = {{
    {RuleKey::greaterThanOrEqual, "greaterThanOrEqual"},
    {RuleKey::greaterThan, "greaterThan"},
    {RuleKey::lessThanOrEqual, "lessThanOrEqual"},
    {RuleKey::lessThan, "lessThan"},
}};

}  // namespace

std::string_view rawValue(RuleKey key) {
    for (const auto& [candidate, raw] : rawValues) {
        if (candidate == key) {
            return raw;
        }
    }
    return {};
}

std::optional<RuleKey> ruleKeyFromRawValue(std::string_view raw) {
    for (const auto& [key, candidate] : rawValues) {
        if (candidate == raw) {
            return key;
        }
    }
    return std::nullopt;
}

bool passes(RuleKey key, double value, double bound) {
    // A value equal to the bound passes only the two OrEqual cases.
    switch (key) {
        case RuleKey::greaterThanOrEqual:
            return bound <= value;
        case RuleKey::greaterThan:
            return bound < value;
        case RuleKey::lessThanOrEqual:
            return value <= bound;
        case RuleKey::lessThan:
            return value < bound;
    }
    return false;
}

std::string_view violationWords(RuleKey key) {
    return key == RuleKey::greaterThanOrEqual || key == RuleKey::greaterThan ? "less than"
                                                                             : "greater than";
}

std::optional<Condition> parseCondition(std::string_view text) {
    // The parts are split at single spaces, so two spaces in a row make an empty part.
    const std::size_t first = text.find(' ');
    // Without a first space npos is passed on, since npos + 1 would wrap to 0 and search from the
    // start.
    const std::size_t second = first == std::string_view::npos ? first : text.find(' ', first + 1);
    if (second == std::string_view::npos || first == 0) {
        return std::nullopt;
    }
    // In "alpha lessThan 180 deg" the spaces are at 5 and 14, so the comparison is the 8
    // characters from 6, and "180 deg" is cut to "180".
    const std::string_view boundText = text.substr(second + 1);
    const std::optional<RuleKey> comparison =
        ruleKeyFromRawValue(text.substr(first + 1, second - first - 1));
    const std::optional<double> bound = parseDouble(boundText.substr(0, boundText.find(' ')));
    if (!comparison || !bound) {
        return std::nullopt;
    }
    return Condition{text.substr(0, first), *comparison, *bound};
}

}  // namespace tavo
