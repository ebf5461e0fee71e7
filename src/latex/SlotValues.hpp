#pragma once

#include "latex/TavoFormulaCalculation.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// The keys of a set of formulas, each with a slot: its place in key order. Values by slot are
// read by index where values by key are looked up by their text.
class KeySlots {
  public:
    static constexpr uint32_t kNoSlot = UINT32_MAX;
    // As many slots as a mask of 64 bits tells apart.
    static constexpr size_t kMostSlots = 64;

    // The distinct keys of `keys`, in key order.
    explicit KeySlots(std::vector<std::string> keys);

    // kNoSlot for a key that is not in the table.
    uint32_t slotOf(std::string_view key) const;
    const std::vector<std::string>& keys() const { return keys_; }
    size_t size() const { return keys_.size(); }
    // Whether the key of a slot is a plain word, see SlotValues.
    bool isPlain(uint32_t slot) const { return plain_[slot]; }
    // Whether every slot has a bit of a mask.
    bool fitsMask() const { return keys_.size() <= kMostSlots; }

  private:
    static uint32_t hashOf(std::string_view key);

    std::vector<std::string> keys_;
    std::vector<bool> plain_;  // by slot
    // Open addressing by hashOf: each bucket a slot or kNoSlot, at least twice as many buckets
    // as keys, so that a look-up compares about one key: every formula's words are looked up
    // once per table, a few hundred at a process's start.
    std::vector<uint32_t> buckets_;
};

// Plain values by slot of a key table, built once for many formulas, with the same values by
// key beside them for an evaluation that goes to the text.
class SlotValues {
  public:
    // Absent when some key has no slot of a table that fits a mask, or is no plain word (letters,
    // digits and "_", not beginning with a digit): such values take the evaluation by key. The
    // values must outlive the result, unchanged.
    static std::optional<SlotValues> of(std::shared_ptr<const KeySlots> keys,
                                        const FormulaValues& values);

    const std::shared_ptr<const KeySlots>& keys() const { return keys_; }
    const FormulaValues& values() const { return *values_; }
    uint64_t known() const { return known_; }
    bool isKnown(uint32_t slot) const { return slot < 64 && (known_ >> slot & 1) != 0; }
    // The value of a known slot.
    double at(uint32_t slot) const { return numbers_[slot]; }

    // Takes the value the values by key now hold for the key of `slot`, so that a search that
    // adds one value after another need not build its values by slot again. False, and nothing
    // taken, where the key has no slot or is no plain word: such values are read by key.
    bool set(uint32_t slot, double value);

  private:
    SlotValues(std::shared_ptr<const KeySlots> keys, const FormulaValues& values)
        : keys_(std::move(keys)), values_(&values) {}

    std::shared_ptr<const KeySlots> keys_;
    const FormulaValues* values_;
    std::array<double, KeySlots::kMostSlots> numbers_{};
    uint64_t known_ = 0;
};

}  // namespace tavo
