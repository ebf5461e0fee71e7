#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// A length unit the user can pick.
struct Unit {
    std::string key;    // shown on the unit button and put in place of "m" when a key is asked for
    std::string latex;  // put in place of "m" in typeset unit texts
    std::string name;   // a key of the string tables
    double factor = 1;  // metres per unit; held, values are never converted
};

struct UnitFileSnapshot;

// Decodes a unit file strictly; throws detail::DecodeError.
std::vector<Unit> decodeUnits(std::string json);

// The length units of the picker and the unit the user picked. Symbol units are written with
// "m"; every unit text that is shown passes through `unitLabel`, so picking a unit relabels
// lengths without rescaling any number.
class TavoFormulaUnit {
  public:
    static TavoFormulaUnit& shared();
    // Unit files decoded beforehand, which the shared catalogue takes as the other constructor
    // does; to be set before its first use. None at first.
    static void useSnapshotsForShared(std::span<const UnitFileSnapshot> snapshots) {
        sharedSnapshots_ = snapshots;
    }

    // Loads "unitsOfLength"; on failure logs one line and starts with no units.
    TavoFormulaUnit() : TavoFormulaUnit(std::span<const UnitFileSnapshot>()) {}
    // The same, taking the snapshot of that name instead of parsing the file while the file
    // holds exactly the snapshot's text.
    explicit TavoFormulaUnit(std::span<const UnitFileSnapshot> snapshots);

    const std::string defaultUnitKey = "m";
    std::vector<Unit> units;
    std::optional<Unit> targetUnit;  // in memory only: every start begins with "m"

    // `text` with every whole-word "m" replaced by the target unit's key or LaTeX.
    std::string unitLabel(std::string_view text, bool useKey) const;

    // One picker row per unit: key, four spaces and a tab, localised name.
    std::vector<std::string> unitMenuEntries() const;

    // Position of the target unit (or of "m" while none is picked); absent when not listed.
    std::optional<std::size_t> selectedUnitIndex() const;

    // The key at a picker row; empty for a row that does not exist.
    std::string unitKey(std::size_t index) const;

    // Makes the first unit with `key` the target; an unknown key changes nothing.
    void selectUnit(std::string_view key);

  private:
    inline static std::span<const UnitFileSnapshot> sharedSnapshots_;
};

}  // namespace tavo
