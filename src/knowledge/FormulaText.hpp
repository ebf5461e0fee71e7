#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace tavo {

// A text of a formula that is only ever read: a view of constant data built into the program
// (a formula file's snapshot), which outlives every formula, or a copy of its own where the text
// was decoded at run time. A start from a snapshot copies none of these texts, and a formula
// holds several of them, so the type is kept small: a view, and the copy on the heap where
// there is one (its characters stay put when the text is moved).
class FormulaText {
  public:
    FormulaText() = default;
    // Not explicit: a decoded text is set as it comes.
    FormulaText(std::string text)
        : owned_(std::make_unique<const std::string>(std::move(text))), view_(*owned_) {}
    FormulaText(const char* text) : FormulaText(std::string(text)) {}

    FormulaText(const FormulaText& other)
        : owned_(other.owned_ ? std::make_unique<const std::string>(*other.owned_) : nullptr),
          view_(owned_ ? std::string_view(*owned_) : other.view_) {}
    FormulaText(FormulaText&& other) noexcept
        : owned_(std::move(other.owned_)), view_(std::exchange(other.view_, {})) {}
    FormulaText& operator=(FormulaText other) noexcept {
        owned_ = std::move(other.owned_);
        view_ = std::exchange(other.view_, {});
        return *this;
    }
    ~FormulaText() = default;

    // A view of `text`, which must stay as long as the program runs.
    static FormulaText constant(std::string_view text) {
        FormulaText made;
        made.view_ = text;
        return made;
    }

    std::string_view view() const { return view_; }
    operator std::string_view() const { return view_; }
    bool empty() const { return view_.empty(); }

    friend bool operator==(const FormulaText& text, std::string_view other) {
        return text.view_ == other;
    }
    friend std::ostream& operator<<(std::ostream& out, const FormulaText& text) {
        return out << text.view_;
    }

  private:
    std::unique_ptr<const std::string> owned_;
    std::string_view view_;
};

}  // namespace tavo
