/*
 * Runs the typed texts of a calculation through a fixed sequence: count check, parsing, symbol
 * lookup, given-values step, then the rewrites of decimals, fractions and signs. The stages share
 * the member fields, and allInputs, inputFormat, inputUnits and allTextFieldIds belong together by
 * index, so a stage must keep an entry even for an empty field. Steps go to the shared
 * TavoStringOutput, whose list is copied into the result at the end. The count check and the
 * parser stop the run at the first failure, which failure() turns into a result without digits.
 * parseKeyedInputs is a separate path that uses only the text parser.
 */
#include "input/TavoInputManager.hpp"

#include "core/LocalizedString.hpp"
#include "core/TavoStringOutput.hpp"
#include "input/TermParser.hpp"
#include "knowledge/TavoFormulaUnit.hpp"
#include "numbers/DecimalFormat.hpp"
#include "numbers/TavoDigitAnalyser.hpp"
#include "numbers/TavoMathOperation.hpp"
#include "numbers/TextReplace.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <variant>

namespace tavo {
namespace {

std::string givenNumberText(const Digit& digit, bool keepSign) {
    if (!digit.z) {
        return " ? ";
    }
    return digit.latexText("", false, keepSign, 10);
}

// Parses one typed text into `digit`, with the fraction form when `asFraction`. Gives the error
// key on failure.
std::optional<std::string> parseText(std::string text, bool asFraction, Digit& digit) {
    // A blank field is no error here and leaves the digit untouched; whether blanks are allowed is
    // decided earlier by checkEnoughInputs.
    if (text.empty()) {
        return std::nullopt;
    }
    // Brackets are dropped wherever they stand, so "(3)/(4)" is read like "3/4".
    std::erase(text, '(');
    std::erase(text, ')');
    // Brackets alone (both are keys of the keypad) hold no number.
    if (text.empty()) {
        return "inputParameterError";
    }
    const bool hasSlash = text.find('/') != std::string::npos;
    // A plain term fills only the numerator side; the denominator keeps the value a new Digit has.
    if (!asFraction && !hasSlash) {
        auto term = parseTerm(text);
        if (auto* error = std::get_if<std::string>(&term)) {
            return *error;
        }
        auto& parsed = std::get<ParsedTerm>(term);
        digit.z = parsed.value;
        digit.zConstants = std::move(parsed.constants);
        digit.zVariable = std::move(parsed.variable);
        digit.powerOfZVariable = parsed.power;
        return std::nullopt;
    }
    // In fraction form a text without a slash gets the denominator 1, so "5" becomes 5 over 1.
    std::string numeratorText = text;
    std::string denominatorText = "1";
    if (hasSlash) {
        const auto pieces = nonEmptyPieces(text, '/');
        // "3/" and "/3" leave a single piece and end here. Callers have already refused texts with
        // more than one slash, so front and back are the two sides.
        if (pieces.size() < 2) {
            return "fractionIncomplete";
        }
        numeratorText = pieces.front();
        denominatorText = pieces.back();
    }
    auto numerator = parseTerm(numeratorText);
    if (auto* error = std::get_if<std::string>(&numerator)) {
        return *error;
    }
    auto denominator = parseTerm(denominatorText);
    if (auto* error = std::get_if<std::string>(&denominator)) {
        return *error;
    }
    auto& top = std::get<ParsedTerm>(numerator);
    auto& bottom = std::get<ParsedTerm>(denominator);
    // Tested before the digit is written to, so a refused fraction leaves it unchanged.
    if (bottom.value == 0) {
        return "inputZeroInDenominator";
    }
    digit.z = top.value;
    digit.zConstants = std::move(top.constants);
    digit.zVariable = std::move(top.variable);
    digit.powerOfZVariable = top.power;
    digit.n = bottom.value;
    digit.nConstants = std::move(bottom.constants);
    digit.nVariable = std::move(bottom.variable);
    digit.powerOfNVariable = bottom.power;
    return std::nullopt;
}

// The "%g" text of x read back and scaled by 10^k, to the nearest whole number.
double scaledWhole(double x, double scale) {
    // Rounding removes the binary error of the product: 2.3 * 100 comes out slightly below 230 and
    // is brought back to 230.
    return std::round(scale * parseDouble(formatG(x)).value_or(x));
}

}  // namespace

TavoInputManager::TavoInputManager() : outputHelper(TavoStringOutput::shared()) {}

InputResult TavoInputManager::processInputs(const InputRequest& request) {
    // The object can be used for several calculations, so flags and lists of the previous run are
    // reset before any stage reads them.
    isAnyNumberChanged = false;
    isAllFractionIfOccuredOnce = request.allFractionIfOccurredOnce;
    isDecimalEliminationForced = request.decimalEliminationForced;
    isWithFraction = false;
    inputFormatMode = request.formatMode;
    allTextFieldTexts = request.texts;
    inputFormat = request.inputFormat;
    subcategory = request.subcategory;
    topic = request.topic;
    allInputs.clear();
    inputUnits.clear();
    isTagUsed = !request.tags.empty();
    allTextFieldIds.clear();
    for (size_t index = 0; index < request.texts.size(); ++index) {
        // Without tags a field is known by its position.
        allTextFieldIds.push_back(std::to_string(isTagUsed && index < request.tags.size()
                                                     ? request.tags[index]
                                                     : static_cast<int>(index)));
    }

    if (auto failed = checkEnoughInputs(request)) {
        return failure(std::move(*failed));
    }
    if (auto failed = parseAll()) {
        return failure(std::move(*failed));
    }
    // Must run before the given values are written, since it puts the symbol's LaTeX into
    // inputFormat and fills the units those lines show.
    if (inputFormatMode == FormatMode::variables) {
        resolveSymbols();
    }
    // Written before the rewrites, so this step shows the values as parsed. isAnyNumberChanged is
    // still false here, which selects the "your input" title.
    if (request.showGivenValues) {
        appendGivenValues(true);
    }
    // Decimals are expanded first so that the reduction works on whole numbers: a forced 0.5 over
    // 1 becomes 5 over 10 and is then offered for cancelling. Signs come last and so cover the
    // results of both.
    expandDecimalFractions();
    reduceFractions();
    normalizeSigns();
    if (isAnyNumberChanged && inputFormatMode == FormatMode::formula && request.showGivenValues) {
        appendGivenValues(false);
    }

    InputResult result;
    result.inputs = allInputs;
    result.isWithFraction = isWithFraction;
    result.steps = outputHelper.solutionSteps;
    return result;
}

std::optional<TavoInputManager::Failure> TavoInputManager::checkEnoughInputs(
    const InputRequest& request) const {
    std::vector<std::string> emptyIds;
    // Named fields take precedence over the counts: when requiredIds is set, requiredAmount and
    // allRequired are ignored and blanks in other fields are accepted.
    if (!request.requiredIds.empty()) {
        for (size_t index = 0; index < allTextFieldTexts.size(); ++index) {
            const std::string& id = allTextFieldIds[index];
            if (allTextFieldTexts[index].empty() &&
                std::find(request.requiredIds.begin(), request.requiredIds.end(), id) !=
                    request.requiredIds.end()) {
                emptyIds.push_back(id);
            }
        }
        if (emptyIds.empty()) {
            return std::nullopt;
        }
        return Failure{"notEnoughInputValues", std::move(emptyIds)};
    }
    // A negative requiredAmount counts as 0; without the clamp the cast would make it a huge
    // number.
    const size_t needed = request.allRequired
                              ? allTextFieldTexts.size()
                              : static_cast<size_t>(std::max(request.requiredAmount, 0));
    size_t filled = 0;
    for (size_t index = 0; index < allTextFieldTexts.size(); ++index) {
        if (allTextFieldTexts[index].empty()) {
            emptyIds.push_back(allTextFieldIds[index]);
        } else {
            ++filled;
        }
        // With two values needed, "3", "", "4" passes at the third field, while "3", "", "" runs
        // to the end and reports the second and third fields.
        if (filled >= needed) {
            return std::nullopt;
        }
    }
    return Failure{"notEnoughInputValues", std::move(emptyIds)};
}

std::optional<TavoInputManager::Failure> TavoInputManager::parseAll() {
    // A first pass over all texts, because one slash anywhere can change how the others are
    // parsed: with allFractionIfOccurredOnce set, "1/2" next to "3" turns the latter into 3 over
    // 1.
    for (size_t index = 0; index < allTextFieldTexts.size(); ++index) {
        const auto slashes =
            std::count(allTextFieldTexts[index].begin(), allTextFieldTexts[index].end(), '/');
        if (slashes > 0) {
            isWithFraction = true;
            TavoMathOperation::shared().withFraction = true;
        }
        if (slashes > 1) {
            return Failure{"inputParameterError", {allTextFieldIds[index]}};
        }
    }
    const bool asFraction = isWithFraction && isAllFractionIfOccuredOnce;
    for (size_t index = 0; index < allTextFieldTexts.size(); ++index) {
        auto parsed = std::make_shared<Digit>();
        if (auto error = parseText(allTextFieldTexts[index], asFraction, *parsed)) {
            return Failure{std::move(*error), {allTextFieldIds[index]}};
        }
        // Blank texts add a digit too, which keeps the positions equal to those of the fields.
        allInputs.push_back(std::move(parsed));
    }
    return std::nullopt;
}

void TavoInputManager::resolveSymbols() {
    inputUnits.reserve(inputUnits.size() + inputFormat.size());
    for (std::string& line : inputFormat) {
        // The key is what stands before "=", without spaces: "a = %0" gives "a". A line without
        // "=" is taken whole.
        std::string key = line.substr(0, line.find('='));
        std::erase(key, ' ');
        const Symbol* symbol = TavoFormulaSymbol::shared().findSymbolRef(subcategory, topic, key);
        if (!symbol) {
            // An empty entry holds the place, so that later units stay with their inputs.
            inputUnits.emplace_back();
            continue;
        }
        replaceFirst(line, key, symbol->latex);
        inputUnits.emplace_back(symbol->unit);
    }
}

std::string TavoInputManager::unitLatexOf(size_t index) const {
    if (index >= inputUnits.size() || !inputUnits[index]) {
        return "";
    }
    return TavoFormulaUnit::shared().unitLabel(*inputUnits[index], false);
}

void TavoInputManager::appendGivenValues(bool keepSign) {
    const std::string& title =
        LocalizedString(isAnyNumberChanged ? catalog::modifiedInput : catalog::yourInput);
    // Here each line holds its own value at "%0", unlike the single template below, where the
    // number after "%" is the field index. Only the first line carries the title.
    if (inputFormatMode == FormatMode::variables) {
        for (size_t index = 0; index < allInputs.size() && index < inputFormat.size(); ++index) {
            std::string line = inputFormat[index];
            replaceAll(line, "%0", givenNumberText(*allInputs[index], keepSign));
            line += ' ';
            line += unitLatexOf(index);
            // expandDecimalFractions later turns this line break into " = " to continue the line,
            // so the two must be changed together.
            line += '\n';
            outputHelper.appendStep(index == 0 ? title : "", std::move(line));
        }
        return;
    }
    if (inputFormat.empty()) {
        return;
    }
    std::string line = inputFormat.front();
    // Highest index first, so that "%1" never eats the start of "%10".
    for (size_t index = allInputs.size(); index-- > 0;) {
        replaceAll(line, "%" + std::to_string(index), givenNumberText(*allInputs[index], keepSign));
    }
    outputHelper.appendStep(title, line);
}

void TavoInputManager::expandDecimalFractions() {
    std::vector<std::string> lines;
    std::vector<size_t> changed;
    const bool variablesMode = inputFormatMode == FormatMode::variables;
    for (size_t index = 0; index < allInputs.size(); ++index) {
        Digit& current = *allInputs[index];
        // Only the lines of changed inputs are shown.
        if (!current.z) {
            lines.emplace_back();
            continue;
        }
        const double places =
            TavoDigitAnalyser::decimalPlaces(formatG(*current.z), formatG(current.n));
        // A decimal over 1, such as 1.5, stays as typed unless fractions apply to all inputs or
        // elimination is forced; over any other denominator it is expanded.
        const bool expand = (isWithFraction && isAllFractionIfOccuredOnce) ||
                            isDecimalEliminationForced || current.n != 1;
        if (places > 0 && expand) {
            // For 0.25 over 1 with two places the scale is 100, giving 25 over 100. Both parts
            // take the same factor, so the value stays the same. The explanation and the "before"
            // text must be built first, as they show the old numbers.
            const double scale = std::pow(10.0, places);
            const std::string explanation =
                fmt::format("\\frac{{{} \\cdot {}}}{{{} \\cdot {}}}", formatG(*current.z),
                            formatG(scale), formatG(current.n), formatG(scale));
            const std::string before = current.latexText("", false, true, 10);
            current.z = scaledWhole(*current.z, scale);
            current.n = scaledWhole(current.n, scale);
            const std::string after = current.latexText("", false, true, 10);
            // The " changed" ending marks the lines to print in formula mode and is cut off again
            // before output.
            lines.push_back(variablesMode
                                ? explanation + " = " + after
                                : before + " = " + explanation + " = " + after + " changed");
            isAnyNumberChanged = true;
            isWithFraction = true;
            changed.push_back(index);
        } else {
            lines.emplace_back();
        }
    }
    if (changed.empty()) {
        return;
    }
    if (variablesMode) {
        // No new step is added in this mode; the given-values line of the input is continued
        // instead. "a = %0" gives the prefix "a = ", which finds "a = 0.25", and the expansion and
        // the unit are added behind it. This relies on "%0" being the end of the template.
        for (size_t index : changed) {
            if (index >= inputFormat.size()) {
                continue;
            }
            std::string prefix = inputFormat[index];
            replaceAll(prefix, "%0", "");
            for (SolutionStep& step : outputHelper.solutionSteps) {
                if (step.kind == SolutionStep::Kind::latex && step.text.starts_with(prefix)) {
                    replaceAll(step.text, "\n", " = ");
                    step.text += lines[index] + " " + unitLatexOf(index);
                    break;
                }
            }
        }
        return;
    }
    bool first = true;
    for (std::string& line : lines) {
        if (line.ends_with(" changed")) {
            line.resize(line.size() - std::string_view(" changed").size());
            outputHelper.appendStep(first ? LocalizedString(catalog::expand) : "", line);
            first = false;
        }
    }
}

void TavoInputManager::reduceFractions() {
    bool first = true;
    for (DigitRef& input : allInputs) {
        auto reduction = TavoMathOperation::shared().cancelDown(*input);
        if (!reduction) {
            continue;
        }
        // Built before the input is replaced, since it shows the unreduced form on the left.
        outputHelper.appendStep(first ? LocalizedString(catalog::cancelMath) : "",
                                input->latexText("", false, true, 10) + "= " + reduction->latex);
        input = std::make_shared<Digit>(std::move(reduction->reduced));
        isAnyNumberChanged = true;
        first = false;
    }
}

void TavoInputManager::normalizeSigns() {
    for (const DigitRef& input : allInputs) {
        // 3 over -4 becomes -3 over 4, and -3 over -4 becomes 3 over 4. No step is written here;
        // in formula mode the changed flag makes processInputs show the modified input.
        if (input->z && input->n < 0) {
            input->z = -*input->z;
            input->n = -input->n;
            isAnyNumberChanged = true;
        }
    }
}

InputResult TavoInputManager::failure(Failure failed) const {
    InputResult result;
    result.errorKey = std::move(failed.errorKey);
    // With tags in use the ids were made by std::to_string from ints, so std::stoi can read each
    // one back. Without tags errorTags stays unset and only the ids are given.
    if (isTagUsed) {
        std::vector<int> tags;
        for (const std::string& id : failed.fieldIds) {
            tags.push_back(std::stoi(id));
        }
        result.errorTags = std::move(tags);
    }
    result.errorFieldIds = std::move(failed.fieldIds);
    result.isWithFraction = isWithFraction;
    return result;
}

// Blank texts get no entry, so an empty map can mean a bad text or nothing typed. A slash in any
// text puts all of them into fraction form, whatever isAllFractionIfOccuredOnce says, and the
// member lists are left alone.
std::map<std::string, DigitRef> TavoInputManager::parseKeyedInputs(const InputFields& texts) {
    std::map<std::string, DigitRef> digits;
    bool anyFraction = false;
    for (const auto& [key, text] : texts) {
        if (!text || text->empty()) {
            continue;
        }
        const auto slashes = std::count(text->begin(), text->end(), '/');
        if (slashes > 0) {
            anyFraction = true;
            TavoMathOperation::shared().withFraction = true;
        }
        if (slashes > 1) {
            return {};
        }
    }
    for (const auto& [key, text] : texts) {
        if (!text || text->empty()) {
            continue;
        }
        auto parsed = std::make_shared<Digit>();
        // A value returned here is an error key, so true means the text was refused.
        if (parseText(*text, anyFraction, *parsed)) {
            return {};
        }
        digits.emplace(key, std::move(parsed));
    }
    return digits;
}

}  // namespace tavo
