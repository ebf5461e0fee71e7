/*
 * Keeps one lazily built compiled form per formula and runs evaluations through it. Each
 * evaluation takes the lock, has the form found or built for the texts it was given, and evaluates
 * on it. Building tries the saved bytes first and falls back to the texts alone. Copying carries
 * over the saved state and settings but not the built form.
 */
#include "latex/CompiledFormulaCache.hpp"

#include "latex/CompiledFormula.hpp"

#include <mutex>
#include <utility>

namespace tavo {

CompiledFormulaCache::CompiledFormulaCache() = default;

// Reads `other` without its lock: evaluations change only `compiled_`, which is not copied.
// Changing the settings of `other` meanwhile would still be a race.
CompiledFormulaCache::CompiledFormulaCache(const CompiledFormulaCache& other)
    : saved_(other.saved_),
      checkedLatex_(other.checkedLatex_),
      checkedLatexSize_(other.checkedLatexSize_),
      compileOnFirstUse_(other.compileOnFirstUse_) {}

CompiledFormulaCache& CompiledFormulaCache::operator=(const CompiledFormulaCache& other) {
    if (this != &other) {
        const std::lock_guard lock(lock_);
        // The old form was built from the state and setting replaced below, so the next evaluation
        // must build a new one.
        compiled_.reset();
        saved_ = other.saved_;
        checkedLatex_ = other.checkedLatex_;
        checkedLatexSize_ = other.checkedLatexSize_;
        compileOnFirstUse_ = other.compileOnFirstUse_;
    }
    return *this;
}

CompiledFormulaCache::~CompiledFormulaCache() = default;

void CompiledFormulaCache::Deleter::operator()(CompiledFormula* formula) const {
    std::default_delete<CompiledFormula>()(formula);
}

// The caller must hold `lock_`, and keep it while using the returned reference, since a later call
// with moved texts destroys the form.
CompiledFormula& CompiledFormulaCache::compiled(std::string_view type, KeyList given,
                                                std::string_view latex) const {
    // The compiled form views the formula's texts, which stay where they are while the formula
    // does (a copy of the formula starts afresh); texts that have moved are compiled again.
    const CompiledFormula::Texts texts{type, given, latex};
    if (compiled_ && !compiled_->views(texts)) {
        compiled_.reset();
    }
    if (!compiled_) {
        // The build's check holds for its own constant text only, not for another text that
        // reads the same.
        const bool checked = checkedLatex_ != nullptr && checkedLatex_ == latex.data() &&
                             checkedLatexSize_ == latex.size();
        // The checked path tests only size, mark and word count, skipping the words and tapes,
        // hence the demand for the same address and length. Either path may refuse the bytes.
        std::optional<CompiledFormula> restored =
            saved_.empty() ? std::nullopt
            : checked      ? CompiledFormula::restoredAsChecked(texts, saved_)
                           : CompiledFormula::restored(texts, saved_);
        compiled_ = restored ? std::make_unique<CompiledFormula>(std::move(*restored))
                             : std::make_unique<CompiledFormula>(texts);
        // Set on each new form, because a rebuild would otherwise lose the setting.
        if (compileOnFirstUse_) {
            compiled_->compileOnFirstUse();
        }
    }
    return *compiled_;
}

std::optional<double> CompiledFormulaCache::evaluate(std::string_view type, KeyList given,
                                                     std::string_view latex,
                                                     const FormulaValues& values) const {
    // Held until the evaluation returns, not just for the lookup.
    const std::lock_guard lock(lock_);
    return compiled(type, given, latex).evaluate(values);
}

std::optional<double> CompiledFormulaCache::evaluate(std::string_view type, KeyList given,
                                                     std::string_view latex,
                                                     const PlainKeyValues& values) const {
    const std::lock_guard lock(lock_);
    return compiled(type, given, latex).evaluate(values);
}

std::optional<double> CompiledFormulaCache::evaluate(std::string_view type, KeyList given,
                                                     std::string_view latex,
                                                     const SlotValues& values) const {
    const std::lock_guard lock(lock_);
    return compiled(type, given, latex).evaluate(values);
}

std::string CompiledFormulaCache::saved() const {
    const std::lock_guard lock(lock_);
    // Also empty after an assignment, even where `saved_` holds bytes, until the next evaluation.
    return compiled_ ? compiled_->saved() : std::string();
}

}  // namespace tavo
