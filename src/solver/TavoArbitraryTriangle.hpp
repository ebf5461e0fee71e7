#pragma once

#include "core/CalculationResult.hpp"
#include "core/TavoCalculation.hpp"
#include "knowledge/RuleKey.hpp"
#include "numbers/Digit.hpp"
#include "solver/NoTriangleReason.hpp"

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
// with the first applicable formula, and explains each derivation as a solution step. Where a
// formula picks one of two triangles and the file gives an alternative for it, the solver
// derives again along the alternative, so that every triangle that fits is found.
class TavoArbitraryTriangle : public FigureSolver {
  public:
    // One way through the branch points: its steps, its values and how it ended.
    struct Derivation {
        SolutionSteps steps;
        // As shown, rounded to the chosen places, and as derived without rounding.
        ValuesMap values;
        ValuesMap unroundedValues;
        // Their plain numbers, plainValues of each, for the result and the checks after deriving.
        FormulaValues numbers;
        FormulaValues unroundedNumbers;
        bool completed = false;
        bool calculated = false;
        std::vector<std::string> notes;
        std::optional<BrokenStep> brokenStep;
    };

    TavoArbitraryTriangle();

    CalculationResult solve(const InputFields& fields, int decimalPlaces,
                            bool withFraction) override;

    // Splits the request into given and searched keys and writes the "Searched variables" step.
    // Both lists follow the order of `fieldKeys()`, then any other key in character-code order.
    std::pair<std::vector<std::string>, std::vector<std::string>> listSearchedVariables(
        const InputFields& request);

    // Derives every searched value it can reach, one per pass, and writes the closing step.
    // False when a value broke a bound or gave no number and the calculation was aborted.
    // Follows `branchChoices` at the branch points it meets and records them in `branchPoints`.
    // Fills `unroundedValues` with the same values derived without rounding.
    bool deriveValues(ValuesMap& values, std::vector<std::string> given,
                      std::vector<std::string> searched, int decimalPlaces, bool withFraction,
                      const RuleSet& bounds);

    // Derives from the given values along every way through the branch points, the file's own
    // choices first. The step builder holds the input steps when called.
    std::vector<Derivation> deriveAllBranches(const std::vector<std::string>& given,
                                              const std::vector<std::string>& searched,
                                              int decimalPlaces, bool withFraction);

    // The triangle's input fields in the order of the input screen.
    static const std::vector<std::string>& fieldKeys();

    // Angles lie strictly between 0 and 180 degrees, every other value is positive.
    static const RuleSet& boundsTable();

    TavoMathOperation& operation;
    TavoStringOutput& output;
    int solutionStepCounter = 0;
    bool someThingCalculated = false;
    ValuesMap inputParameters;
    // Every known value of the first triangle after the last solve, given and derived.
    ValuesMap solvedValues;
    // The same values as derived without rounding to the chosen places: what the checks after
    // deriving judge.
    ValuesMap unroundedValues;
    // Written by deriveValues: the plain numbers of the values it derived, plainValues of them,
    // and of unroundedValues.
    FormulaValues derivedNumbers;
    FormulaValues unroundedNumbers;

    // At the n-th branch point of a derivation: 0 takes the formula the file picks, k its k-th
    // alternative. Points beyond the list take the formula the file picks.
    std::vector<size_t> branchChoices;
    // Written by deriveValues: the number of alternatives at each branch point it met.
    std::vector<size_t> branchPoints;
    // Written by deriveValues: the notes of the alternatives it took.
    std::vector<std::string> branchNotes;
    // Written by deriveValues: the first derived value that no triangle can have.
    std::optional<BrokenStep> brokenStep;
};

// A calculation entry that solves with a new TavoArbitraryTriangle.
TavoCalculation triangleCalculation();

}  // namespace tavo
