#pragma once

#include "platform/PropertyValue.hpp"

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// One stored calculation: the typed inputs (not the solution), so that it can be put back
// into the input screen and solved again.
struct Calculation {
    // One-line LaTeX summary of the given values; the entry's title and its identity when
    // looking for duplicates.
    std::string _latexString;
    // The typed text of every non-empty input field, by symbol key.
    std::map<std::string, std::string> inputParameters;
    // Step dictionaries; empty in the entries this edition writes, read back when present.
    std::vector<PropertyDictionary> solutionSteps;
    // Settings of the calculation, such as {"appKey": "AT"}.
    PropertyDictionary setupParameter;

    // The stored field names in declaration order.
    static constexpr std::array<std::string_view, 4> fieldNames = {
        "_latexString", "inputParameters", "solutionSteps", "setupParameter"};

    // The dictionary form: each stored field's name mapped to its value.
    PropertyDictionary propertyDictionary() const;

    // Rebuilds a record; a missing or wrongly typed member reads as empty, and the summary
    // goes through the same LaTeX clean-up as when the entry was made.
    static Calculation fromDictionary(const PropertyDictionary& dictionary);

    bool operator==(const Calculation&) const = default;
};

}  // namespace tavo
