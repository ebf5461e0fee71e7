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
    size_t size = 16;
    while (size < 2 * keys_.size()) {
        size *= 2;
    }
    buckets_.assign(size, kNoSlot);
    for (size_t slot = 0; slot < keys_.size(); ++slot) {
        size_t bucket = hashOf(keys_[slot]) & (size - 1);
        while (buckets_[bucket] != kNoSlot) {
            bucket = (bucket + 1) & (size - 1);
        }
        buckets_[bucket] = static_cast<uint32_t>(slot);
    }
}

uint32_t KeySlots::hashOf(std::string_view key) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : key) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

uint32_t KeySlots::slotOf(std::string_view key) const {
    const size_t mask = buckets_.size() - 1;
    for (size_t bucket = hashOf(key) & mask;; bucket = (bucket + 1) & mask) {
        const uint32_t slot = buckets_[bucket];
        if (slot == kNoSlot || keys_[slot] == key) {
            return slot;
        }
    }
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
