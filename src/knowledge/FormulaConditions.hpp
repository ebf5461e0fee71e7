#pragma once

#include "knowledge/RuleKey.hpp"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// A formula's conditions as its file writes them, parsed once when they are set: the
// consistency check tests the conditions of every candidate formula many times per
// calculation. Conditions decoded at run time keep their texts; those of a formula file's
// snapshot view its constant data, so that a start copies none of them.
class FormulaConditions {
  public:
    // The texts, those that are not three well-formed parts, and the conditions that count.
    struct Parts {
        std::span<const std::string_view> texts;
        std::span<const std::string_view> malformed;
        std::span<const Condition> parsed;
    };

    // Not explicit: a formula's conditions are set from their texts.
    FormulaConditions(std::vector<std::string> texts);
    // Views of constant data that outlives every formula, its `malformed` and `parsed` as the
    // other constructor finds them in its `texts`; also when the program is built, for formulas
    // made then.
    struct ConstantTag {};
    constexpr FormulaConditions(ConstantTag, const Parts& parts) : parts_(&parts) {}
    static FormulaConditions constant(const Parts& parts) {
        return FormulaConditions(ConstantTag{}, parts);
    }
    FormulaConditions(const FormulaConditions& other);
    FormulaConditions(FormulaConditions&& other) noexcept;
    FormulaConditions& operator=(FormulaConditions other) noexcept;
    ~FormulaConditions();

    std::span<const std::string_view> texts() const { return parts_->texts; }
    std::span<const std::string_view>::iterator begin() const { return texts().begin(); }
    std::span<const std::string_view>::iterator end() const { return texts().end(); }
    bool empty() const { return texts().empty(); }
    // The texts that are not three well-formed parts, in order; a formula with any is never
    // applicable.
    std::span<const std::string_view> malformed() const { return parts_->malformed; }
    // The well-formed conditions that count: of several on one left side only the last, in
    // the place of the first.
    std::span<const Condition> parsed() const { return parts_->parsed; }

  private:
    // What conditions decoded at run time own, their parts among it; the views point into it,
    // and its texts stay in place when the conditions are moved.
    // Complete here: a constructor made when the program is built can destroy what it holds.
    struct Owned {
        std::vector<std::string> texts;
        std::vector<std::string_view> textViews;
        std::vector<std::string_view> malformed;
        std::vector<Condition> parsed;
        Parts parts;
    };
    static const Parts kNoParts;

    FormulaConditions();

    // Kept to two words: every formula of a file may hold conditions.
    std::unique_ptr<Owned> owned_;
    const Parts* parts_ = &kNoParts;
};

}  // namespace tavo
