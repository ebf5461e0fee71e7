#pragma once

#include "core/CalculationResult.hpp"
#include "core/TavoCalculation.hpp"
#include "knowledge/RuleKey.hpp"
#include "numbers/Digit.hpp"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavo {

class TavoMathOperation;
class TavoStringOutput;

// The solver of the arbitrary triangle. It knows no geometry: which value follows from which is
// the content of the topic's formula file. It checks the typed values, derives one value per pass
// with the first applicable formula, and explains each derivation as a solution step.
class TavoArbitraryTriangle : public FigureSolver {
  public:
    TavoArbitraryTriangle();

    CalculationResult solve(const InputFields& fields, int decimalPlaces,
                            bool withFraction) override;

    // Splits the request into given and searched keys and writes the "Searched variables" step.
    // Both lists follow the order of `fieldKeys()`, then any other key in character-code order.
    std::pair<std::vector<std::string>, std::vector<std::string>> listSearchedVariables(
        const InputFields& request);

    // Derives every searched value it can reach, one per pass, and writes the closing step.
    // False when a value broke a bound and the calculation was aborted. Fills
    // `unroundedValues` with the same values derived without rounding.
    bool deriveValues(ValuesMap& values, std::vector<std::string> given,
                      std::vector<std::string> searched, int decimalPlaces, bool withFraction,
                      const RuleSet& bounds);

    // The triangle's input fields in the order of the input screen.
    static const std::vector<std::string>& fieldKeys();

    // Angles lie strictly between 0 and 180 degrees, every other value is positive.
    static const RuleSet& boundsTable();

    TavoMathOperation& operation;
    TavoStringOutput& output;
    int solutionStepCounter = 0;
    bool someThingCalculated = false;
    ValuesMap inputParameters;
    // Every known value after the last solve, given and derived.
    ValuesMap solvedValues;
    // The same values as derived without rounding to the chosen places: what the checks after
    // deriving judge.
    ValuesMap unroundedValues;
};

// A calculation entry that solves with a new TavoArbitraryTriangle.
TavoCalculation triangleCalculation();

}  // namespace tavo
