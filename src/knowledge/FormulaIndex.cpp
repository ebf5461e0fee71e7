/*
 * Flattens a list of formulas into arrays addressed by key slot or formula position, and answers
 * lookups from them. The constructor gathers the distinct keys first, since their slots number
 * everything else, then records each formula's mask and conditions, and finally joins the position
 * lists into runs. Queries read only the spans in `data_`, which point either into `Owned` or at
 * constant data, so both kinds of index answer through the same code.
 */
#include "knowledge/FormulaIndex.hpp"

#include <algorithm>
#include <bit>
#include <functional>
#include <iterator>
#include <map>

namespace tavo {
namespace {

using Run = FormulaIndexData::Run;

// The distinct keys that the formulas compute or are given: a file names a few keys many times,
// so each is compared with the few found so far rather than all sorted together.
std::vector<std::string> keysOf(std::span<const Formula> formulas) {
    // Keys come out in order of first mention, a formula's searched key before its given ones.
    std::vector<std::string> keys;
    const auto add = [&keys](std::string_view key) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.emplace_back(key);
        }
    };
    for (const Formula& formula : formulas) {
        add(formula.searched);
        std::for_each(formula.given.begin(), formula.given.end(), add);
    }
    return keys;
}

// Appends `list` to `positions` and returns its run there.
Run appendRun(std::vector<uint32_t>& positions, const std::vector<uint32_t>& list) {
    // The start is taken before the insertion moves the end: with 5 positions present, a list of 2
    // gives the run {5, 2}. An empty list gives a run of count 0.
    const Run run{static_cast<uint32_t>(positions.size()), static_cast<uint32_t>(list.size())};
    positions.insert(positions.end(), list.begin(), list.end());
    return run;
}

template <typename Item, typename Same>
bool sameItems(std::span<const Item> left, std::span<const Item> right, Same same) {
    // Passing both ends makes std::equal compare lengths too, so spans of different sizes are
    // unequal instead of being read past the shorter one.
    return std::equal(left.begin(), left.end(), right.begin(), right.end(), same);
}

bool sameRun(const Run& left, const Run& right) {
    return left.first == right.first && left.count == right.count;
}

}  // namespace

// Backs the spans in `data_`. It lives on the heap behind `owned_`, so moving the index leaves
// these arrays, and the spans into them, in place.
struct FormulaIndex::Owned {
    std::vector<std::string_view> keys;  // views of the strings of the index's KeySlots
    std::vector<uint64_t> keyPrints;
    std::vector<Run> computing;
    std::vector<FormulaIndexData::Entry> entries;
    std::vector<FormulaIndexData::SlotCondition> conditions;
    std::vector<uint32_t> parts;
    std::vector<uint32_t> positions;
};

FormulaIndex::FormulaIndex(std::span<const Formula> formulas)
    : owned_(std::make_unique<Owned>()), keys_(std::make_shared<const KeySlots>(keysOf(formulas))) {
    Owned& owned = *owned_;
    owned.keys.assign(keys_->keys().begin(), keys_->keys().end());
    std::transform(owned.keys.begin(), owned.keys.end(), std::back_inserter(owned.keyPrints),
                   keyPrint);
    // Set ahead of the other spans because `slotOf` and `maskOf` read them in the loop below.
    // Without them each lookup would give kNoSlot, which is no valid place in `computing`.
    data_.keys = owned.keys;
    data_.keyPrints = owned.keyPrints;

    std::vector<std::vector<uint32_t>> computing(keys_->size());
    // Gathered by name and resolved after the loop, because an alternative may come before or
    // after the formula it names.
    std::map<std::string_view, std::vector<uint32_t>> byIdentifier;
    owned.entries.resize(formulas.size());
    for (size_t position = 0; position < formulas.size(); ++position) {
        const Formula& formula = formulas[position];
        const auto index = static_cast<uint32_t>(position);
        FormulaIndexData::Entry& entry = owned.entries[position];
        if (!formula.alternativeOf) {
            computing[slotOf(formula.searched)].push_back(index);
        } else {
            byIdentifier[*formula.alternativeOf].push_back(index);
        }
        // `maskOf` shifts a 64-bit one by the slot, so it may run only while the slots fit;
        // otherwise the mask stays 0.
        if (keys_->fitsMask()) {
            entry.givenMask = maskOf(formula.given);
        }
        entry.conditions.first = static_cast<uint32_t>(owned.conditions.size());
        if (formula.conditions) {
            entry.malformed = !formula.conditions->malformed().empty();
            for (const Condition& condition : formula.conditions->parsed()) {
                // The run opens at the end of `parts` and grows with each key: with 4 parts
                // stored, a left side of two keys becomes {4, 2}. A key without a slot is stored
                // as kNoSlot rather than dropped, which would leave a sum over fewer keys.
                Run parts{static_cast<uint32_t>(owned.parts.size()), 0};
                eachLeftSideKey(condition.leftSide, [&](std::string_view part) {
                    owned.parts.push_back(slotOf(part));
                    ++parts.count;
                    return true;
                });
                owned.conditions.push_back({parts, condition.comparison, condition.bound});
            }
        }
        // What was added since `first` was noted: from 7 to 9 conditions gives 2, and a formula
        // without conditions gets 0.
        entry.conditions.count =
            static_cast<uint32_t>(owned.conditions.size()) - entry.conditions.first;
    }
    // Goes by slot, so that `computing[slot]` is the run for that key; a key that is only given
    // still gets an empty run.
    for (const std::vector<uint32_t>& list : computing) {
        owned.computing.push_back(appendRun(owned.positions, list));
    }
    // Formulas sharing an identifier each get a run with the same positions. One that no
    // alternative names keeps the default run {0, 0}, an empty list.
    for (size_t position = 0; position < formulas.size(); ++position) {
        if (const auto found = byIdentifier.find(formulas[position].identifier);
            found != byIdentifier.end()) {
            owned.entries[position].alternatives = appendRun(owned.positions, found->second);
        }
    }
    // An empty list counts as false, although all_of alone would be true for it: there is no first
    // formula to compare with.
    data_.onePlace = !formulas.empty() &&
                     std::all_of(formulas.begin(), formulas.end(), [&](const Formula& formula) {
                         return formula.subcategory.view() == formulas.front().subcategory.view() &&
                                formula.topic.view() == formulas.front().topic.view();
                     });
    // Taken only after the last element is added, since a growing vector may reallocate and leave
    // an earlier span dangling.
    data_.computing = owned.computing;
    data_.entries = owned.entries;
    data_.conditions = owned.conditions;
    data_.parts = owned.parts;
    data_.positions = owned.positions;
}

// `owned_` stays null, which is how `isConstant` tells the two kinds apart. Only the spans of
// `data` are copied, but the keys become strings again for the KeySlots.
FormulaIndex::FormulaIndex(const FormulaIndexData& data)
    : data_(data),
      keys_(std::make_shared<const KeySlots>(
          std::vector<std::string>(data.keys.begin(), data.keys.end()))) {}

// Defaulted here rather than in the header, where `Owned` is incomplete and unique_ptr could not
// destroy it.
FormulaIndex::FormulaIndex(FormulaIndex&&) noexcept = default;
FormulaIndex& FormulaIndex::operator=(FormulaIndex&&) noexcept = default;
FormulaIndex::~FormulaIndex() = default;

uint64_t FormulaIndex::keyPrint(std::string_view key) {
    // The length, capped at 255, fills the lowest byte and the key's bytes follow upwards: "ab"
    // gives 0x626102. The cap keeps a long key's length out of the bytes above.
    uint64_t print = std::min<size_t>(key.size(), 0xFF);
    for (size_t index = 0; index < std::min<size_t>(key.size(), 7); ++index) {
        // Going through unsigned char keeps a byte above 0x7F from being sign-extended over the
        // higher bytes.
        print |= uint64_t{static_cast<unsigned char>(key[index])} << (8 * (index + 1));
    }
    return print;
}

uint32_t FormulaIndex::slotOf(std::string_view key) const {
    const uint64_t print = keyPrint(key);
    for (size_t slot = 0; slot < data_.keyPrints.size(); ++slot) {
        // Below eight bytes the print holds the whole key, so equal prints suffice. Longer keys
        // also compare texts: "alphabet1" and "alphabet2" share their length and first seven
        // bytes.
        if (data_.keyPrints[slot] == print && (key.size() < 8 || data_.keys[slot] == key)) {
            return static_cast<uint32_t>(slot);
        }
    }
    return KeySlots::kNoSlot;
}

std::span<const uint32_t> FormulaIndex::computing(std::string_view searched) const {
    const uint32_t slot = slotOf(searched);
    return slot == KeySlots::kNoSlot ? std::span<const uint32_t>()
                                     : runOf(data_.positions, data_.computing[slot]);
}

bool FormulaIndex::conditionsHold(size_t position, const SlotValues& values) const {
    const FormulaIndexData::Entry& entry = data_.entries[position];
    if (entry.malformed) {
        return false;
    }
    for (const FormulaIndexData::SlotCondition& condition :
         runOf(data_.conditions, entry.conditions)) {
        // Summed from 0 in the order of the text, as a left side by key is.
        double sum = 0;
        bool known = true;
        for (const uint32_t slot : runOf(data_.parts, condition.parts)) {
            if (!values.isKnown(slot)) {
                // One unknown value leaves the condition undecided, so it is passed over and the
                // partial sum is not used.
                known = false;
                break;
            }
            sum += values.at(slot);
        }
        if (known && !passes(condition.comparison, sum, condition.bound)) {
            return false;
        }
    }
    return true;
}

bool operator==(const FormulaIndexData& left, const FormulaIndexData& right) {
    const auto sameEntry = [](const FormulaIndexData::Entry& one,
                              const FormulaIndexData::Entry& other) {
        return one.givenMask == other.givenMask && one.malformed == other.malformed &&
               sameRun(one.conditions, other.conditions) &&
               sameRun(one.alternatives, other.alternatives);
    };
    const auto sameCondition = [](const FormulaIndexData::SlotCondition& one,
                                  const FormulaIndexData::SlotCondition& other) {
        // Bounds are compared by their bits, so 0.0 and -0.0 differ while a NaN equals one with
        // the same bits.
        return sameRun(one.parts, other.parts) && one.comparison == other.comparison &&
               std::bit_cast<uint64_t>(one.bound) == std::bit_cast<uint64_t>(other.bound);
    };
    const auto equal = std::equal_to<>();
    return sameItems(left.keys, right.keys, equal) &&
           sameItems(left.keyPrints, right.keyPrints, equal) &&
           sameItems(left.computing, right.computing, sameRun) &&
           sameItems(left.entries, right.entries, sameEntry) &&
           sameItems(left.conditions, right.conditions, sameCondition) &&
           sameItems(left.parts, right.parts, equal) &&
           sameItems(left.positions, right.positions, equal) && left.onePlace == right.onePlace;
}

}  // namespace tavo
