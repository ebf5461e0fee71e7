/*
 * Drives the history list from the calculation store without keeping a copy of the entries: row
 * counts, row texts and the JSON of state() are read from CalcManager at each call. Commands
 * arrive by name in handleAction, which checks row indices and passes them to the method for that
 * command. Deleting, moving and clearing each end with a reload of the screen by its name. Besides
 * the store reference and the callback for the main screen, the editing flag is the only state
 * held here.
 */
#include "history/HistoryTableViewController.hpp"

#include "core/LocalizedString.hpp"
#include "engagement/AnalyticsManager.hpp"
#include "history/CalcManager.hpp"
#include "platform/Platform.hpp"

#include <nlohmann/json.hpp>

namespace tavo {

namespace {

UiEffects& ui() {
    return Platform::shared().ui();
}

// Gives no value when the argument is missing, not an integer (2.0 counts as a float) or negative.
// The contains() test must come before args[name], since reading an absent key of a const object
// is undefined, and the sign test before the cast, which would turn -1 into a huge index.
std::optional<std::size_t> rowArgument(const nlohmann::json& args, const char* name) {
    if (!args.is_object() || !args.contains(name) || !args[name].is_number_integer() ||
        args[name].get<long long>() < 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(args[name].get<long long>());
}

}  // namespace

HistoryTableViewController::HistoryTableViewController(CalcManager& calcManager,
                                                       std::function<void()> showMainScreen)
    : calcManager_(calcManager), showMainScreen_(std::move(showMainScreen)) {}

void HistoryTableViewController::viewWillAppear() {
    ui().reload(screenName);
}

std::string HistoryTableViewController::toolbarTitle() const {
    return LocalizedString("History");
}

// The handlers capture this, so the buttons must not be used once the controller is gone.
std::vector<ToolbarButton> HistoryTableViewController::toolbarButtons() {
    return {{clearButtonIdentifier, "", "clear", [this] { tappedClearButton(); }},
            {editButtonIdentifier, "", "edit", [this] { tappedEditButton(); }}};
}

std::size_t HistoryTableViewController::numberOfRows() const {
    return calcManager_.calculations().size();
}

std::string HistoryTableViewController::rowLatex(std::size_t row) const {
    const auto& entries = calcManager_.calculations();
    return row < entries.size() ? entries[row]._latexString : std::string();
}

void HistoryTableViewController::tappedEditButton() {
    editing_ = !editing_;
    ui().reload(screenName);
}

void HistoryTableViewController::deleteRow(std::size_t row) {
    if (row >= numberOfRows()) {
        return;
    }
    analytics::tappedHistoryDeleteSingleCalc();
    calcManager_.removeCalculation(row);
    ui().reload(screenName);
}

// Both indices must lie on the list; handleAction makes sure of that before it calls here.
void HistoryTableViewController::moveRow(std::size_t from, std::size_t to) {
    calcManager_.moveCalculation(from, to);
    ui().reload(screenName);
}

void HistoryTableViewController::tappedClearButton() {
    Alert alert;
    alert.title = LocalizedString("Clear History");
    alert.message = LocalizedString("Are you sure to delete your whole history?");
    // The alert may outlive this list (the menu can replace it), so the action works on the
    // store and the screen by name only.
    CalcManager* store = &calcManager_;
    // The count is logged before the store is cleared, because afterwards it would be 0.
    alert.actions.push_back({LocalizedString("Clear"), AlertActionStyle::defaultStyle, [store] {
                                 analytics::tappedHistoryClear(
                                     static_cast<std::int64_t>(store->calculations().size()));
                                 store->clearCalculations();
                                 ui().reload(screenName);
                             }});
    alert.actions.push_back({LocalizedString("Cancel"), AlertActionStyle::cancel, {}});
    ui().presentAlert(std::move(alert));
}

void HistoryTableViewController::didSelectRow(std::size_t row) {
    const auto& entries = calcManager_.calculations();
    if (row >= entries.size()) {
        return;
    }
    ui().reload(screenName);
    // Copied, so that the store calls below do not work on a reference into the store's own list.
    Calculation picked = entries[row];
    calcManager_.setCurrentCalculation(std::nullopt);
    calcManager_.setCurrentSelectedCalculation(picked);
    analytics::tappedHistoryItem(picked.inputParameters, picked._latexString);
    // The switch may drop this list, so nothing of it is touched afterwards.
    auto showMainScreen = showMainScreen_;
    // The call goes through the local copy because destroying this list would also destroy
    // showMainScreen_ while it runs. An empty function is skipped, as calling one throws
    // std::bad_function_call.
    if (showMainScreen) {
        showMainScreen();
    }
}

nlohmann::json HistoryTableViewController::state() const {
    // Starts as an array so that an empty history gives [] and not null.
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& entry : calcManager_.calculations()) {
        rows.push_back({{"latex", entry._latexString}, {"reuseIdentifier", "historyCell"}});
    }
    return {{"title", toolbarTitle()},
            {"editing", editing_},
            {"rows", std::move(rows)},
            {"textColor", {{"system", "label"}, {"alpha", 0.9}}},
            {"buttonTint", {{"system", "white"}, {"alpha", 0.9}}},
            {"emptyFooter", true}};
}

bool HistoryTableViewController::handleAction(std::string_view action, const nlohmann::json& args) {
    if (action == "tappedEditButton") {
        tappedEditButton();
    } else if (action == "tappedClearButton") {
        tappedClearButton();
    } else if (action == "deleteRow" || action == "didSelectRow") {
        // Only rows on the list can be tapped.
        auto row = rowArgument(args, "row");
        if (!row || *row >= numberOfRows()) {
            return false;
        }
        action == "deleteRow" ? deleteRow(*row) : didSelectRow(*row);
    } else if (action == "moveRow") {
        auto from = rowArgument(args, "from");
        auto to = rowArgument(args, "to");
        // With three rows both indices must be 0 to 2; a target of 3 is refused, so no row is
        // moved past the end.
        if (!from || !to || *from >= numberOfRows() || *to >= numberOfRows()) {
            return false;
        }
        moveRow(*from, *to);
    } else {
        return false;
    }
    return true;
}

}  // namespace tavo
