#pragma once

#include "core/ByteLock.hpp"
#include "latex/TavoFormulaCalculation.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

class CompiledFormula;
class PlainKeyValues;
class SlotValues;

// A formula's compiled form, built on its first evaluation and kept with the formula, from a
// saved state where the formula has one. It views the formula's texts, which a formula keeps in
// place: texts given at other places are compiled afresh. A copy starts from that state (or
// empty) and compiles afresh; evaluations from several threads take turns.
class CompiledFormulaCache {
  public:
    CompiledFormulaCache();
    // Starting from `saved`, as restoreFrom(saved, checkedLatex) does; also when the program is
    // built, for formulas made then.
    constexpr CompiledFormulaCache(std::string_view saved, std::string_view checkedLatex)
        : saved_(saved),
          checkedLatex_(checkedLatex.data()),
          checkedLatexSize_(static_cast<uint32_t>(checkedLatex.size())) {}
    CompiledFormulaCache(const CompiledFormulaCache&);
    CompiledFormulaCache& operator=(const CompiledFormulaCache&);
    ~CompiledFormulaCache();

    // TavoFormulaCalculation().evaluate(type, given, latex, values), bit for bit; the text is
    // the same at every call.
    std::optional<double> evaluate(std::string_view type, KeyList given, std::string_view latex,
                                   const FormulaValues& values) const;
    std::optional<double> evaluate(std::string_view type, KeyList given, std::string_view latex,
                                   const PlainKeyValues& values) const;
    std::optional<double> evaluate(std::string_view type, KeyList given, std::string_view latex,
                                   const SlotValues& values) const;

    // The compiled form starts from `saved` (CompiledFormula::saved of this formula), which
    // must outlive the cache: constant data built into the program. Bytes that are no such
    // state are passed over, and the form starts empty. `checkedLatex` is the text, constant
    // data as well, that restored() took the bytes for when the program was built: while the
    // formula's text is that very text (the same characters at the same place) they are not
    // checked again (see CompiledFormula::restoredAsChecked); another text checks them.
    void restoreFrom(std::string_view saved, std::string_view checkedLatex = {}) {
        saved_ = saved;
        checkedLatex_ = checkedLatex.data();
        checkedLatexSize_ = static_cast<uint32_t>(checkedLatex.size());
    }
    // The compiled form compiles on the first evaluation no compilation covers.
    void compileOnFirstUse() { compileOnFirstUse_ = true; }
    // The compiled form's state, empty before the first evaluation.
    std::string saved() const;

  private:
    CompiledFormula& compiled(std::string_view type, KeyList given, std::string_view latex) const;

    // Deletes the compiled form where it is complete, so that a constructor made when the program
    // is built need not know it.
    struct Deleter {
        constexpr Deleter() = default;
        Deleter(std::default_delete<CompiledFormula>) {}
        void operator()(CompiledFormula* formula) const;
    };
    mutable std::unique_ptr<CompiledFormula, Deleter> compiled_;
    std::string_view saved_;
    // The checked text, kept small: every formula of a file holds a cache.
    const char* checkedLatex_ = nullptr;
    uint32_t checkedLatexSize_ = 0;
    bool compileOnFirstUse_ = false;
    mutable ByteLock lock_;
};

}  // namespace tavo
