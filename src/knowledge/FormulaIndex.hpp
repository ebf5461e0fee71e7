#pragma once

#include "knowledge/Formula.hpp"
#include "knowledge/RuleKey.hpp"
#include "latex/SlotValues.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// What a FormulaIndex holds, as plain arrays: views of constant data a build wrote for a formula
// file's snapshot, or of the arrays of an index built at run time. Positions are those of the
// formulas the index was built from; lists of them lie in `positions`, each a run.
struct FormulaIndexData {
    struct Run {
        uint32_t first = 0;
        uint32_t count = 0;
    };
    // A condition of a formula with its left side's keys as a run of `parts`: their slots,
    // kNoSlot for a key without one.
    struct SlotCondition {
        Run parts;
        RuleKey comparison = RuleKey::greaterThan;
        double bound = 0;
    };
    struct Entry {
        uint64_t givenMask = 0;  // only where the keys fit a mask
        bool malformed = false;
        Run conditions;    // in `conditions`
        Run alternatives;  // in `positions`: the formulas whose alternativeOf names this one
    };

    std::span<const std::string_view> keys;  // in slot order
    std::span<const uint64_t> keyPrints;     // by slot, see FormulaIndex::slotOf
    std::span<const Run> computing;          // by slot of the searched key, in `positions`
    std::span<const Entry> entries;          // by position
    std::span<const SlotCondition> conditions;
    std::span<const uint32_t> parts;
    std::span<const uint32_t> positions;
    // Whether every formula has the subcategory and topic of the first, as those of a file do.
    bool onePlace = false;
};

// The formulas of one loaded file by the slots of their keys, built once for the many searches
// and checks of the calculations that follow: which formulas compute each key, each formula's
// given keys as a mask of slots, its conditions with their left sides as slots, and the
// formulas that take the other triangle where it picks one of two. Positions are those in the
// formulas it was built from.
class FormulaIndex {
  public:
    // Built from the formulas at run time.
    explicit FormulaIndex(std::span<const Formula> formulas);
    // A view of `data`, constant data that outlives the index (a formula file's snapshot).
    explicit FormulaIndex(const FormulaIndexData& data);

    FormulaIndex(const FormulaIndex&) = delete;
    FormulaIndex& operator=(const FormulaIndex&) = delete;
    FormulaIndex(FormulaIndex&&) noexcept;
    FormulaIndex& operator=(FormulaIndex&&) noexcept;
    ~FormulaIndex();

    // The keys that formulas compute or are given.
    const std::shared_ptr<const KeySlots>& keys() const { return keys_; }

    // What the index holds, for writing it out and comparing it.
    const FormulaIndexData& data() const { return data_; }
    // Whether every formula has the subcategory and topic of the first: a search or check among
    // them then compares those of the first only.
    bool onePlace() const { return data_.onePlace; }
    // Whether the index views constant data rather than arrays of its own.
    bool isConstant() const { return !owned_; }

    // The slot of `key` in keys(), kNoSlot for a key without one; a comparison of one number
    // per slot for short keys.
    uint32_t slotOf(std::string_view key) const;

    // The positions of the formulas computing `searched`, in file order; alternatives of other
    // formulas are left out.
    std::span<const uint32_t> computing(std::string_view searched) const;

    // The slots of the formula's given keys as bits; only where the keys fit a mask.
    uint64_t givenMask(size_t position) const { return data_.entries[position].givenMask; }

    // The bits of those of `keys` that have a slot; only where the keys fit a mask.
    template <typename Keys>
    uint64_t maskOf(const Keys& keys) const {
        uint64_t mask = 0;
        for (const auto& key : keys) {
            if (const uint32_t slot = slotOf(key); slot != KeySlots::kNoSlot) {
                mask |= uint64_t{1} << slot;
            }
        }
        return mask;
    }

    // Whether every condition of the formula holds, or has a left side without a value; never
    // for a formula with a malformed condition.
    bool conditionsHold(size_t position, const SlotValues& values) const;

    // The positions of the formulas whose alternativeOf names the formula, in file order.
    std::span<const uint32_t> alternatives(size_t position) const {
        return runOf(data_.positions, data_.entries[position].alternatives);
    }

    // The key's number for slotOf: its length and its first seven bytes, which tell apart any
    // two keys of up to seven bytes.
    static uint64_t keyPrint(std::string_view key);

  private:
    // The arrays of an index built at run time.
    struct Owned;

    template <typename Item>
    static std::span<const Item> runOf(std::span<const Item> items, FormulaIndexData::Run run) {
        return items.subspan(run.first, run.count);
    }

    std::unique_ptr<Owned> owned_;
    FormulaIndexData data_;
    std::shared_ptr<const KeySlots> keys_;
};

// Whether two indexes hold the same keys, candidates, masks, conditions and alternatives.
bool operator==(const FormulaIndexData& left, const FormulaIndexData& right);

}  // namespace tavo
