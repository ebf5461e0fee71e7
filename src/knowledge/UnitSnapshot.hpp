#pragma once

#include "knowledge/TavoFormulaUnit.hpp"
#include "platform/FileIdentity.hpp"

#include <span>
#include <string_view>
#include <vector>

namespace tavo {

// A unit as plain constant data, its fields those of `Unit`.
struct UnitRecord {
    std::string_view key;
    std::string_view latex;
    std::string_view name;
    double factor = 1;
};

// A unit file decoded when the program was built, with the exact text it was decoded from;
// taken instead of the file only while the file holds that text (see heldSnapshot).
struct UnitFileSnapshot {
    std::string_view name;    // the resource name, "unitsOfLength"
    std::string_view source;  // the file's bytes
    std::span<const UnitRecord> units;
    // The identity of the file the source was read from, when the program was built, where it
    // was taken (see the snapshot writer); null where the snapshot has no table of identities.
    const std::optional<FileIdentity>* identity = nullptr;
};

// The units of a snapshot, as decodeUnits gives them for its source text.
std::vector<Unit> unitsOf(const UnitFileSnapshot& snapshot);

// The snapshots built into the program that links the generated table.
std::span<const UnitFileSnapshot> builtInUnitSnapshots();

}  // namespace tavo
