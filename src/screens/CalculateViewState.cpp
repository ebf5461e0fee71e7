// The drawable state of the input screen and its actions by name, for a renderer that only
// draws and reports taps.
#include "core/LocalizedString.hpp"
#include "input/ErrorManager.hpp"
#include "screens/CalculateViewController.hpp"
#include "screens/ScreenJson.hpp"

#include <nlohmann/json.hpp>

namespace tavo {

// Takes a snapshot without changing anything. Row texts and labels date from the last reload or
// edit, while each highlight is read from the field itself. Absent values such as the selection,
// the popup or the error become null, so a renderer finds the same keys each time.
nlohmann::json CalculateViewController::state() const {
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& row : rows_) {
        rows.push_back({{"tag", row.tag},
                        {"key", row.key},
                        {"title", row.title},
                        {"latex", row.latex},
                        {"unitLabel", row.unitLabel},
                        {"text", row.text},
                        {"highlight", colorJson(textField(row.key).errorHighlight)}});
    }
    nlohmann::json keypad = nlohmann::json::array();
    for (auto key : keypadKeys) {
        keypad.push_back(key);
    }
    nlohmann::json selection = nullptr;
    // The pairs form a JSON object with start and end; equal offsets mean a plain caret.
    if (selection_) {
        selection = {{"start", selection_->start}, {"end", selection_->end}};
    }
    return {
        {"pageTitle", pageTitle_},
        {"sectionHeader", LocalizedString(catalog::fillInYourGivenNumbers)},
        {"rowHeight", rowHeight},
        {"rows", std::move(rows)},
        {"currentTextField", currentTextField ? nlohmann::json(*currentTextField) : nullptr},
        {"focused", textFieldFocused_},
        {"selection", std::move(selection)},
        {"keypad", std::move(keypad)},
        {"deleteIcon", "backArrow"},
        {"calculateIcon", "checkmark"},
        {"slider",
         {{"value", sliderValue_},
          {"minimum", sliderMinimum},
          {"maximum", sliderMaximum},
          {"label", sliderLabel_},
          {"title", sliderTitle_}}},
        {"search", {{"text", searchText_}, {"focused", searchFocused_}}},
        {"unitButton", unitButtonTitle_},
        {"unitPopup", unitPopup_ ? unitPopup_->state() : nlohmann::json(nullptr)},
        {"currentError", currentError ? nlohmann::json(*currentError) : nullptr},
        // The words of the notice, for the marked rows: a key means nothing to a reader.
        {"errorMessage",
         currentError ? nlohmann::json(ErrorManager::message(*currentError)) : nullptr},
        {"errorTagArray", errorTagArray ? nlohmann::json(*errorTagArray) : nullptr},
        {"isCalculating", isCalculating},
    };
}

// Checks the arguments before calling the matching method. True means the action was known and
// well formed, not that it had an effect: a keypad press during a calculation also returns true.
// textFieldShouldBeginEditing is different, as its own answer is passed on.
bool CalculateViewController::handleAction(std::string_view action, const nlohmann::json& args) {
    if (action == "tappedCalculateButton") {
        tappedCalculateButton();
    } else if (action == "tappedKeypadButtonWithValue") {
        auto value = stringArgument(args, "value");
        if (!value) {
            return false;
        }
        // The value is not compared with keypadKeys; any string goes on to the field edit.
        tappedKeypadButtonWithValue(*value);
    } else if (action == "tappedDeleteButton") {
        tappedDeleteButton();
    } else if (action == "sliderValueChanged") {
        auto value = numberArgument(args, "value");
        if (!value) {
            return false;
        }
        // No range check is needed here, since sliderValueChanged clamps the number.
        sliderValueChanged(static_cast<float>(*value));
    } else if (action == "searchBarTextDidChange") {
        auto text = stringArgument(args, "text");
        // Only a missing text is refused. An empty one is valid and lifts the filter.
        if (!text) {
            return false;
        }
        searchBarTextDidChange(*text);
    } else if (action == "searchBarTextDidBeginEditing") {
        searchBarTextDidBeginEditing();
    } else if (action == "searchBarSearchButtonClicked") {
        searchBarSearchButtonClicked();
    } else if (action == "tappedUnitButton") {
        tappedUnitButton();
    } else if (action == "pickUnit") {
        auto index = integerArgument(args, "index");
        // A pick counts only while the popup is open and the index names one of its entries. The
        // sign is tested before the cast, because -1 as an unsigned value would be huge.
        if (!index || *index < 0 || !unitPopup_ ||
            static_cast<std::size_t>(*index) >= unitPopup_->entries().size()) {
            return false;
        }
        // Goes through the popup, whose selection callback leads to pickUnit, instead of calling
        // pickUnit directly.
        unitPopup_->didSelectRow(static_cast<std::size_t>(*index));
    } else if (action == "manualButtonPressed") {
        manualButtonPressed();
    } else if (action == "handleClearAllButton") {
        handleClearAllButton();
    } else if (action == "textFieldShouldBeginEditing") {
        auto key = stringArgument(args, "key");
        return key && textFieldShouldBeginEditing(*key);
    } else if (action == "textFieldSelectionChanged") {
        auto start = integerArgument(args, "start");
        auto end = integerArgument(args, "end");
        // Negative offsets are refused before the unsigned cast; offsets too large for the text
        // are clamped later.
        if (!start || !end || *start < 0 || *end < 0) {
            return false;
        }
        textFieldSelectionChanged(
            {static_cast<std::size_t>(*start), static_cast<std::size_t>(*end)});
    } else {
        return false;
    }
    return true;
}

}  // namespace tavo
