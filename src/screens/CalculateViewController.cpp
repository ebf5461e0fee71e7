/*
 * Drives the triangle input form from typing, through solving, to handing over the result. Keypad
 * and delete edits go through fieldUpdate into backupFields, the text that calculating, saving and
 * filtering read, while reloadData builds the table rows and error marks from the filtered copy in
 * allFields. tappedCalculateButton solves the fields, then either marks the rejected ones or saves
 * a history entry and passes the figures to the solution page. viewDidLoad has to run before the
 * first draw, because it fills the rows, the slider title and the page title.
 */
#include "screens/CalculateViewController.hpp"

#include "core/FieldTags.hpp"
#include "core/LocalizedString.hpp"
#include "core/TavoStringOutput.hpp"
#include "engagement/AnalyticsManager.hpp"
#include "engagement/RatingViewController.hpp"
#include "history/CalcManager.hpp"
#include "input/ErrorManager.hpp"
#include "input/TavoInputManager.hpp"
#include "knowledge/TavoFormulaSymbol.hpp"
#include "knowledge/TavoFormulaUnit.hpp"
#include "numbers/TavoMathOperation.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/Platform.hpp"
#include "screens/AppToolbarController.hpp"
#include "screens/ManualViewController.hpp"
#include "screens/ScreenJson.hpp"
#include "screens/SolutionViewController.hpp"
#include "solver/TavoArbitraryTriangle.hpp"
#include "solver/TriangleDifference.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace tavo {

namespace {

// Together with a field key these two strings form the lookup for findSymbol. When it finds
// nothing, rows and history summaries fall back to the bare key.
constexpr std::string_view subcategory = "Geometry";
constexpr std::string_view topic = "Arbitrary Triangle";

// Works byte by byte and changes only A to Z, so the bytes of multi-byte UTF-8 characters pass
// through untouched. Accented or non-Latin letters in a search must therefore match in case.
std::string asciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

std::vector<std::string> allKeys(const InputFields& fields) {
    std::vector<std::string> keys;
    for (const auto& entry : fields) {
        keys.push_back(entry.first);
    }
    return keys;
}

UiEffects& ui() {
    return Platform::shared().ui();
}

}  // namespace

CalculateViewController::CalculateViewController(ScreenEnvironment environment)
    : outputHelper(TavoStringOutput::shared()),
      basicOperationHelper(TavoMathOperation::shared()),
      errorManager(ErrorManager::shared()),
      allFields(emptyFields()),
      backupFields(emptyFields()),
      environment_(environment),
      sliderLabel_(sliderLabelText(sliderStart)) {
    // Every field gets its entry here, because textFieldShouldBeginEditing refuses a key that is
    // not in this map.
    for (const auto& key : TavoArbitraryTriangle::fieldKeys()) {
        textFields_[key].identifier = key;
    }
}

// Called from the constructor's initializer list, before environment_ and textFields_ are built,
// so it must not read those members.
InputFields CalculateViewController::emptyFields() const {
    InputFields fields;
    for (const auto& key : TavoArbitraryTriangle::fieldKeys()) {
        fields[key] = std::nullopt;
    }
    return fields;
}

// Looks up without inserting and returns one shared blank field for an unknown key, so the
// returned reference stays valid in both cases.
const InputTextField& CalculateViewController::textField(const std::string& key) const {
    static const InputTextField none;
    auto found = textFields_.find(key);
    return found != textFields_.end() ? found->second : none;
}

// The exact comparison works because sliderValueChanged clamps to sliderMaximum itself. A value of
// 4.9 is cut to "4", and only 5 gives "∞".
std::string CalculateViewController::sliderLabelText(float value) {
    if (value == sliderMaximum) {
        return "∞";
    }
    return std::to_string(static_cast<int>(std::trunc(value)));
}

// Rebuilds the rows from allFields but takes each text from backupFields. Only the fields the
// filter lets through have their text and highlight refreshed; a hidden field keeps its old
// highlight until it is shown again.
void CalculateViewController::reloadData() {
    rows_.clear();
    TavoFormulaSymbol& symbols = TavoFormulaSymbol::shared();
    TavoFormulaUnit& units = TavoFormulaUnit::shared();
    // Error tags count among all field keys; matching by them marks the right field also
    // while the filter hides rows.
    auto tags = fieldTags(allKeys(backupFields));
    bool dark = ui().isDarkMode();
    int position = 0;
    for (const auto& [key, text] : allFields) {
        ValueInputRow row;
        // Row tags count the visible rows only. If the filter leaves just the third field, its row
        // gets kFirstFieldTag, so this number can't be compared with errorTagArray.
        row.tag = kFirstFieldTag + position++;
        row.key = key;
        if (auto symbol = symbols.findSymbol(subcategory, topic, key)) {
            row.title = LocalizedString(symbol->name);
            row.latex = symbol->latex;
            row.unitLabel = units.unitLabel(symbol->unit, false);
        } else {
            row.latex = key;
        }
        auto typed = backupFields.find(key);
        row.text = typed != backupFields.end() ? typed->second.value_or("") : "";

        InputTextField& field = textFields_[key];
        field.identifier = key;
        field.text = row.text;
        auto tag = tags.find(key);
        bool marked = errorTagArray && tag != tags.end() &&
                      std::find(errorTagArray->begin(), errorTagArray->end(), tag->second) !=
                          errorTagArray->end();
        // A marked field with no current error keeps the highlight it has; an unmarked one goes
        // back to the plain gray of the interface style.
        if (marked && currentError) {
            errorManager.showError(*currentError, {&field});
        } else if (!marked) {
            field.errorHighlight = dark ? systemGray() : systemGray4();
        }
        rows_.push_back(std::move(row));
    }
    ui().reload(screenName);
}

// Writes one edit to every place that holds the text: the field, both maps and the drawn row. It
// patches rows_ directly, so typing needs no full reload. The field takes its copy first, since
// the text is moved away afterwards.
void CalculateViewController::fieldUpdate(const std::string& key, std::string text) {
    textFields_[key].text = text;
    std::optional<std::string> value;
    if (!text.empty()) {
        value = std::move(text);
    }
    // Empty input is stored as an absent value, the same form emptyFields uses.
    backupFields[key] = value;
    // Checking first keeps a field hidden by the filter from slipping back into the visible set.
    if (allFields.contains(key)) {
        allFields[key] = value;
    }
    for (auto& row : rows_) {
        if (row.key == key) {
            row.text = value.value_or("");
        }
    }
}

void CalculateViewController::viewDidLoad() {
    CalcManager& history = environment_.calcManager;
    if (auto picked = history.currentSelectedCalculation()) {
        // The pick is used up here, so a later load does not fill in the same entry again.
        history.setCurrentSelectedCalculation(std::nullopt);
        // Only the fields of this screen are filled; other keys of a stored entry are left out.
        for (const auto& [key, text] : picked->inputParameters) {
            if (backupFields.contains(key)) {
                backupFields[key] = text.empty() ? std::nullopt : std::optional<std::string>(text);
            }
        }
        // Shows all fields, since the stored entry may have filled any of them.
        allFields = backupFields;
    }
    reloadData();
    sliderValue_ = sliderStart;
    sliderLabel_ = sliderLabelText(sliderStart);
    sliderTitle_ = LocalizedString(catalog::decimalPlaces) + ":";
    TavoFormulaUnit& units = TavoFormulaUnit::shared();
    unitButtonTitle_ = units.unitLabel(units.defaultUnitKey, true);
    pageTitle_ = LocalizedString("Input");
}

void CalculateViewController::viewWillAppear() {
    if (toolbarController != nullptr) {
        toolbarController->title = LocalizedString("Calculate Title");
        // The handler holds a bare pointer to this screen, so the button may be used only while
        // the screen lives.
        toolbarController->rightButtons = {{clearButtonIdentifier, LocalizedString("Clear"), "",
                                            [this] { handleClearAllButton(); }}};
    }
}

void CalculateViewController::viewDidAppear() {
    environment_.rating.maybeShowRatingPrompt(screenName);
}

// Hands the filled fields to CalcManager as the current calculation. Empty fields are left out,
// and a wholly empty form still sets a calculation, one without parameters.
void CalculateViewController::viewWillDisappear() {
    Calculation current;
    for (const auto& [key, text] : backupFields) {
        if (!key.empty() && text && !text->empty()) {
            current.inputParameters[key] = *text;
        }
    }
    environment_.calcManager.setCurrentCalculation(std::move(current));
}

void CalculateViewController::tappedCalculateButton() {
    if (isCalculating) {
        return;
    }
    isCalculating = true;
    // Clearing the tags and the error before the reload removes the marks of the previous attempt.
    // The failure branch inserts into this vector, so it must exist by then.
    errorTagArray = std::vector<int>{};
    currentError.reset();
    reloadData();

    DisplaySettings display = displaySettingsFromSlider(sliderValue_);
    // The solver reads backupFields, so values in rows hidden by the filter count too.
    CalculationResult result = triangleCalculation().runCalculation(
        backupFields, display.decimalPlaces, display.withFraction);

    if (result.errorKey) {
        currentError = result.errorKey;
        if (result.errorTags) {
            errorTagArray->insert(errorTagArray->end(), result.errorTags->begin(),
                                  result.errorTags->end());
        }
        isCalculating = false;
        reloadData();
        // TavoMathOperation is a shared object, so the flag is put back to false on both outcomes
        // rather than left for its next user.
        basicOperationHelper.withFraction = false;
    } else {
        saveHistoryEntry();
        if (pageTabBarController != nullptr) {
            if (auto* solution = pageTabBarController->solutionViewController()) {
                // The headline is built before the fallback figure is added and before the figures
                // are moved out, so it sees just what the solver returned.
                std::string headline = twoTrianglesHeadline(
                    result.figures, display.decimalPlaces, display.withFraction);
                // A result without separate figures is wrapped as a single one, so the solution
                // screen receives at least one, even if its steps and charts are empty.
                if (result.figures.empty()) {
                    result.figures.push_back(
                        {result.solutionSteps.value_or(SolutionSteps{}),
                         result.chartSteps.value_or(std::vector<ChartGroup>{}), {}});
                }
                solution->presentSolutions(std::move(result.figures), std::move(headline),
                                           manualImageName);
            }
        }
        // Reads the steps still held by the shared output helper, so it has to come before the
        // reset at the end.
        analytics::calculate(outputHelper.solutionSteps);
        isCalculating = false;
        basicOperationHelper.withFraction = false;
    }
    outputHelper.reset();
}

// Builds one history entry from the fields the parser returns. The summary uses the parsed values,
// while inputParameters keeps the text as typed, so picking the entry later restores the user's
// own notation.
void CalculateViewController::saveHistoryEntry() {
    TavoInputManager parser;
    auto digits = parser.parseKeyedInputs(backupFields);
    std::string summary;
    std::map<std::string, std::string> inputParameters;
    for (const auto& [key, digit] : digits) {
        auto symbol = TavoFormulaSymbol::shared().findSymbol(subcategory, topic, key);
        summary += " ";
        summary += symbol ? symbol->latex : key;
        summary += " = ";
        summary += digit->latexText("", false, false, 10);
        summary += ",";
        auto typed = backupFields.find(key);
        inputParameters[key] =
            typed != backupFields.end() ? typed->second.value_or("") : std::string();
    }
    // Each field adds " name = value,", so two fields a and b rendered as 3 and 4 give " a = 3, b
    // = 4," and the last comma is cut. With no fields there is nothing to cut, and pop_back on an
    // empty string would be undefined.
    if (!summary.empty()) {
        summary.pop_back();
    }
    Calculation calculation;
    calculation._latexString = TavoStringOutput::normalizeLatex(summary);
    calculation.inputParameters = std::move(inputParameters);
    calculation.setupParameter = {{"appKey", "AT"}};
    environment_.calcManager.addCalculation(std::move(calculation), true);
}

// Needs a current field and a selection. While the field has lost focus, for example to the search
// bar, the pressed key is not inserted. After either edit the selection collapses to a caret.
void CalculateViewController::tappedKeypadButtonWithValue(std::string_view value) {
    if (isCalculating || !currentTextField || !selection_) {
        return;
    }
    const std::string key = *currentTextField;
    const std::string text = textFields_[key].text;
    if (!textFieldFocused_) {
        // Only the selection is removed; the stored text follows the field at once.
        FieldEdit removed = removeSelection(text, *selection_);
        fieldUpdate(key, removed.text);
        selection_ = TextSelection{removed.caret, removed.caret};
        return;
    }
    FieldEdit edit = applyKeypadKey(text, *selection_, value);
    fieldUpdate(key, edit.text);
    selection_ = TextSelection{edit.caret, edit.caret};
}

// Unlike the keypad, this does not ask for focus: it edits the last used field even after the
// search bar took over. The search bar loses focus even when nothing is deleted.
void CalculateViewController::tappedDeleteButton() {
    searchFocused_ = false;
    if (isCalculating || !currentTextField || !selection_) {
        return;
    }
    const std::string key = *currentTextField;
    auto edit = applyDelete(textFields_[key].text, *selection_);
    if (!edit) {
        return;
    }
    fieldUpdate(key, edit->text);
    selection_ = TextSelection{edit->caret, edit->caret};
}

void CalculateViewController::sliderValueChanged(float value) {
    // Out-of-range input is pulled to the nearest end: 7 becomes 5 and shows "∞", while 3.7 stays
    // as it is and shows "3".
    sliderValue_ = std::clamp(value, sliderMinimum, sliderMaximum);
    sliderLabel_ = sliderLabelText(sliderValue_);
}

// Filters from backupFields each time, not from the last result, so shortening the search brings
// rows back with their text.
void CalculateViewController::searchBarTextDidChange(std::string_view searchText) {
    searchText_ = std::string(searchText);
    if (searchText.empty()) {
        allFields = backupFields;
    } else {
        std::string needle = asciiLower(searchText);
        allFields.clear();
        for (const auto& [key, text] : backupFields) {
            // The space keeps key and name apart: key "a" with name "Side" gives "a side", which a
            // search for "as" does not hit.
            std::string match = key + " ";
            if (auto symbol = TavoFormulaSymbol::shared().findSymbol(subcategory, topic, key)) {
                match += LocalizedString(symbol->name);
            }
            if (asciiLower(match).find(needle) != std::string::npos) {
                allFields[key] = text;
            }
        }
    }
    reloadData();
}

// The current field and its selection are kept, which is why keypad presses must check
// textFieldFocused_.
void CalculateViewController::searchBarTextDidBeginEditing() {
    searchFocused_ = true;
    textFieldFocused_ = false;
}

void CalculateViewController::searchBarSearchButtonClicked() {
    searchFocused_ = false;
}

void CalculateViewController::tappedUnitButton() {
    TavoFormulaUnit& units = TavoFormulaUnit::shared();
    unitPopup_ = std::make_unique<SelectionPopupTableViewController>(
        units.unitMenuEntries(), units.selectedUnitIndex(), unitPopupWidth,
        SelectionPopupTableViewController::TextAlignment::left,
        [this](std::size_t index) { pickUnit(index); });
    // Runs before state() is taken, because the sheet carries a snapshot of the popup's content.
    unitPopup_->viewWillAppear();
    Sheet sheet;
    sheet.identifier = SelectionPopupTableViewController::sheetIdentifier;
    sheet.presenter = screenName;
    sheet.style = SheetStyle::overCurrentContext;
    sheet.content = unitPopup_->state();
    sheet.content["anchor"] = "unitButton";
    ui().presentSheet(std::move(sheet));
}

void CalculateViewController::pickUnit(std::size_t index) {
    ui().dismissSheet(SelectionPopupTableViewController::sheetIdentifier, true);
    unitPopup_.reset();
    TavoFormulaUnit& units = TavoFormulaUnit::shared();
    std::string key = units.unitKey(index);
    // An index without a unit still closes the popup but leaves the chosen unit as it was.
    if (key.empty()) {
        return;
    }
    units.selectUnit(key);
    unitButtonTitle_ = key;
    // Rows hold copies of their unit labels, so they are rebuilt after the change.
    reloadData();
}

void CalculateViewController::manualButtonPressed() {
    ManualViewController::present(manualImageName, screenName);
}

// Resets the form, the solution and the stored current calculation, then returns to the input
// page. While a calculation runs, only the tap is logged and the error tags are dropped.
void CalculateViewController::handleClearAllButton() {
    analytics::tappedClear();
    errorTagArray = std::vector<int>{};
    if (isCalculating) {
        return;
    }
    SolutionViewController* solution =
        pageTabBarController != nullptr ? pageTabBarController->solutionViewController() : nullptr;
    // The solution screen is cleared directly when there is one; otherwise a notification tells
    // whoever listens.
    if (solution != nullptr) {
        solution->clearSolution();
    } else {
        NotificationCenter::shared().post(notification::clearCurrentCalculation);
    }
    // Filling in all keys also lifts the search filter, so the search text is emptied below to
    // match.
    allFields = emptyFields();
    backupFields = emptyFields();
    basicOperationHelper.withFraction = false;
    outputHelper.reset();
    environment_.calcManager.setCurrentCalculation(std::nullopt);
    environment_.calcManager.setCurrentSelectedCalculation(std::nullopt);
    if (pageTabBarController != nullptr) {
        pageTabBarController->selectPage(0);
    }
    for (auto& [key, field] : textFields_) {
        field.text.clear();
    }
    // The old offsets would point past the emptied text, so a current field starts again with a
    // default selection.
    selection_ = currentTextField ? std::optional<TextSelection>(TextSelection{}) : std::nullopt;
    reloadData();
    searchText_.clear();
}

// Makes a known field the target of the keypad and returns false for an unknown key, changing
// nothing. Returning to the same field keeps its selection; another field starts with the caret at
// its end.
bool CalculateViewController::textFieldShouldBeginEditing(std::string_view key) {
    std::string name(key);
    if (!textFields_.contains(name)) {
        return false;
    }
    if (currentTextField != name || !selection_) {
        // Offsets count characters, not bytes: "2π" puts the caret at 2, although the text takes 3
        // bytes in UTF-8.
        std::size_t end = characterCount(textFields_[name].text);
        selection_ = TextSelection{end, end};
    }
    currentTextField = name;
    textFieldFocused_ = true;
    searchFocused_ = false;
    return true;
}

void CalculateViewController::textFieldSelectionChanged(TextSelection selection) {
    if (!currentTextField) {
        return;
    }
    // Offsets come from outside and may not fit the stored text, so they are limited to it before
    // an edit uses them.
    selection_ = clampedSelection(textFields_[*currentTextField].text, selection);
}

}  // namespace tavo
