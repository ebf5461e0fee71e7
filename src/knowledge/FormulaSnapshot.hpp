#pragma once

#include "knowledge/Formula.hpp"
#include "knowledge/FormulaIndex.hpp"
#include "platform/FileIdentity.hpp"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tavo {

// A parsed condition as plain constant data.
using ConditionRecord = Condition;

// A formula as plain constant data, its fields those of `Formula`; the conditions also as
// FormulaConditions parses them.
struct FormulaRecord {
    std::string_view category;
    std::string_view subcategory;
    std::string_view topic;
    std::string_view type;
    std::string_view imageName;
    std::string_view searched;
    std::span<const std::string_view> given;
    std::string_view latex;
    std::string_view identifier;
    bool hasConditions = false;
    FormulaConditions::Parts conditions;
    std::string_view description;
    std::optional<std::string_view> alternativeOf;
    std::optional<std::string_view> note;
    // The formula's compilations, as CompiledFormula::saved wrote them; empty for none.
    std::string_view compiledState;
    // Whether CompiledFormula::restored took compiledState for this formula's texts when the
    // program was built; a state not so checked is checked when it is first restored.
    bool compiledStateChecked = false;
};

// A formula file decoded when the program was built, with the exact text it was decoded from.
// The file on disk stays what counts: the decoded formulas stand in for it only while it holds
// that very text, which costs a comparison instead of a parse on every start.
struct FormulaFileSnapshot {
    std::string_view name;    // the resource name, e.g. "f_arbitraryTriangle"
    std::string_view source;  // the file's bytes
    std::span<const FormulaRecord> formulas;
    // The index of the formulas, as FormulaIndex builds it from them; null for none, and then
    // it is built at run time.
    const FormulaIndexData* index = nullptr;
    // The identity of the file the source was read from, when the program was built, where it
    // was taken (see the snapshot writer); null where the snapshot has no table of identities.
    const std::optional<FileIdentity>* identity = nullptr;
    // The formulas themselves, made from the records when the program was built and never
    // destroyed, which a catalogue takes in place: a start then writes no formula, and reads
    // only those a solve takes. Empty where the snapshot has none; formulasOf() then makes them
    // from the records.
    std::span<const Formula> built = {};
    // Their caches, kept apart from them: the only part of them that a run writes.
    std::span<FormulaCaches> builtCaches = {};
};

// The formulas of a snapshot, as decodeFormulas gives them for its source text: copies of the
// records' formulas, each with caches of its own.
std::vector<Formula> formulasOf(const FormulaFileSnapshot& snapshot);

// The snapshots built into the program that links the generated table; other programs have
// none and always parse.
std::span<const FormulaFileSnapshot> builtInFormulaSnapshots();

}  // namespace tavo
