#pragma once

#include "knowledge/StepTextCache.hpp"
#include "latex/CompiledFormulaCache.hpp"

#include <memory>
#include <utility>

namespace tavo {

// What a formula keeps from one use to the next: its compiled form, built on the first
// evaluation, and its typeset text, from the first step text on.
struct FormulaCaches {
    CompiledFormulaCache compiled;
    StepTextCache stepTexts;
};

// A formula's caches: its own where the formula is made at run time, or caches kept apart from
// it for a formula made when the program was compiled, so that such formulas are only ever read
// and the few pages of their caches are the ones a run writes. A copy has caches of its own,
// whose compiled form starts from the same saved compilations as the original's did.
class FormulaCachesRef {
  public:
    FormulaCachesRef() : FormulaCachesRef(CompiledFormulaCache()) {}
    // Not explicit: a formula's compiled form is set as it comes.
    FormulaCachesRef(CompiledFormulaCache compiled)
        : owned_(std::make_unique<FormulaCaches>(FormulaCaches{std::move(compiled), {}})),
          caches_(owned_.get()) {}
    // The caches at `caches`, which must outlive the formula: constant data of the program.
    constexpr explicit FormulaCachesRef(FormulaCaches& caches) : caches_(&caches) {}
    FormulaCachesRef(const FormulaCachesRef& other) : FormulaCachesRef(other->compiled) {}
    FormulaCachesRef(FormulaCachesRef&& other) noexcept
        : owned_(std::move(other.owned_)), caches_(other.caches_) {}
    FormulaCachesRef& operator=(FormulaCachesRef other) noexcept {
        std::swap(owned_, other.owned_);
        std::swap(caches_, other.caches_);
        return *this;
    }
    ~FormulaCachesRef() = default;

    FormulaCaches* operator->() const { return caches_; }

  private:
    std::unique_ptr<FormulaCaches> owned_;
    FormulaCaches* caches_;
};

}  // namespace tavo
