#pragma once

#include "knowledge/Formula.hpp"
#include "knowledge/RuleKey.hpp"
#include "latex/SlotValues.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// The formulas of one loaded file by the slots of their keys, built once for the many searches
// and checks of the calculations that follow: which formulas compute each key, each formula's
// given keys as a mask of slots, its conditions with their left sides as slots, and the
// formulas that take the other triangle where it picks one of two. Positions are those in the
// formulas it was built from.
class FormulaIndex {
  public:
    explicit FormulaIndex(const std::vector<Formula>& formulas);

    // The keys that formulas compute or are given.
    const std::shared_ptr<const KeySlots>& keys() const { return keys_; }

    // The positions of the formulas computing `searched`, in file order; alternatives of other
    // formulas are left out.
    const std::vector<uint32_t>& computing(std::string_view searched) const;

    // The slots of the formula's given keys as bits; only where the keys fit a mask.
    uint64_t givenMask(size_t position) const { return entries_[position].givenMask; }

    // The bits of those of `keys` that have a slot; only where the keys fit a mask.
    template <typename Keys>
    uint64_t maskOf(const Keys& keys) const {
        uint64_t mask = 0;
        for (const auto& key : keys) {
            if (const uint32_t slot = keys_->slotOf(key); slot != KeySlots::kNoSlot) {
                mask |= uint64_t{1} << slot;
            }
        }
        return mask;
    }

    // Whether every condition of the formula holds, or has a left side without a value; never
    // for a formula with a malformed condition.
    bool conditionsHold(size_t position, const SlotValues& values) const;

    // The positions of the formulas whose alternativeOf names the formula, in file order.
    const std::vector<uint32_t>& alternatives(size_t position) const {
        return entries_[position].alternatives;
    }

  private:
    // The conditions and their left sides' slots lie in two arrays for all formulas, each
    // formula's and each left side's a run of them: an index is built in one go per process.
    struct SlotCondition {
        uint32_t firstPart = 0;  // in parts_: the keys summed on the left side, kNoSlot for others
        uint32_t partCount = 0;
        RuleKey comparison = RuleKey::greaterThan;
        double bound = 0;
    };

    struct Entry {
        uint64_t givenMask = 0;
        bool malformed = false;
        uint32_t firstCondition = 0;  // in conditions_
        uint32_t conditionCount = 0;
        std::vector<uint32_t> alternatives;
    };

    std::shared_ptr<const KeySlots> keys_;
    std::vector<std::vector<uint32_t>> computing_;  // by slot of the searched key
    std::vector<Entry> entries_;                    // by position
    std::vector<SlotCondition> conditions_;
    std::vector<uint32_t> parts_;
};

}  // namespace tavo
