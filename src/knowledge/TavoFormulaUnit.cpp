/*
 * Loads the length units once, at construction, from a matching snapshot or else from the JSON
 * file, and then answers the picker's questions from that list. Rows, indexes and keys all follow
 * the order of the units vector. The picked unit is held as a separate copy, and labels are made
 * from it by text replacement alone.
 */
#include "knowledge/TavoFormulaUnit.hpp"

#include "core/LocalizedString.hpp"
#include "knowledge/HeldSnapshot.hpp"
#include "knowledge/JsonFields.hpp"
#include "knowledge/TavoFormulaSymbol.hpp"
#include "knowledge/UnitSnapshot.hpp"
#include "latex/TavoFormulaCalculation.hpp"
#include "platform/Log.hpp"
#include "platform/ResourceBundle.hpp"

#include <algorithm>
#include <utility>

namespace tavo {
namespace {

Unit decodeUnit(const detail::JsonValue& object) {
    Unit unit;
    unit.key = detail::requireString(object, "key");
    unit.latex = detail::requireString(object, "latex");
    unit.name = detail::requireString(object, "name");
    unit.factor = detail::requireNumber(object, "factor");
    return unit;
}

}  // namespace

std::vector<Unit> decodeUnits(std::string json) {
    return detail::decodeArray<Unit>(std::move(json), decodeUnit);
}

TavoFormulaUnit& TavoFormulaUnit::shared() {
    // Constructed at the first call with the snapshots set by then; setting them later has no
    // effect on this object.
    static TavoFormulaUnit catalogue(sharedSnapshots_);
    return catalogue;
}

TavoFormulaUnit::TavoFormulaUnit(std::span<const UnitFileSnapshot> snapshots) {
    constexpr std::string_view name = "unitsOfLength";
    const std::optional<std::filesystem::path> location =
        ResourceBundle::shared().path(name, "json");
    if (location) {
        if (const UnitFileSnapshot* snapshot = heldSnapshot(snapshots, name, *location)) {
            units = unitsOf(*snapshot);
            return;
        }
    }
    std::optional<std::string> content = location ? readFile(*location) : std::nullopt;
    // Returning here, or a rejected file below, leaves the list empty: the menu has no rows, no
    // index is selected and selectUnit finds nothing, so labels keep their "m".
    if (!content) {
        logLine("UNITS: {}: unitsOfLength.json is missing or unreadable",
                toString(FormulaError::configurationFailed));
        return;
    }
    try {
        units = decodeUnits(std::move(*content));
    } catch (const detail::DecodeError& error) {
        logLine("UNITS: unitsOfLength.json rejected: {}", error.what());
    }
}

std::string TavoFormulaUnit::unitLabel(std::string_view text, bool useKey) const {
    // With no unit picked, or "m" itself, the text is already right. Otherwise, with a target
    // whose key is "cm" and useKey set, "m" becomes "cm".
    if (!targetUnit || targetUnit->key == defaultUnitKey) {
        return std::string(text);
    }
    return TavoFormulaCalculation::replaceWholeWord(text, defaultUnitKey,
                                                    useKey ? targetUnit->key : targetUnit->latex);
}

std::vector<std::string> TavoFormulaUnit::unitMenuEntries() const {
    std::vector<std::string> entries;
    entries.reserve(units.size());
    for (const Unit& unit : units) {
        entries.push_back(unit.key + "    \t" + LocalizedString(unit.name));
    }
    return entries;
}

std::optional<std::size_t> TavoFormulaUnit::selectedUnitIndex() const {
    // Both choices are members, so the reference binds without a copy and stays valid through the
    // search.
    const std::string& key = targetUnit ? targetUnit->key : defaultUnitKey;
    const auto found = std::find_if(units.begin(), units.end(),
                                    [&key](const Unit& unit) { return unit.key == key; });
    if (found == units.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - units.begin());
}

std::string TavoFormulaUnit::unitKey(std::size_t index) const {
    // The bounds check also covers an empty list, where even row 0 gives an empty key.
    return index < units.size() ? units[index].key : std::string();
}

void TavoFormulaUnit::selectUnit(std::string_view key) {
    const auto found = std::find_if(units.begin(), units.end(),
                                    [key](const Unit& unit) { return unit.key == key; });
    if (found != units.end()) {
        targetUnit = *found;
    }
}

}  // namespace tavo
