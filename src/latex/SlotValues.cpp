#include "latex/SlotValues.hpp"

#include "latex/ExpressionScan.hpp"

#include <algorithm>
#include <utility>

namespace tavo {

KeySlots::KeySlots(std::vector<std::string> keys) : keys_(std::move(keys)) {
    std::sort(keys_.begin(), keys_.end());
    keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
    for (const std::string& key : keys_) {
        plain_.push_back(detail::isPlainKey(key));
    }
}

uint32_t KeySlots::slotOf(std::string_view key) const {
    // A table holds a few dozen short keys: comparing their lengths in a row finds one sooner
    // than a search in key order, whose every step compares characters.
    for (size_t slot = 0; slot < keys_.size(); ++slot) {
        if (keys_[slot].size() == key.size() && std::string_view(keys_[slot]) == key) {
            return static_cast<uint32_t>(slot);
        }
    }
    return kNoSlot;
}

std::optional<SlotValues> SlotValues::of(std::shared_ptr<const KeySlots> keys,
                                         const FormulaValues& values) {
    if (!keys || !keys->fitsMask()) {
        return std::nullopt;
    }
    SlotValues slots(std::move(keys), values);
    // The values and the table are both in key order: one walk along both finds every slot.
    const std::vector<std::string>& table = slots.keys_->keys();
    uint32_t slot = 0;
    for (const auto& [key, value] : values) {
        int order = -1;
        while (slot < table.size() && (order = detail::compareKeys(table[slot], key)) < 0) {
            ++slot;
        }
        if (order != 0 || !slots.keys_->isPlain(slot)) {
            return std::nullopt;
        }
        slots.numbers_[slot] = value;
        slots.known_ |= uint64_t{1} << slot;
    }
    return slots;
}

}  // namespace tavo
