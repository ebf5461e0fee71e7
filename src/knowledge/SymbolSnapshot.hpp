#pragma once

#include "knowledge/TavoFormulaSymbol.hpp"
#include "platform/FileIdentity.hpp"

#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace tavo {

// A symbol as plain constant data, its fields those of `Symbol`.
struct SymbolRecord {
    std::string_view category;
    std::string_view subcategory;
    std::string_view topic;
    std::string_view key;
    std::string_view latex;
    std::string_view name;
    std::string_view unit;
    bool hasRules = false;
    std::span<const std::pair<std::string_view, double>> rules;
};

// A symbol file decoded when the program was built, with the exact text it was decoded from;
// taken instead of the file only while the file holds that text (see heldSnapshot).
struct SymbolFileSnapshot {
    std::string_view name;    // the resource name, e.g. "s_arbitraryTriangle"
    std::string_view source;  // the file's bytes
    std::span<const SymbolRecord> symbols;
    // The identity of the file the source was read from, when the program was built, where it
    // was taken (see the snapshot writer); null where the snapshot has no table of identities.
    const std::optional<FileIdentity>* identity = nullptr;
};

// The symbols of a snapshot, as decodeSymbols gives them for its source text.
std::vector<Symbol> symbolsOf(const SymbolFileSnapshot& snapshot);

// The snapshots built into the program that links the generated table.
std::span<const SymbolFileSnapshot> builtInSymbolSnapshots();

}  // namespace tavo
