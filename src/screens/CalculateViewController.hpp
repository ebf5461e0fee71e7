#pragma once

#include "core/CalculationResult.hpp"
#include "history/Calculation.hpp"
#include "input/TextFieldManager.hpp"
#include "screens/FieldEditing.hpp"
#include "screens/ScreenEnvironment.hpp"
#include "screens/SelectionPopupTableViewController.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

class AppPageTabBarController;
class AppToolbarController;
class ErrorManager;
class TavoMathOperation;
class TavoStringOutput;

// One input row as the table shows it.
struct ValueInputRow {
    int tag = 0;
    std::string key;
    std::string title;
    std::string latex;
    std::string unitLabel;
    std::string text;
};

// The input screen: one row per value of the triangle, the app's own keypad, the decimal
// slider, the unit choice, the search filter, and the calculate action. Every field's text
// lives in `backupFields`; `allFields` is what the filter lets through.
class CalculateViewController {
  public:
    static constexpr const char* screenName = "CalculateViewController";
    static constexpr const char* clearButtonIdentifier = "toolbarRemoveButton";
    static constexpr const char* manualImageName = "at_info";
    static constexpr double rowHeight = 80;
    static constexpr float sliderStart = 2;
    static constexpr float sliderMinimum = 0;
    static constexpr float sliderMaximum = 5;
    static constexpr double unitPopupWidth = 200;
    // The keypad's keys; each inserts its title, the parser decides what is valid.
    static constexpr std::array<std::string_view, 17> keypadKeys = {
        "7", "8", "9", "π", "4", "5", "6", "e", "1", "2", "3", "/", "0", ".", "-", "(", ")"};

    // True while a calculate action runs; keypad, delete, clear-all, a second calculate
    // request and the menu button then do nothing.
    static inline bool isCalculating = false;

    explicit CalculateViewController(ScreenEnvironment environment);

    // The containers that show this screen; set by them, never owned.
    AppPageTabBarController* pageTabBarController = nullptr;
    AppToolbarController* toolbarController = nullptr;

    TavoStringOutput& outputHelper;
    TavoMathOperation& basicOperationHelper;
    ErrorManager& errorManager;

    std::optional<std::string> currentTextField;  // the key of the field edited last
    std::optional<std::vector<int>> errorTagArray;
    std::optional<std::string> currentError;
    std::optional<Calculation> currentCalculation;
    InputFields allFields;
    InputFields backupFields;

    // Screen events.
    void viewDidLoad();
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();

    // Actions.
    void tappedCalculateButton();
    void tappedKeypadButtonWithValue(std::string_view value);
    void tappedDeleteButton();
    void sliderValueChanged(float value);
    void searchBarTextDidChange(std::string_view searchText);
    void searchBarTextDidBeginEditing();
    void searchBarSearchButtonClicked();
    void tappedUnitButton();
    void manualButtonPressed();
    void handleClearAllButton();
    bool textFieldShouldBeginEditing(std::string_view key);
    // The caret or selection of the current field moved (offsets in characters).
    void textFieldSelectionChanged(TextSelection selection);

    void saveHistoryEntry();

    // The rows as last reloaded.
    const std::vector<ValueInputRow>& rows() const { return rows_; }
    const InputTextField& textField(const std::string& key) const;
    std::optional<TextSelection> selection() const { return selection_; }
    bool isTextFieldFocused() const { return textFieldFocused_; }
    float sliderValue() const { return sliderValue_; }
    const std::string& sliderLabel() const { return sliderLabel_; }
    const std::string& searchText() const { return searchText_; }
    const std::string& unitButtonTitle() const { return unitButtonTitle_; }
    const SelectionPopupTableViewController* unitPopup() const { return unitPopup_.get(); }
    void pickUnit(std::size_t index);

    // The slider's label: "∞" at exactly 5, the whole number otherwise.
    static std::string sliderLabelText(float value);

    nlohmann::json state() const;
    // Runs the action named as in `state()`'s documentation; false when unknown or malformed.
    bool handleAction(std::string_view action, const nlohmann::json& args);

  private:
    void reloadData();
    void fieldUpdate(const std::string& key, std::string text);
    InputFields emptyFields() const;

    ScreenEnvironment environment_;
    std::map<std::string, InputTextField> textFields_;
    std::vector<ValueInputRow> rows_;
    std::optional<TextSelection> selection_;
    bool textFieldFocused_ = false;
    bool searchFocused_ = false;
    float sliderValue_ = sliderStart;
    std::string sliderLabel_;
    std::string sliderTitle_;
    std::string searchText_;
    std::string unitButtonTitle_;
    std::string pageTitle_;
    std::unique_ptr<SelectionPopupTableViewController> unitPopup_;
};

}  // namespace tavo
