#include "solver/TavoArbitraryTriangle.hpp"

#include "core/FieldTags.hpp"
#include "core/LocalizedString.hpp"
#include "core/TavoStringOutput.hpp"
#include "input/ErrorManager.hpp"
#include "input/TavoInputManager.hpp"
#include "knowledge/BoundsCheck.hpp"
#include "knowledge/TavoFormula.hpp"
#include "knowledge/TavoFormulaCheck.hpp"
#include "knowledge/TavoFormulaSymbol.hpp"
#include "knowledge/TavoFormulaUnit.hpp"
#include "latex/ExpressionScan.hpp"
#include "latex/SlotValues.hpp"
#include "numbers/TavoMathOperation.hpp"
#include "platform/Log.hpp"
#include "solver/StepValueTexts.hpp"
#include "solver/TriangleDrawing.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace tavo {
namespace {

constexpr std::string_view kSubcategory = "Geometry";
constexpr std::string_view kTopic = "Arbitrary Triangle";
constexpr double kConsistencyTolerance = 0.1;
// The formulas multiply up to four lengths along the way (Heron's formula, the angles from the
// three heights), so a value is refused where its fourth power would leave a double's range and
// turn into infinity or 0.
constexpr double kLargestMagnitude = 1e75;
constexpr double kSmallestMagnitude = 1e-75;

bool outOfRange(const DigitRef& digit) {
    const std::optional<double> value = digit ? digit->value() : std::nullopt;
    if (!value || *value == 0) {
        return false;
    }
    const double magnitude = std::fabs(*value);
    return !(magnitude <= kLargestMagnitude && magnitude >= kSmallestMagnitude);
}
// Two derivations per branch point of two ways; a bound that no file of ours comes near.
constexpr size_t kMostDerivations = 16;
// Two derivations that end in values this close describe one triangle: the two ways of a branch
// meet where the triangle is right-angled, and an arcsine of nearly 1 is off by up to 1e-6
// degrees.
constexpr double kSameTriangle = 1e-6;

std::string symbolLatex(std::string_view key) {
    const Symbol* symbol = TavoFormulaSymbol::shared().findSymbolRef(kSubcategory, kTopic, key);
    return symbol ? symbol->latex : std::string(key);
}

std::string joinLatex(const std::vector<std::string>& keys) {
    std::string text;
    for (const std::string& key : keys) {
        if (!text.empty()) {
            text += ", ";
        }
        text += symbolLatex(key);
    }
    return text;
}

DigitRef plainDigit(double value) {
    auto digit = std::make_shared<Digit>();
    digit->z = value;
    return digit;
}

bool sameValues(const ValuesMap& first, const ValuesMap& second) {
    const auto one = plainValues(first);
    const auto other = plainValues(second);
    if (one.size() != other.size()) {
        return false;
    }
    for (const auto& [key, value] : one) {
        const auto match = other.find(key);
        if (match == other.end() ||
            std::fabs(match->second - value) > kSameTriangle * std::max(1.0, std::fabs(value))) {
            return false;
        }
    }
    return true;
}

// The bit of a key's slot; every bit for a key without one, or of a table too large for a mask.
uint64_t slotBit(const KeySlots& keys, std::string_view key) {
    const uint32_t slot = keys.slotOf(key);
    return slot == KeySlots::kNoSlot || !keys.fitsMask() ? ~uint64_t{0} : uint64_t{1} << slot;
}

// Whether the formula's text names none of the keys of the slots as a whole word, so that its
// evaluation reads the same numbers from two sets of values that differ only in those keys.
bool namesNone(const Formula& formula, const KeySlots& keys, uint64_t slots) {
    if (slots == ~uint64_t{0}) {
        return false;
    }
    // A given key is named for certain, and found without a walk of the text.
    if (std::any_of(formula.given.begin(), formula.given.end(),
                    [&](std::string_view key) { return (slotBit(keys, key) & slots) != 0; })) {
        return false;
    }
    for (uint64_t rest = slots; rest != 0; rest &= rest - 1) {
        const std::string& key = keys.keys()[static_cast<size_t>(std::countr_zero(rest))];
        if (detail::findWholeWord(formula.latex, key, 0) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

struct SideSumRule {
    const char* first;
    const char* second;
    const char* single;
};

// b + c must exceed a, and so on; the first rule that fails names the two summed sides.
constexpr std::array<SideSumRule, 3> kSideSumRules{{
    {"b", "c", "a"},
    {"a", "c", "b"},
    {"a", "b", "c"},
}};

}  // namespace

TavoArbitraryTriangle::TavoArbitraryTriangle()
    : operation(TavoMathOperation::shared()), output(TavoStringOutput::shared()) {}

const std::vector<std::string>& TavoArbitraryTriangle::fieldKeys() {
    static const std::vector<std::string> keys{"alpha", "beta", "gamma", "a", "b", "c",
                                               "h_a",   "h_b",  "h_c",   "U", "A"};
    return keys;
}

const RuleSet& TavoArbitraryTriangle::boundsTable() {
    static const RuleSet bounds = [] {
        RuleSet rules;
        for (const char* angle : {"alpha", "beta", "gamma"}) {
            rules[angle] = {{RuleKey::greaterThan, 0}, {RuleKey::lessThan, 180}};
        }
        for (const char* length : {"a", "b", "c", "h_a", "h_b", "h_c", "A", "U"}) {
            rules[length] = {{RuleKey::greaterThan, 0}};
        }
        return rules;
    }();
    return bounds;
}

std::pair<std::vector<std::string>, std::vector<std::string>>
TavoArbitraryTriangle::listSearchedVariables(const InputFields& request) {
    std::vector<std::string> given;
    std::vector<std::string> searched;
    given.reserve(request.size());
    searched.reserve(request.size());
    const auto sort = [&](const std::string& key, const std::optional<std::string>& text) {
        (text && !text->empty() ? given : searched).push_back(key);
    };
    size_t sorted = 0;
    for (const std::string& key : fieldKeys()) {
        if (const auto found = request.find(key); found != request.end()) {
            sort(key, found->second);
            ++sorted;
        }
    }
    // Keys of no field follow in their own order; a request of field keys alone has none.
    if (sorted != request.size()) {
        const std::vector<std::string>& fields = fieldKeys();
        for (const auto& [key, text] : request) {
            if (std::find(fields.begin(), fields.end(), key) == fields.end()) {
                sort(key, text);
            }
        }
    }
    output.appendStep(LocalizedString(catalog::searchedVariables),
                      TavoStringOutput::wrapLatex(joinLatex(searched), 20));
    return {std::move(given), std::move(searched)};
}

bool TavoArbitraryTriangle::deriveValues(ValuesMap& values, std::vector<std::string> given,
                                         std::vector<std::string> searched, int decimalPlaces,
                                         bool withFraction, const RuleSet& bounds) {
    const std::optional<int> places =
        withFraction ? std::nullopt : std::optional<int>(decimalPlaces);
    const int textPlaces = places.value_or(10);
    // The steps show, and later passes compute with, values rounded to the chosen places; the
    // bounds and the formulas' conditions judge the triangle itself, derived alongside without
    // rounding, so that rounding what is shown never makes a sound triangle look broken.
    unroundedValues = values;
    // Their plain numbers, kept alongside so that no pass builds them again from the digits.
    FormulaValues plainRounded = plainValues(values);
    FormulaValues plainUnrounded = plainRounded;
    TavoFormula& catalogue = TavoFormula::shared();
    const std::shared_ptr<const KeySlots> keys = catalogue.indexOf(kTopic).keys();
    // The same values by slot, and the given keys as a mask of their slots, each kept up to date
    // as a pass adds its value: the search and the evaluations read them by index. Values with a
    // key that has no slot, or is no plain word, are read by key.
    std::optional<SlotValues> roundedSlots = SlotValues::of(keys, plainRounded);
    std::optional<SlotValues> unroundedSlots =
        roundedSlots ? SlotValues::of(keys, plainUnrounded) : std::nullopt;
    uint64_t availableMask = roundedSlots ? catalogue.indexOf(kTopic).maskOf(given) : 0;
    // The slots of the keys whose rounded value differs from the unrounded one: a formula that
    // names none of them gives both results from one evaluation.
    uint64_t roundedDiffers = 0;
    // Each value's text is written once and put into every step that names it.
    StepValueTexts texts(keys, kSubcategory, kTopic, textPlaces);
    for (const auto& [key, digit] : values) {
        if (digit) {
            texts.add(key, *digit);
        }
    }
    std::vector<KeyReplacement> numbers;
    numbers.reserve(keys->size());
    // The bounds are tested in full once; after that a pass changes one value, and only the
    // bounds that name it can change their verdict.
    const BoundsCheck boundsCheck(bounds);
    bool boundsHold = boundsCheck.holds(plainUnrounded);
    // One value per pass; each pass starts again at the front of the searched list.
    while (true) {
        if (brokenStep || !boundsHold) {
            output.appendStep(LocalizedString(catalog::calculationWasAborted), "");
            derivedNumbers = std::move(plainRounded);
            unroundedNumbers = std::move(plainUnrounded);
            return false;
        }
        // The conditions judge the unrounded values, which plainUnrounded holds as numbers.
        auto applicable =
            unroundedSlots
                ? TavoFormulaCheck::firstApplicableFormula(kSubcategory, kTopic, searched,
                                                           availableMask, *unroundedSlots,
                                                           catalogue)
                : TavoFormulaCheck::firstApplicableFormula(kSubcategory, kTopic, searched, given,
                                                           plainUnrounded, catalogue);
        if (!applicable) {
            break;
        }
        const std::string key = std::move(applicable->first);
        const Formula* formula = applicable->second;
        if (const auto alternatives = catalogue.alternativesOf(*formula);
            !alternatives.empty()) {
            const size_t point = branchPoints.size();
            branchPoints.push_back(alternatives.size());
            const size_t choice = point < branchChoices.size() ? branchChoices[point] : 0;
            if (choice > 0 && choice <= alternatives.size()) {
                formula = alternatives[choice - 1];
                if (formula->note) {
                    branchNotes.emplace_back(formula->note->view());
                }
            }
        }

        const bool ownTopic = formula->subcategory == kSubcategory && formula->topic == kTopic;
        const Symbol* symbol =
            TavoFormulaSymbol::shared().findSymbolRef(kSubcategory, kTopic, formula->searched);
        std::string title =
            symbol ? LocalizedString(symbol->name) : std::string(formula->searched.view());
        std::string latex = formula->displayLatex();
        latex.reserve(latex.size() * 3 + 64);
        latex += " \\\\";
        if (formula->type == "Equation") {
            latex += "  \\ldots = ";
            if (ownTopic) {
                texts.numbersOf(*formula, numbers);
                formula->appendSubstitutedLatex(latex, numbers);
            } else {
                latex += formula->substitutedLatex(values, places);
            }
        } else if (formula->type == "Relation") {
            latex += formula->relationLatex(values, places);
        }
        // By slot where the values have them; the same results either way.
        const auto calculateRounded = [&](std::optional<int> decimals) {
            return roundedSlots ? formula->calculate(*roundedSlots, decimals)
                                : formula->calculate(plainRounded, decimals);
        };
        FormulaValue result;
        double unrounded = 0;
        if (places && namesNone(*formula, *keys, roundedDiffers)) {
            unrounded = calculateRounded(std::nullopt).value;
            // Rounded as calculate rounds: NaN never equals itself and counts as rounded.
            const double rounded = roundHalfAwayFromZero(unrounded, *places);
            result = {rounded, rounded != unrounded};
        } else {
            result = calculateRounded(places);
            unrounded = !places         ? result.value
                        : unroundedSlots ? formula->calculate(*unroundedSlots, std::nullopt).value
                                         : formula->calculate(plainUnrounded, std::nullopt).value;
        }
        // The title's symbol is the formula's own unless the formula names another topic.
        const Symbol* ownSymbol =
            ownTopic ? symbol
                     : TavoFormulaSymbol::shared().findSymbolRef(formula->subcategory,
                                                                 formula->topic, formula->searched);
        const std::string unit =
            ownSymbol ? TavoFormulaUnit::shared().unitLabel(ownSymbol->unit, false) : "";
        latex += result.rounded ? " \\approx " : " = ";
        std::string resultText = TavoStringOutput::numberLatex(result.value, {}, "", unit,
                                                               textPlaces, true, false);
        latex += resultText;
        // The bounds judge the values with this one; they held them before it.
        plainUnrounded[key] = unrounded;
        const BoundsCheck::Change change = boundsCheck.afterChange(plainUnrounded, key, unrounded);
        if (!brokenStep && (!std::isfinite(unrounded) || !change.keeps)) {
            brokenStep = BrokenStep{*formula, title, unroundedValues, unrounded};
        }
        output.appendStep(std::move(title), std::move(latex));

        // Later passes compute with the value as stored, rounded to the chosen places. A value
        // that is not negative reads in later steps as its result does here, when both take
        // the unit of the key's own symbol.
        const DigitRef& stored = values[key] = plainDigit(result.value);
        if (!(result.value < 0) && ownTopic && formula->searched == key) {
            texts.add(key, std::move(resultText));
        } else {
            texts.add(key, *stored);
        }
        plainRounded[key] = result.value;
        const uint32_t slot = keys->slotOf(key);
        if (roundedSlots) {
            if (roundedSlots->set(slot, result.value) && unroundedSlots->set(slot, unrounded)) {
                availableMask |= uint64_t{1} << slot;
            } else {
                roundedSlots.reset();
                unroundedSlots.reset();
            }
        }
        // A value that rounding left as it was is one digit for both, as given values are.
        if (std::bit_cast<uint64_t>(result.value) != std::bit_cast<uint64_t>(unrounded)) {
            roundedDiffers |= slotBit(*keys, key);
            unroundedValues[key] = plainDigit(unrounded);
        } else {
            unroundedValues[key] = stored;
        }
        boundsHold = change.holds;
        someThingCalculated = true;
        searched.erase(std::find(searched.begin(), searched.end(), key));
        given.push_back(key);
    }
    if (!searched.empty()) {
        output.appendStep(LocalizedString(catalog::missingInputToCalculate),
                          TavoStringOutput::wrapLatex(joinLatex(searched), 15));
    } else {
        output.appendStep(LocalizedString(catalog::finished), "");
    }
    derivedNumbers = std::move(plainRounded);
    unroundedNumbers = std::move(plainUnrounded);
    return true;
}

CalculationResult TavoArbitraryTriangle::solve(const InputFields& fields, int decimalPlaces,
                                               bool withFraction) {
    someThingCalculated = false;
    // The fields are in character-code order of their keys, which is the order of their tags
    // (see fieldTags): a field's tag follows from its place.
    const auto tagOf = [&fields](const std::string& key) -> std::optional<int> {
        const auto found = fields.find(key);
        if (found == fields.end()) {
            return std::nullopt;
        }
        return kFirstFieldTag + static_cast<int>(std::distance(fields.begin(), found));
    };
    std::vector<int> allTags;
    allTags.reserve(fields.size());
    for (size_t index = 0; index < fields.size(); ++index) {
        allTags.push_back(kFirstFieldTag + static_cast<int>(index));
    }

    // Texts go to the parser in character-code order of their keys, which is the tag order.
    InputRequest inputs;
    inputs.subcategory = kSubcategory;
    inputs.topic = kTopic;
    std::vector<const std::string*> typedKeys;
    int tag = kFirstFieldTag;
    for (const auto& [key, text] : fields) {
        if (text && !text->empty()) {
            inputs.texts.push_back(*text);
            inputs.tags.push_back(tag);
            inputs.inputFormat.push_back(key + " = %0");
            typedKeys.push_back(&key);
        }
        ++tag;
    }
    TavoInputManager parser;
    const InputResult parsed = parser.processInputs(inputs);
    if (!parsed.inputs) {
        const std::string errorKey = parsed.errorKey.value_or("inputParameterError");
        if (errorKey == "notEnoughInputValues") {
            return CalculationResult::failure(errorKey, allTags);
        }
        return CalculationResult::failure(errorKey, parsed.errorTags);
    }

    auto [given, searched] = listSearchedVariables(fields);

    solvedValues.clear();
    for (size_t index = 0; index < typedKeys.size(); ++index) {
        solvedValues.emplace_hint(solvedValues.end(), *typedKeys[index], parsed.inputs->at(index));
    }
    inputParameters = solvedValues;

    std::vector<int> tooLargeOrSmall;
    for (const auto& [key, digit] : solvedValues) {
        if (outOfRange(digit)) {
            tooLargeOrSmall.push_back(tagOf(key).value());
        }
    }
    if (!tooLargeOrSmall.empty()) {
        return CalculationResult::failure("valueOutOfRange", tooLargeOrSmall);
    }
    const std::optional<int> places =
        withFraction ? std::nullopt : std::optional<int>(decimalPlaces);
    if (auto contradiction = TavoFormulaCheck::firstContradiction(
            solvedValues, places, kSubcategory, kTopic, kConsistencyTolerance)) {
        return CalculationResult::failure(
            contradictionKey(contradiction->first, contradiction->second, solvedValues, places),
            std::vector<int>{tagOf(contradiction->first).value()});
    }
    if (auto violations = TavoFormulaCheck::checkRules(solvedValues, boundsTable());
        !violations.empty()) {
        std::vector<int> violated;
        for (const auto& [leftSide, message] : violations) {
            if (const std::optional<int> violatedTag = tagOf(leftSide)) {
                violated.push_back(*violatedTag);
            }
        }
        return CalculationResult::failure("symbolRuleError", violated);
    }
    const auto a = valueOf(solvedValues, "a");
    const auto b = valueOf(solvedValues, "b");
    const auto c = valueOf(solvedValues, "c");
    if (a && b && c) {
        for (const SideSumRule& rule : kSideSumRules) {
            if (*valueOf(solvedValues, rule.first) + *valueOf(solvedValues, rule.second) <=
                *valueOf(solvedValues, rule.single)) {
                return CalculationResult::failure(
                    fmt::format("xMustBeGreaterThanY§{} + {}§{}", rule.first, rule.second,
                                rule.single),
                    std::vector<int>{tagOf(rule.first).value(), tagOf(rule.second).value()});
            }
        }
    }

    std::vector<Derivation> derivations =
        deriveAllBranches(given, searched, decimalPlaces, withFraction);
    someThingCalculated = derivations.front().calculated;
    if (!someThingCalculated) {
        output.solutionSteps = derivations.back().steps;
        unroundedValues = std::move(derivations.back().unroundedValues);
        return CalculationResult::failure("notEnoughInputValues", allTags);
    }
    // A further derivation counts only as a triangle of its own that has the given values.
    // Captured by an init-capture: clang 14 cannot capture a structured binding.
    const auto keepsGivenValues = [&, &givenKeys = given](const Derivation& derivation) {
        return std::none_of(givenKeys.begin(), givenKeys.end(), [&](const std::string& key) {
            return TavoFormulaCheck::contradictingFormula(
                       key, *derivation.unroundedValues.at(key), derivation.unroundedValues, places,
                       kSubcategory, kTopic, kConsistencyTolerance)
                .has_value();
        });
    };
    std::vector<Derivation*> triangles;
    for (Derivation& derivation : derivations) {
        const bool first = &derivation == &derivations.front();
        if (derivation.completed && derivation.calculated &&
            std::none_of(triangles.begin(), triangles.end(),
                         [&](const Derivation* earlier) {
                             return sameValues(earlier->unroundedValues,
                                               derivation.unroundedValues);
                         }) &&
            (first || keepsGivenValues(derivation))) {
            triangles.push_back(&derivation);
        }
    }
    if (triangles.empty()) {
        const Derivation& broken = derivations.front();
        const std::string reason = broken.brokenStep
                                       ? noTriangleReason(*broken.brokenStep, boundsTable())
                                       : LocalizedString(catalog::implausibleResults);
        std::vector<int> givenTags;
        for (const std::string& key : given) {
            givenTags.push_back(tagOf(key).value());
        }
        std::sort(givenTags.begin(), givenTags.end());
        output.solutionSteps = broken.steps;
        solvedValues = broken.values;
        CalculationResult failure =
            CalculationResult::failure(std::string(errorkey::noTriangle) +
                                           std::string(ErrorManager::parameterSeparator) + reason,
                                       givenTags);
        failure.solutionSteps = broken.steps;
        unroundedValues = std::move(derivations.back().unroundedValues);
        return failure;
    }

    operation.withFraction = parsed.isWithFraction;
    const int drawingPlaces = withFraction ? 10 : decimalPlaces;
    std::vector<SolvedFigure> figures;
    figures.reserve(triangles.size());
    for (Derivation* triangle : triangles) {
        output.solutionSteps = std::move(triangle->steps);
        for (const std::string& note : triangle->notes) {
            output.insertMessageStep(LocalizedString(catalog::attention),
                                     ErrorManager::message(note));
        }
        // The first triangle is checked as a lone one always was; a further one has shown that
        // it keeps the given values.
        if (auto contradiction = triangle == triangles.front()
                                     ? TavoFormulaCheck::firstContradiction(
                                           triangle->unroundedValues, triangle->unroundedNumbers,
                                           places, kSubcategory, kTopic, kConsistencyTolerance)
                                     : std::nullopt) {
            output.insertMessageStep(LocalizedString(catalog::attention),
                                     LocalizedString(catalog::inputsCauseOpposition));
            logLine("OPPOSITION: {} contradicts {}", contradiction->first,
                    contradiction->second.latex);
        }
        figures.push_back({std::move(output.solutionSteps),
                           triangleDrawing(triangle->values, drawingPlaces),
                           std::move(triangle->numbers)});
    }
    solvedValues = std::move(triangles.front()->values);
    unroundedValues = std::move(derivations.back().unroundedValues);
    output.solutionSteps = figures.front().solutionSteps;
    CalculationResult result =
        CalculationResult::success(figures.front().solutionSteps, figures.front().chartSteps);
    result.figures = std::move(figures);
    return result;
}

std::vector<TavoArbitraryTriangle::Derivation> TavoArbitraryTriangle::deriveAllBranches(
    const std::vector<std::string>& given, const std::vector<std::string>& searched,
    int decimalPlaces, bool withFraction) {
    // Every derivation begins with the input steps; a further one copies them from the first.
    const size_t inputSteps = output.solutionSteps.size();
    std::vector<Derivation> derivations;
    std::vector<std::vector<size_t>> pending{{}};
    while (!pending.empty() && derivations.size() < kMostDerivations) {
        branchChoices = pending.front();
        pending.erase(pending.begin());
        branchPoints.clear();
        branchNotes.clear();
        brokenStep.reset();
        someThingCalculated = false;
        if (!derivations.empty()) {
            const SolutionSteps& first = derivations.front().steps;
            output.solutionSteps.assign(first.begin(),
                                        first.begin() + static_cast<std::ptrdiff_t>(inputSteps));
        }
        Derivation derivation;
        derivation.values = inputParameters;
        derivation.completed = deriveValues(derivation.values, given, searched, decimalPlaces,
                                            withFraction, boundsTable());
        // Handed over; solve() gives the last derivation's back to unroundedValues.
        derivation.unroundedValues = std::move(unroundedValues);
        derivation.numbers = std::move(derivedNumbers);
        derivation.unroundedNumbers = std::move(unroundedNumbers);
        derivation.calculated = someThingCalculated;
        // The next derivation starts these afresh, so they are handed over, not copied.
        derivation.steps = std::move(output.solutionSteps);
        derivation.notes = std::move(branchNotes);
        derivation.brokenStep = brokenStep;
        // Every other way at the branch points met after the ones this derivation was told.
        for (size_t point = branchChoices.size(); point < branchPoints.size(); ++point) {
            for (size_t option = 1; option <= branchPoints[point]; ++option) {
                std::vector<size_t> choices = branchChoices;
                choices.resize(point, 0);
                choices.push_back(option);
                pending.push_back(std::move(choices));
            }
        }
        derivations.push_back(std::move(derivation));
    }
    return derivations;
}

TavoCalculation triangleCalculation() {
    return TavoCalculation([] { return std::make_unique<TavoArbitraryTriangle>(); });
}

}  // namespace tavo
