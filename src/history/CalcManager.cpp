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

CalcManager::CalcManager(SettingsStore& userDefaults) : userDefaults_(userDefaults) {
    calculations_ = loadCalculations();
    currentCalculation_ = loadSlot(currentCalculationKey);
    currentSelectedCalculation_ = loadSlot(currentSelectedCalculationKey);
}

std::optional<Calculation> CalcManager::loadSlot(const char* key) const {
    auto dictionary = userDefaults_.dictionaryValue(key);
    if (!dictionary) {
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
    persistSlot(currentCalculationKey, currentCalculation_);
}

void CalcManager::setCurrentSelectedCalculation(std::optional<Calculation> calculation) {
    currentSelectedCalculation_ = std::move(calculation);
    persistSlot(currentSelectedCalculationKey, currentSelectedCalculation_);
}

void CalcManager::persistCalculations() {
    PropertyArray stored;
    stored.reserve(calculations_.size());
    for (const auto& calculation : calculations_) {
        stored.emplace_back(calculation.propertyDictionary());
    }
    userDefaults_.setValue(calculationsKey, std::move(stored));
}

void CalcManager::addCalculation(Calculation calculation, bool replaceDuplicate) {
    auto duplicate = std::find_if(
        calculations_.begin(), calculations_.end(),
        [&](const Calculation& entry) { return entry._latexString == calculation._latexString; });
    if (duplicate != calculations_.end()) {
        if (!replaceDuplicate) {
            return;
        }
        calculations_.erase(duplicate);
        persistCalculations();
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

void CalcManager::moveCalculation(std::size_t from, std::size_t to) {
    // After the removal the list is one shorter, so both positions lie below the old size.
    if (from >= calculations_.size() || to >= calculations_.size()) {
        logLine("HISTORY: cannot move entry {} to {}", from, to);
        return;
    }
    Calculation moved = std::move(calculations_[from]);
    calculations_.erase(calculations_.begin() + static_cast<std::ptrdiff_t>(from));
    calculations_.insert(calculations_.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
    persistCalculations();
}

void CalcManager::clearCalculations() {
    userDefaults_.removeValue(calculationsKey);
    calculations_.clear();
    persistCalculations();
}

std::vector<Calculation> CalcManager::loadCalculations() {
    std::vector<Calculation> loaded;
    auto stored = userDefaults_.arrayValue(calculationsKey);
    // A history with any item that is not a dictionary counts as no history at all.
    bool wellShaped = stored && std::all_of(stored->begin(), stored->end(), [](const auto& item) {
                          return item.asDictionary() != nullptr;
                      });
    if (!wellShaped || stored->empty()) {
        if (stored && !wellShaped) {
            logLine("HISTORY: the stored history is not a list of entries; starting empty");
        }
        userDefaults_.removeValue(calculationsKey);
        calculations_.clear();
        persistCalculations();
        return loaded;
    }
    loaded.reserve(stored->size());
    for (const auto& item : *stored) {
        loaded.push_back(Calculation::fromDictionary(*item.asDictionary()));
    }
    return loaded;
}

void CalcManager::checkHistoryVersion() {
    std::int64_t version = userDefaults_.integerValue(historyVersionKey).value_or(0);
    if (version >= historyFormatVersion) {
        return;
    }
    userDefaults_.removeValue(calculationsKey);
    calculations_.clear();
    persistCalculations();
    userDefaults_.setValue(historyVersionKey, historyFormatVersion);
}

void CalcManager::addSampleCalculation() {
    Calculation sample;
    sample._latexString = TavoStringOutput::normalizeLatex("a = 5, b = 8, c = 7");
    sample.inputParameters = {{"a", "5"}, {"b", "8"}, {"c", "7"}};
    sample.setupParameter = {{"appKey", "AT"}};
    addCalculation(std::move(sample), false);
}

}  // namespace tavo
