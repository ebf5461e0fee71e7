#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// Why a topic's formula or symbol file could not be used.
enum class FormulaError { configurationFailed };

std::string_view toString(FormulaError error);

// One figure of the knowledge base and the resource names of its two files.
struct TopicFiles {
    std::string_view topic;
    std::string_view formulaFile;
    std::string_view symbolFile;
};

// The topics in the knowledge base; topic texts are compared exactly, case included.
const std::vector<TopicFiles>& topicTable();

// The resource names for a topic text; empty for a topic that is not in the table.
std::string_view formulaFileName(std::string_view topic);
std::string_view symbolFileName(std::string_view topic);

// One quantity of a figure: how its key is typeset, what it is called, its unit written with
// the default length unit "m".
struct Symbol {
    std::string category;
    std::string subcategory;
    std::string topic;
    std::string key;
    std::string latex;
    std::string name;  // a key of the string tables
    std::string unit;
    std::optional<std::map<std::string, double>> rules;  // held, not consulted
};

struct SymbolFileSnapshot;

// Decodes a symbol file strictly; throws detail::DecodeError.
std::vector<Symbol> decodeSymbols(std::string json);

// The symbols of one topic at a time, loaded on demand from the topic's symbol file.
class TavoFormulaSymbol {
  public:
    static TavoFormulaSymbol& shared();

    std::vector<Symbol> symbols;
    std::optional<std::string> currentTopic;
    // How often `symbols` was loaded: a text written from the symbols holds while this stays.
    std::uint64_t loads = 0;

    // Replaces `symbols` with the topic's file. On failure one line goes to the diagnostic log
    // and the catalogue keeps what it had.
    void loadSymbols(std::string_view topic);

    // Symbol files decoded beforehand, each taken instead of parsing its file while the file
    // holds exactly the snapshot's text; none at first.
    void useSnapshots(std::span<const SymbolFileSnapshot> snapshots) { snapshots_ = snapshots; }

    // The first symbol with these three fields, loading the topic first unless it is the one
    // held; absent when no symbol matches.
    std::optional<Symbol> findSymbol(std::string_view subcategory, std::string_view topic,
                                     std::string_view key);
    // The same symbol without copying it: valid until the next load. The solver's steps look
    // symbols up several times per step.
    const Symbol* findSymbolRef(std::string_view subcategory, std::string_view topic,
                                std::string_view key);

    // Whether `symbols` already holds `topic`, so that a caller filtering `symbols` itself
    // needs no load.
    bool holds(std::string_view topic) const;

  private:
    std::span<const SymbolFileSnapshot> snapshots_;
};

}  // namespace tavo
