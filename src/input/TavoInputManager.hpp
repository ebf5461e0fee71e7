#pragma once

#include "core/CalculationResult.hpp"
#include "core/SolutionStep.hpp"
#include "knowledge/TavoFormulaSymbol.hpp"
#include "numbers/Digit.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavo {

class TavoStringOutput;

// How the given values are shown: all in one step from one template whose placeholders are
// "%" and the field index, or one step per value with symbol, value and unit.
enum class FormatMode { formula, variables };

// What parsing the typed texts of one calculation gives: the digits, or an error key with the
// fields to mark.
struct InputResult {
    std::optional<std::vector<DigitRef>> inputs;
    std::optional<std::string> errorKey;
    std::optional<std::vector<int>> errorTags;
    std::optional<std::vector<std::string>> errorFieldIds;
    bool isWithFraction = false;
    std::optional<SolutionSteps> steps;
};

struct InputRequest {
    std::vector<std::string> texts;
    std::vector<int> tags;
    std::vector<std::string> inputFormat;
    bool showGivenValues = true;
    bool allFractionIfOccurredOnce = false;
    bool decimalEliminationForced = false;
    FormatMode formatMode = FormatMode::variables;
    std::string subcategory;
    std::string topic;
    int requiredAmount = 0;
    bool allRequired = true;
    std::vector<std::string> requiredIds;
};

// Turns the typed texts of one calculation into digits, refuses malformed texts, writes the
// given-values step and rewrites inputs into a canonical exact form (decimal fractions expanded,
// fractions reduced, signs in the numerator), each rewrite explained by a step.
class TavoInputManager {
  public:
    TavoInputManager();

    InputResult processInputs(const InputRequest& request);

    // Parses a keyed set of texts without steps or error reporting; any bad text empties the
    // whole result. Used for the summary of a calculation.
    std::map<std::string, DigitRef> parseKeyedInputs(const InputFields& texts);

    TavoStringOutput& outputHelper;
    std::vector<std::string> stringInputs;
    bool isTagUsed = false;
    std::vector<std::string> allTextFieldIds;
    std::vector<DigitRef> allInputs;
    std::vector<std::string> allTextFieldPlaceholder;
    std::vector<std::string> inputFormat;
    // The unit of each input's symbol, written with "m"; absent for a key of no symbol.
    std::vector<std::optional<std::string>> inputUnits;
    std::vector<std::string> allTextFieldTexts;
    std::string subcategory;
    std::string topic;
    FormatMode inputFormatMode = FormatMode::formula;
    bool isAllFractionIfOccuredOnce = true;
    bool isDecimalEliminationForced = false;
    bool isWithFraction = false;
    bool isAnyNumberChanged = false;
    Digit digit;

  private:
    struct Failure {
        std::string errorKey;
        std::vector<std::string> fieldIds;
    };

    std::optional<Failure> checkEnoughInputs(const InputRequest& request) const;
    std::optional<Failure> parseAll();
    void resolveSymbols();
    void appendGivenValues(bool keepSign);
    void expandDecimalFractions();
    void reduceFractions();
    void normalizeSigns();
    std::string unitLatexOf(size_t index) const;
    InputResult failure(Failure failed) const;
};

}  // namespace tavo
