/*
 * Keeps the calculation history and two single slots in memory and mirrors them to the settings
 * store. The constructor loads everything; later changes alter the in-memory value first and then
 * write it whole, so the list is stored as one array each time. Entries are told apart by their
 * summary text alone. When stored entries cannot be read, keepStoredHistory_ holds back the
 * sample's write until another change goes through persistCalculations.
 */
#include "history/CalcManager.hpp"

#include "core/TavoStringOutput.hpp"
#include "platform/Log.hpp"
#include "platform/Platform.hpp"

#include <algorithm>

namespace tavo {

CalcManager& CalcManager::shared() {
    static CalcManager manager(Platform::shared().settings());
    return manager;
}

// Loading the history can already write to the store and touch calculations_, which is fine here
// because all members are initialised before the constructor body runs.
CalcManager::CalcManager(SettingsStore& userDefaults) : userDefaults_(userDefaults) {
    calculations_ = loadCalculations();
    currentCalculation_ = loadSlot(currentCalculationKey);
    currentSelectedCalculation_ = loadSlot(currentSelectedCalculationKey);
}

std::optional<Calculation> CalcManager::loadSlot(const char* key) const {
    auto dictionary = userDefaults_.dictionaryValue(key);
    if (!dictionary) {
        // A key that was never stored is the normal case and stays silent; only a present value
        // that is no dictionary is logged.
        if (userDefaults_.contains(key)) {
            logLine("HISTORY: the stored {} cannot be read; it stays stored until it changes",
                    key);
        }
        return std::nullopt;
    }
    return Calculation::fromDictionary(*dictionary);
}

void CalcManager::persistSlot(const char* key, const std::optional<Calculation>& calculation) {
    if (calculation) {
        userDefaults_.setValue(key, calculation->propertyDictionary());
    } else {
        userDefaults_.removeValue(key);
    }
}

void CalcManager::setCurrentCalculation(std::optional<Calculation> calculation) {
    currentCalculation_ = std::move(calculation);
    // Writes from the member, since the argument has been moved from.
    persistSlot(currentCalculationKey, currentCalculation_);
}

void CalcManager::setCurrentSelectedCalculation(std::optional<Calculation> calculation) {
    currentSelectedCalculation_ = std::move(calculation);
    persistSlot(currentSelectedCalculationKey, currentSelectedCalculation_);
}

void CalcManager::persistCalculations() {
    // The write below replaces the whole stored value, including entries that could not be read,
    // so there is nothing left to hold back for.
    keepStoredHistory_ = false;
    PropertyArray stored;
    stored.reserve(calculations_.size());
    for (const auto& calculation : calculations_) {
        stored.emplace_back(calculation.propertyDictionary());
    }
    userDefaults_.setValue(calculationsKey, std::move(stored));
}

// Compares the summary exactly. Two calculations with different inputs or steps but the same
// summary count as one.
std::vector<Calculation>::iterator CalcManager::findDuplicate(const Calculation& calculation) {
    return std::find_if(
        calculations_.begin(), calculations_.end(),
        [&](const Calculation& entry) { return entry._latexString == calculation._latexString; });
}

// With the history [B, A], adding A gives [A, B] when replacing; otherwise the list stays [B, A]
// and nothing is written.
void CalcManager::addCalculation(Calculation calculation, bool replaceDuplicate) {
    auto duplicate = findDuplicate(calculation);
    if (duplicate != calculations_.end()) {
        if (!replaceDuplicate) {
            return;
        }
        // One write for the move to the top: the entry is never missing from the stored list.
        calculations_.erase(duplicate);
    }
    calculations_.insert(calculations_.begin(), std::move(calculation));
    persistCalculations();
}

void CalcManager::removeCalculation(std::size_t index) {
    if (index >= calculations_.size()) {
        logLine("HISTORY: no entry {} to remove", index);
        return;
    }
    calculations_.erase(calculations_.begin() + static_cast<std::ptrdiff_t>(index));
    persistCalculations();
}

// With [A, B, C], moving 0 to 2 first leaves [B, C] and then inserts at the end, giving [B, C, A].
void CalcManager::moveCalculation(std::size_t from, std::size_t to) {
    // After the removal the list is one shorter, so both positions lie below the old size.
    if (from >= calculations_.size() || to >= calculations_.size()) {
        logLine("HISTORY: cannot move entry {} to {}", from, to);
        return;
    }
    // Taken out before the erase, which destroys that element and shifts the later ones.
    Calculation moved = std::move(calculations_[from]);
    calculations_.erase(calculations_.begin() + static_cast<std::ptrdiff_t>(from));
    calculations_.insert(calculations_.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
    persistCalculations();
}

void CalcManager::clearCalculations() {
    userDefaults_.removeValue(calculationsKey);
    calculations_.clear();
    // Stores an empty array, so the key exists again after clearing.
    persistCalculations();
}

// Returns the entries instead of assigning them; the constructor puts them in calculations_. The
// call has side effects all the same: it may write an empty array or set keepStoredHistory_.
std::vector<Calculation> CalcManager::loadCalculations() {
    std::vector<Calculation> loaded;
    auto stored = userDefaults_.arrayItems(calculationsKey);
    if (!stored && userDefaults_.contains(calculationsKey)) {
        // Damaged or written by another version: kept as it is, so that nothing is lost
        // before the user changes the history.
        logLine("HISTORY: the stored history cannot be read; it stays stored until the history "
                "changes");
        keepStoredHistory_ = true;
        return loaded;
    }
    if (!stored || stored->empty()) {
        userDefaults_.removeValue(calculationsKey);
        calculations_.clear();
        persistCalculations();
        return loaded;
    }
    loaded.reserve(stored->size());
    for (std::size_t position = 0; position < stored->size(); ++position) {
        const auto& item = (*stored)[position];
        // An absent item and an item that is not a dictionary are handled alike. If entry 1 of
        // three is unreadable, entries 0 and 2 load in their order.
        const PropertyDictionary* dictionary = item ? item->asDictionary() : nullptr;
        if (dictionary == nullptr) {
            logLine("HISTORY: stored entry {} cannot be read and is left out", position);
            keepStoredHistory_ = true;
            continue;
        }
        loaded.push_back(Calculation::fromDictionary(*dictionary));
    }
    return loaded;
}

void CalcManager::checkHistoryVersion() {
    // A missing version counts as 0. As the current version is also 0, such a history is kept.
    std::int64_t version = userDefaults_.integerValue(historyVersionKey).value_or(0);
    if (version >= historyFormatVersion) {
        return;
    }
    userDefaults_.removeValue(calculationsKey);
    calculations_.clear();
    persistCalculations();
    // Recorded after the emptying, so if the process stops in between, the next check empties the
    // history again.
    userDefaults_.setValue(historyVersionKey, historyFormatVersion);
}

void CalcManager::addSampleCalculation() {
    Calculation sample;
    // Calculation::fromDictionary normalises summaries on loading, so the sample needs the same
    // form to be recognised as a duplicate.
    sample._latexString = TavoStringOutput::normalizeLatex("a = 5, b = 8, c = 7");
    sample.inputParameters = {{"a", "5"}, {"b", "8"}, {"c", "7"}};
    sample.setupParameter = {{"appKey", "AT"}};
    // addCalculation would write the list and lose the unreadable entries, so the insertion is
    // done here with the same duplicate rule.
    if (keepStoredHistory_) {
        // Shown, but written only with the user's next change, which drops what cannot be read.
        if (findDuplicate(sample) == calculations_.end()) {
            calculations_.insert(calculations_.begin(), std::move(sample));
        }
        return;
    }
    // An existing sample keeps its place in the list instead of moving to the top.
    addCalculation(std::move(sample), false);
}

}  // namespace tavo
