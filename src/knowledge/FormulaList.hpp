#pragma once

#include "knowledge/Formula.hpp"

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace tavo {

// The formulas of a catalogue, in file order: decoded ones that it holds, or those a snapshot
// made when the program was built, which it views in place. Read only: a formula's caches are
// its only state that changes.
class FormulaList {
  public:
    FormulaList() = default;
    // Not explicit: decoded formulas are set as they come.
    FormulaList(std::vector<Formula> formulas) : own_(std::move(formulas)) {}

    // A view of `formulas`, which must outlive the list, unchanged: constant data of the program.
    static FormulaList viewing(std::span<const Formula> formulas) {
        FormulaList list;
        list.viewed_ = formulas;
        return list;
    }

    const Formula* data() const { return viewed_.empty() ? own_.data() : viewed_.data(); }
    std::size_t size() const { return viewed_.empty() ? own_.size() : viewed_.size(); }
    bool empty() const { return size() == 0; }
    const Formula& operator[](std::size_t index) const { return data()[index]; }
    const Formula& front() const { return data()[0]; }
    const Formula* begin() const { return data(); }
    const Formula* end() const { return data() + size(); }

    // The decoded formulas back, for a caller that lent them; the list is left empty.
    std::vector<Formula> takeOwned() {
        viewed_ = {};
        return std::exchange(own_, {});
    }

  private:
    std::vector<Formula> own_;
    std::span<const Formula> viewed_;
};

}  // namespace tavo
