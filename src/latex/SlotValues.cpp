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
    const auto found = std::lower_bound(keys_.begin(), keys_.end(), key,
                                        [](const std::string& entry, std::string_view searched) {
                                            return detail::compareKeys(entry, searched) < 0;
                                        });
    return found != keys_.end() && detail::compareKeys(*found, key) == 0
               ? static_cast<uint32_t>(found - keys_.begin())
               : kNoSlot;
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
