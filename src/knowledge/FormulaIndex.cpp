#include "knowledge/FormulaIndex.hpp"

#include <algorithm>
#include <map>
#include <span>

namespace tavo {
namespace {

// The distinct keys that the formulas compute or are given: a file names a few keys many times,
// so each is compared with the few found so far rather than all sorted together.
std::vector<std::string> keysOf(const std::vector<Formula>& formulas) {
    std::vector<std::string> keys;
    const auto add = [&keys](const std::string& key) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.push_back(key);
        }
    };
    for (const Formula& formula : formulas) {
        add(formula.searched);
        std::for_each(formula.given.begin(), formula.given.end(), add);
    }
    return keys;
}

// Appends the slots of the keys of a left side, one key or several joined by "+"; returns how
// many.
uint32_t appendPartSlots(std::vector<uint32_t>& parts, const KeySlots& keys,
                         std::string_view leftSide) {
    uint32_t count = 0;
    eachLeftSideKey(leftSide, [&](std::string_view part) {
        parts.push_back(keys.slotOf(part));
        ++count;
        return true;
    });
    return count;
}

}  // namespace

FormulaIndex::FormulaIndex(const std::vector<Formula>& formulas)
    : keys_(std::make_shared<const KeySlots>(keysOf(formulas))),
      computing_(keys_->size()),
      entries_(formulas.size()) {
    std::map<std::string_view, std::vector<uint32_t>> byIdentifier;
    for (size_t position = 0; position < formulas.size(); ++position) {
        const Formula& formula = formulas[position];
        const auto index = static_cast<uint32_t>(position);
        Entry& entry = entries_[position];
        if (!formula.alternativeOf) {
            computing_[keys_->slotOf(formula.searched)].push_back(index);
        } else {
            byIdentifier[*formula.alternativeOf].push_back(index);
        }
        if (keys_->fitsMask()) {
            entry.givenMask = maskOf(formula.given);
        }
        entry.firstCondition = static_cast<uint32_t>(conditions_.size());
        if (formula.conditions) {
            entry.malformed = !formula.conditions->malformed().empty();
            for (const Condition& condition : formula.conditions->parsed()) {
                const auto firstPart = static_cast<uint32_t>(parts_.size());
                const uint32_t partCount = appendPartSlots(parts_, *keys_, condition.leftSide);
                conditions_.push_back(
                    {firstPart, partCount, condition.comparison, condition.bound});
            }
        }
        entry.conditionCount = static_cast<uint32_t>(conditions_.size()) - entry.firstCondition;
    }
    for (size_t position = 0; position < formulas.size(); ++position) {
        if (const auto found = byIdentifier.find(formulas[position].identifier);
            found != byIdentifier.end()) {
            entries_[position].alternatives = found->second;
        }
    }
}

const std::vector<uint32_t>& FormulaIndex::computing(std::string_view searched) const {
    static const std::vector<uint32_t> none;
    const uint32_t slot = keys_->slotOf(searched);
    return slot == KeySlots::kNoSlot ? none : computing_[slot];
}

bool FormulaIndex::conditionsHold(size_t position, const SlotValues& values) const {
    const Entry& entry = entries_[position];
    if (entry.malformed) {
        return false;
    }
    const auto conditions =
        std::span(conditions_).subspan(entry.firstCondition, entry.conditionCount);
    for (const SlotCondition& condition : conditions) {
        // Summed from 0 in the order of the text, as a left side by key is.
        double sum = 0;
        bool known = true;
        for (const uint32_t slot :
             std::span(parts_).subspan(condition.firstPart, condition.partCount)) {
            if (!values.isKnown(slot)) {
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

}  // namespace tavo
