#pragma once

#include "screens/ToolbarButton.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

class CalcManager;

// The history list: the stored calculations, newest first, read from the store whenever the
// list needs them. Rows can be reopened, deleted and moved; the whole history can be cleared.
class HistoryTableViewController {
  public:
    static constexpr const char* screenName = "HistoryTableViewController";
    static constexpr const char* editButtonIdentifier = "historyEditButton";
    static constexpr const char* clearButtonIdentifier = "historyClearButton";

    // `showMainScreen` shows a freshly built main screen and closes the side menu.
    HistoryTableViewController(CalcManager& calcManager, std::function<void()> showMainScreen);

    void viewWillAppear();
    void viewWillDisappear() {}

    std::string toolbarTitle() const;
    // The clear-all and the edit button.
    std::vector<ToolbarButton> toolbarButtons();

    std::size_t numberOfRows() const;
    // The summary LaTeX of row `row`; empty outside the list.
    std::string rowLatex(std::size_t row) const;

    bool isEditing() const { return editing_; }
    void tappedEditButton();
    void deleteRow(std::size_t row);
    void moveRow(std::size_t from, std::size_t to);
    void tappedClearButton();
    // Reopens the entry in a freshly built main screen.
    void didSelectRow(std::size_t row);

    // {"title", "editing", "rows": [{"latex", "reuseIdentifier"}], "textColor"}
    nlohmann::json state() const;
    // "tappedEditButton", "deleteRow" {"row"}, "moveRow" {"from", "to"},
    // "tappedClearButton", "didSelectRow" {"row"}
    bool handleAction(std::string_view action, const nlohmann::json& args);

  private:
    CalcManager& calcManager_;
    std::function<void()> showMainScreen_;
    bool editing_ = false;
};

}  // namespace tavo
