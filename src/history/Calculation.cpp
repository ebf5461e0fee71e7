/*
 * Converts a calculation to the dictionary kept in the settings store and back. Writing copies the
 * four fields under the names in fieldNames; reading looks the same names up and checks each type
 * through the helpers. Reading does not fail: a field that is missing or has the wrong type falls
 * back to an empty or default value, independently of the others.
 */
#include "history/Calculation.hpp"

#include "core/TavoStringOutput.hpp"

#include <optional>

namespace tavo {

namespace {

// Gives a pointer into the dictionary, null when the key is missing. It is valid only while that
// dictionary lives unchanged.
const PropertyValue* member(const PropertyDictionary& dictionary, std::string_view key) {
    auto found = dictionary.find(key);
    return found != dictionary.end() ? &found->second : nullptr;
}

// A dictionary whose values are all strings; absent otherwise.
std::optional<std::map<std::string, std::string>> stringDictionary(const PropertyValue* value) {
    // Accepts null so that the result of member can be passed straight in.
    const PropertyDictionary* dictionary = value != nullptr ? value->asDictionary() : nullptr;
    if (dictionary == nullptr) {
        return std::nullopt;
    }
    std::map<std::string, std::string> texts;
    for (const auto& [key, item] : *dictionary) {
        const std::string* text = item.asString();
        if (text == nullptr) {
            // One wrong item rejects the whole dictionary: {"a": "5", "b": 8} gives nothing, not
            // just "a".
            return std::nullopt;
        }
        texts.emplace(key, *text);
    }
    return texts;
}

// An array whose items are all dictionaries; absent otherwise.
std::optional<std::vector<PropertyDictionary>> dictionaryArray(const PropertyValue* value) {
    const PropertyArray* array = value != nullptr ? value->asArray() : nullptr;
    if (array == nullptr) {
        return std::nullopt;
    }
    std::vector<PropertyDictionary> dictionaries;
    dictionaries.reserve(array->size());
    for (const auto& item : *array) {
        const PropertyDictionary* dictionary = item.asDictionary();
        if (dictionary == nullptr) {
            // Also all or nothing, so a solution is not loaded with a step missing from the
            // middle.
            return std::nullopt;
        }
        dictionaries.push_back(*dictionary);
    }
    return dictionaries;
}

}  // namespace

// The indices into fieldNames must match those in fromDictionary: 0 summary, 1 inputs, 2 steps, 3
// setup. A mismatch would make fields load as empty.
PropertyDictionary Calculation::propertyDictionary() const {
    PropertyDictionary inputs;
    for (const auto& [key, text] : inputParameters) {
        inputs.emplace(key, text);
    }
    PropertyArray steps;
    steps.reserve(solutionSteps.size());
    for (const auto& step : solutionSteps) {
        steps.emplace_back(step);
    }
    return {
        {std::string(fieldNames[0]), _latexString},
        {std::string(fieldNames[1]), std::move(inputs)},
        {std::string(fieldNames[2]), std::move(steps)},
        {std::string(fieldNames[3]), setupParameter},
    };
}

Calculation Calculation::fromDictionary(const PropertyDictionary& dictionary) {
    Calculation calculation;
    calculation.inputParameters = stringDictionary(member(dictionary, fieldNames[1]))
                                      .value_or(std::map<std::string, std::string>{});
    const PropertyValue* latex = member(dictionary, fieldNames[0]);
    const std::string* latexText = latex != nullptr ? latex->asString() : nullptr;
    // Normalised on every load, so summaries stored earlier compare equal to ones cleaned by the
    // same rules now. A missing summary is treated as empty text.
    calculation._latexString =
        TavoStringOutput::normalizeLatex(latexText != nullptr ? *latexText : std::string());
    calculation.solutionSteps = dictionaryArray(member(dictionary, fieldNames[2]))
                                    .value_or(std::vector<PropertyDictionary>{});
    const PropertyValue* setup = member(dictionary, fieldNames[3]);
    // Only the outer type is checked; values inside the setup dictionary are kept whatever their
    // type, unlike the inputs.
    if (const PropertyDictionary* setupDictionary =
            setup != nullptr ? setup->asDictionary() : nullptr) {
        calculation.setupParameter = *setupDictionary;
    }
    return calculation;
}

}  // namespace tavo
