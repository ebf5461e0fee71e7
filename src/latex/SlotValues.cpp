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

namespace {

// A key is a few characters: compared one by one in place, where a call of the library's
// comparison would cost more than the comparison. Most look-ups at a start compare once.
bool sameCharacters(const char* candidate, std::string_view key) {
    for (size_t index = 0; index < key.size(); ++index) {
        if (candidate[index] != key[index]) {
            return false;
        }
    }
    return true;
}

}  // namespace

uint32_t KeySlots::hashOf(std::string_view key) {
    // A key's length and its first and last characters tell the keys of a table apart well
    // enough, at a cost that does not grow with the key; mixed by one multiplication.
    if (key.empty()) {
        return 0;
    }
    const uint32_t mixed = static_cast<uint32_t>(key.size()) << 16 |
                           static_cast<uint32_t>(static_cast<unsigned char>(key.front())) << 8 |
                           static_cast<unsigned char>(key.back());
    return (mixed * 2654435769u) >> 16;
}

uint32_t KeySlots::slotOf(std::string_view key) const {
    const size_t mask = buckets_.size() - 1;
    for (size_t bucket = hashOf(key) & mask;; bucket = (bucket + 1) & mask) {
        const uint32_t slot = buckets_[bucket];
        if (slot == kNoSlot) {
            return slot;
        }
        const std::string& candidate = keys_[slot];
        if (candidate.size() == key.size() && sameCharacters(candidate.data(), key)) {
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

bool SlotValues::set(uint32_t slot, double value) {
    if (slot >= keys_->size() || !keys_->isPlain(slot)) {
        return false;
    }
    numbers_[slot] = value;
    known_ |= uint64_t{1} << slot;
    return true;
}

}  // namespace tavo
