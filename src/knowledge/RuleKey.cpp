#include "knowledge/RuleKey.hpp"

#include "numbers/DecimalFormat.hpp"

#include <array>
#include <utility>
#include <vector>

namespace tavo {
namespace {

constexpr std::array<std::pair<RuleKey, std::string_view>, 4> rawValues = {{
    {RuleKey::greaterThanOrEqual, "greaterThanOrEqual"},
    {RuleKey::greaterThan, "greaterThan"},
    {RuleKey::lessThanOrEqual, "lessThanOrEqual"},
    {RuleKey::lessThan, "lessThan"},
}};

// Splits at every space and keeps empty parts, so that two spaces make an empty part.
std::vector<std::string_view> splitAtSpaces(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = text.find(' ', start);
        parts.push_back(
            text.substr(start, space == std::string_view::npos ? space : space - start));
        if (space == std::string_view::npos) {
            return parts;
        }
        start = space + 1;
    }
}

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
    const std::vector<std::string_view> parts = splitAtSpaces(text);
    if (parts.size() < 3 || parts[0].empty()) {
        return std::nullopt;
    }
    const std::optional<RuleKey> comparison = ruleKeyFromRawValue(parts[1]);
    const std::optional<double> bound = parseDouble(parts[2]);
    if (!comparison || !bound) {
        return std::nullopt;
    }
    return Condition{std::string(parts[0]), *comparison, *bound};
}

}  // namespace tavo
