#pragma once

#include "history/Calculation.hpp"
#include "platform/SettingsStore.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace tavo {

// The history of solved calculations, newest first, and the two "current" slots of the input
// screen. Every change is written through to the settings store before it returns.
class CalcManager {
  public:
    // Settings keys.
    static constexpr const char* calculationsKey = "Calculations";
    static constexpr const char* currentCalculationKey = "CurrentCalculation";
    static constexpr const char* currentSelectedCalculationKey = "CurrentSelectedCalculation";
    static constexpr const char* historyVersionKey = "lastHistoryDataBaseVersion";

    // The format version of the stored history.
    static constexpr std::int64_t historyFormatVersion = 0;

    // The process's history over the platform's settings store, created on first use.
    static CalcManager& shared();

    // Loads the history and both slots from `userDefaults`.
    explicit CalcManager(SettingsStore& userDefaults);

    const std::vector<Calculation>& calculations() const { return calculations_; }
    const std::optional<Calculation>& currentCalculation() const { return currentCalculation_; }
    const std::optional<Calculation>& currentSelectedCalculation() const {
        return currentSelectedCalculation_;
    }

    // Assigning none removes the slot's key. A stored slot that cannot be read reads as none
    // and stays stored until the slot is assigned.
    void setCurrentCalculation(std::optional<Calculation> calculation);
    void setCurrentSelectedCalculation(std::optional<Calculation> calculation);

    // Puts the calculation on top. An entry with the same summary is replaced when
    // `replaceDuplicate`, otherwise its presence leaves the history unchanged.
    void addCalculation(Calculation calculation, bool replaceDuplicate);
    // An index outside the list changes nothing.
    void removeCalculation(std::size_t index);
    // `to` is a position in the list after the removal; indices outside change nothing.
    void moveCalculation(std::size_t from, std::size_t to);
    void clearCalculations();

    // The stored history, entry by entry: an entry that cannot be read is left out and logged,
    // and then the stored value stays as it is until the history changes. A missing or empty
    // value is replaced by an empty array.
    std::vector<Calculation> loadCalculations();
    // Empties a history stored by an older format and records the current version.
    void checkHistoryVersion();
    // Adds the sample "a = 5, b = 8, c = 7" unless an entry with its summary exists.
    void addSampleCalculation();

    void persistCalculations();

  private:
    std::optional<Calculation> loadSlot(const char* key) const;
    std::vector<Calculation>::iterator findDuplicate(const Calculation& calculation);
    void persistSlot(const char* key, const std::optional<Calculation>& calculation);

    SettingsStore& userDefaults_;
    std::vector<Calculation> calculations_;
    std::optional<Calculation> currentCalculation_;
    std::optional<Calculation> currentSelectedCalculation_;
    // The stored history holds entries that could not be read; no write until the user
    // changes the history.
    bool keepStoredHistory_ = false;
};

}  // namespace tavo
