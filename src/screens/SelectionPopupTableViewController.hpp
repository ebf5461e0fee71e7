#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavo {

// A small chooser shown as a pop-up: one row per entry; a pick reports the row and closes
// the list.
class SelectionPopupTableViewController {
  public:
    static constexpr const char* sheetIdentifier = "SelectionPopupTableViewController";
    static constexpr double rowHeight = 40;

    enum class TextAlignment { left, center };

    SelectionPopupTableViewController(std::vector<std::string> entries,
                                      std::optional<std::size_t> highlightedIndex, double width,
                                      TextAlignment alignment,
                                      std::function<void(std::size_t)> onPick);

    const std::vector<std::string>& entries() const { return entries_; }
    std::optional<std::size_t> highlightedIndex() const { return highlightedIndex_; }

    double width() const { return width_; }
    double height() const { return rowHeight * static_cast<double>(entries_.size()); }

    // Before each showing: the highlighted row is scrolled to the middle.
    void viewWillAppear();
    // The row scrolled to the middle on the last showing; none without a highlight.
    std::optional<std::size_t> scrolledToMiddle() const { return scrolledToMiddle_; }

    // Reports the row to the caller; a row outside the list is ignored.
    void didSelectRow(std::size_t row);

    // {"rows": [{"text", "highlighted"}], "rowHeight", "width", "height", "alignment",
    //  "scrollToMiddle"}
    nlohmann::json state() const;

  private:
    std::vector<std::string> entries_;
    std::optional<std::size_t> highlightedIndex_;
    double width_;
    TextAlignment alignment_;
    std::function<void(std::size_t)> onPick_;
    std::optional<std::size_t> scrolledToMiddle_;
};

}  // namespace tavo
