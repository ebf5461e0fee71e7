#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace tavo {

// A text of a formula that is only ever read: a view of constant data built into the program
// (a formula file's snapshot), which outlives every formula, or a copy of its own where the text
// was decoded at run time. A start from a snapshot copies none of these texts.
class FormulaText {
  public:
    FormulaText() = default;
    // Not explicit: a decoded text is set as it comes.
    FormulaText(std::string text) : owned_(std::move(text)) {}
    FormulaText(const char* text) : owned_(text) {}

    // A view of `text`, which must stay as long as the program runs.
    static FormulaText constant(std::string_view text) {
        FormulaText made;
        made.constant_ = text;
        made.isConstant_ = true;
        return made;
    }

    std::string_view view() const { return isConstant_ ? constant_ : std::string_view(owned_); }
    operator std::string_view() const { return view(); }
    bool empty() const { return view().empty(); }

    friend bool operator==(const FormulaText& text, std::string_view other) {
        return text.view() == other;
    }
    friend std::ostream& operator<<(std::ostream& out, const FormulaText& text) {
        return out << text.view();
    }

  private:
    std::string owned_;
    std::string_view constant_;
    bool isConstant_ = false;
};

}  // namespace tavo
