/*
 * Keeps the entries and highlight of a pop-up list, describes them as JSON and reports picks
 * through a callback. viewWillAppear must run before state is read for a showing, since it sets
 * the row to scroll to; until then that row is null.
 */
#include "screens/SelectionPopupTableViewController.hpp"

#include <nlohmann/json.hpp>

namespace tavo {

SelectionPopupTableViewController::SelectionPopupTableViewController(
    std::vector<std::string> entries, std::optional<std::size_t> highlightedIndex, double width,
    TextAlignment alignment, std::function<void(std::size_t)> onPick)
    : entries_(std::move(entries)),
      highlightedIndex_(highlightedIndex),
      width_(width),
      alignment_(alignment),
      onPick_(std::move(onPick)) {
    // Uses the member, since the parameter has been moved from. With three entries, index 3
    // becomes no highlight, so a highlight kept here always names an existing row.
    if (highlightedIndex_ && *highlightedIndex_ >= entries_.size()) {
        highlightedIndex_.reset();
    }
}

void SelectionPopupTableViewController::viewWillAppear() {
    scrolledToMiddle_ = highlightedIndex_;
}

void SelectionPopupTableViewController::didSelectRow(std::size_t row) {
    if (row >= entries_.size()) {
        return;
    }
    // The caller may drop this list while handling the pick, so the handler is copied first.
    auto onPick = onPick_;
    // Only the local copy may be used from here on, because the call can destroy this object.
    if (onPick) {
        onPick(row);
    }
}

nlohmann::json SelectionPopupTableViewController::state() const {
    nlohmann::json rows = nlohmann::json::array();
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        // Comparing an empty optional with an index gives false, so without a highlight no row is
        // marked.
        rows.push_back({{"text", entries_[index]}, {"highlighted", highlightedIndex_ == index}});
    }
    return {{"rows", std::move(rows)},
            {"rowHeight", rowHeight},
            {"width", width_},
            {"height", height()},
            {"alignment", alignment_ == TextAlignment::left ? "left" : "center"},
            {"scrollToMiddle",
             scrolledToMiddle_ ? nlohmann::json(*scrolledToMiddle_) : nlohmann::json(nullptr)}};
}

}  // namespace tavo
