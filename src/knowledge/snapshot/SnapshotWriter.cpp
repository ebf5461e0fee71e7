// Writes the C++ table of data file snapshots that `tavo` is linked with: each file given is
// decoded by the program's own loader, and what it decodes to is written out as constant data
// next to the file's bytes. A file the loader rejects gets no snapshot, so the program reads and
// rejects it at run time as it would without one. The formulas of a topic with a solver are
// written with the compilations that calculations of it made (see CompilationCorpus.hpp), so
// that their first evaluations at run time replay instead of going to the text.
//   tavo_snapshot_writer OUTPUT.cpp NAME=FILE...
// NAME is the resource name: "s_..." for a symbol file, "strings/LANGUAGE" for a string table,
// "unitsOf..." for a unit file, any other for a formula file.

#include "CompilationCorpus.hpp"

#include "core/StringTableSnapshot.hpp"
#include "knowledge/TavoFormula.hpp"
#include "knowledge/TavoFormulaSymbol.hpp"
#include "knowledge/TavoFormulaUnit.hpp"
#include "latex/CompiledFormula.hpp"
#include "platform/FileIdentity.hpp"
#include "platform/ResourceBundle.hpp"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// `bytes` as a C++ string view expression; every byte outside plain printable ASCII as a
// three-digit octal escape, which can never run on into the next character.
std::string literal(std::string_view bytes) {
    std::string out = "std::string_view{\"";
    std::size_t column = 0;
    for (const char character : bytes) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\' && byte != '?') {
            out += character;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\%03o", byte);
            out += escaped;
        }
        // Long texts in lines of about a hundred characters, joined by the compiler.
        if (++column == 100) {
            out += "\"\n\"";
            column = 0;
        }
    }
    return out + "\", " + std::to_string(bytes.size()) + "}";
}

// `bytes` as the initialiser of a char array: one string literal that long would exceed what a
// compiler must accept (65,536 characters), and a strict one says so.
std::string charArray(std::string_view bytes) {
    std::string out = "{";
    std::size_t column = 0;
    for (const char character : bytes) {
        const auto byte = static_cast<unsigned char>(character);
        char element[8];
        if (byte >= 0x20 && byte < 0x7F && byte != '\'' && byte != '\\') {
            std::snprintf(element, sizeof element, "'%c',", byte);
        } else {
            std::snprintf(element, sizeof element, "'\\%03o',", byte);
        }
        out += element;
        if (++column == 20) {
            out += "\n";
            column = 0;
        }
    }
    return out + "}";
}

std::string optionalLiteral(const std::optional<tavo::FormulaText>& text) {
    return text ? literal(*text) : "std::nullopt";
}

// Appends `texts` to the shared list of texts and returns the span over them.
template <typename Texts>
std::string listSpan(const Texts& texts, std::ostringstream& lists, std::size_t& listSize) {
    const std::string span = "std::span<const std::string_view>(lists + " +
                             std::to_string(listSize) + ", " + std::to_string(texts.size()) + ")";
    for (const std::string_view text : texts) {
        lists << "    " << literal(text) << ",\n";
    }
    listSize += texts.size();
    return span;
}

// Appends a formula's compiled state to the one array of them all, which keeps what a start
// reads of them on a few pages, and returns the view of it with the mark that it was checked.
// The state is checked here as a restore from unknown bytes checks it, once for every start of
// the program; a state that fails (which would be a fault of the saving) is left out.
std::string stateView(const tavo::Formula& formula, std::string& states) {
    const std::string state = formula.caches->compiled.saved();
    const tavo::CompiledFormula::Texts texts{formula.type, formula.given, formula.latex};
    if (state.empty() || !tavo::CompiledFormula::restored(texts, state)) {
        return "std::string_view{}, false";
    }
    const std::string view = "std::string_view(compiledStates + " + std::to_string(states.size()) +
                             ", " + std::to_string(state.size()) + "), true";
    states += state;
    return view;
}

// Appends a formula's parsed conditions to the shared list of them and returns the span over
// them; each bound by its bits, which a decimal text might not give back exactly.
std::string conditionSpan(std::span<const tavo::Condition> conditions,
                          std::ostringstream& list, std::size_t& listSize) {
    const std::string span = "std::span<const ConditionRecord>(parsedConditions + " +
                             std::to_string(listSize) + ", " + std::to_string(conditions.size()) +
                             ")";
    for (const tavo::Condition& condition : conditions) {
        list << "    {" << literal(condition.leftSide) << ", RuleKey::"
             << tavo::rawValue(condition.comparison) << ", std::bit_cast<double>(uint64_t{"
             << std::bit_cast<uint64_t>(condition.bound) << "u})},\n";
    }
    listSize += conditions.size();
    return span;
}

// `value` as a constant expression of its very bits.
std::string exactDouble(double value) {
    return "std::bit_cast<double>(uint64_t{" + std::to_string(std::bit_cast<uint64_t>(value)) +
           "u})";
}

// `items` as a constant array named `name` of `type`, with an empty element at the end so that
// it is never empty, and the span over the items as the expression to refer to them.
std::string constantArray(std::ostringstream& out, std::string_view type, const std::string& name,
                          const std::vector<std::string>& items) {
    out << "constexpr " << type << " " << name << "[] = {\n";
    for (const std::string& item : items) {
        out << "    " << item << ",\n";
    }
    out << "    " << type << "{},\n};\n\n";
    return "std::span<const " + std::string(type) + ">(" + name + ").first(" +
           std::to_string(items.size()) + ")";
}

template <typename Items, typename Write>
std::vector<std::string> written(const Items& items, Write write) {
    std::vector<std::string> texts;
    for (const auto& item : items) {
        texts.push_back(write(item));
    }
    return texts;
}

std::string runText(tavo::FormulaIndexData::Run run) {
    return "{" + std::to_string(run.first) + "u, " + std::to_string(run.count) + "u}";
}

// The index FormulaIndex builds from a file's formulas, as constant arrays and the
// FormulaIndexData named `name` over them, so that a start takes it instead of building it.
std::string indexSource(const tavo::FormulaIndexData& index, const std::string& name) {
    using Data = tavo::FormulaIndexData;
    std::ostringstream out;
    const auto number = [](auto value) { return std::to_string(value) + "u"; };
    const std::string keys =
        constantArray(out, "std::string_view", name + "Keys", written(index.keys, literal));
    const std::string prints =
        constantArray(out, "uint64_t", name + "KeyPrints", written(index.keyPrints, number));
    const std::string computing = constantArray(out, "FormulaIndexData::Run", name + "Computing",
                                                written(index.computing, runText));
    const std::string entries = constantArray(
        out, "FormulaIndexData::Entry", name + "Entries",
        written(index.entries, [&](const Data::Entry& entry) {
            return "{" + number(entry.givenMask) + ", " + (entry.malformed ? "true" : "false") +
                   ", " + runText(entry.conditions) + ", " + runText(entry.alternatives) + "}";
        }));
    const std::string conditions =
        constantArray(out, "FormulaIndexData::SlotCondition", name + "Conditions",
                      written(index.conditions, [](const Data::SlotCondition& condition) {
                          return "{" + runText(condition.parts) +
                                 ", RuleKey::" + std::string(tavo::rawValue(condition.comparison)) +
                                 ", " + exactDouble(condition.bound) + "}";
                      }));
    const std::string parts =
        constantArray(out, "uint32_t", name + "Parts", written(index.parts, number));
    const std::string positions =
        constantArray(out, "uint32_t", name + "Positions", written(index.positions, number));
    out << "constexpr FormulaIndexData " << name << " = {\n    " << keys << ",\n    " << prints
        << ",\n    " << computing << ",\n    " << entries << ",\n    " << conditions << ",\n    "
        << parts << ",\n    " << positions << ",\n    " << (index.onePlace ? "true" : "false")
        << "};\n\n";
    return out.str();
}

struct DecodedFile {
    std::string name;
    std::string source;
    std::vector<tavo::Formula> formulas;
    std::size_t identity;  // its index in the identities of the files
};

struct DecodedSymbolFile {
    std::string name;
    std::string source;
    std::vector<tavo::Symbol> symbols;
    std::size_t identity;  // its index in the identities of the files
};

struct DecodedUnitFile {
    std::string name;
    std::string source;
    std::vector<tavo::Unit> units;
    std::size_t identity;  // its index in the identities of the files
};

struct DecodedStringTable {
    std::string name;
    std::string source;
    std::map<std::string, std::string, std::less<>> entries;
    std::size_t identity;  // its index in the identities of the files
};

// Where a snapshot finds the identity of its file: in the table of identities, which the writer
// puts in a file of its own, so that the large file of snapshots reads the same in every build
// of the same data files and a compiler's cache takes it from an earlier build.
template <typename Decoded>
std::string identityOf(const Decoded& decoded) {
    return "&builtInFileIdentities[" + std::to_string(decoded.identity) + "]";
}

// The table has room for one identity at least, so that it is never an array of none.
std::string identitiesDeclaration(std::size_t count) {
    return "extern const std::optional<FileIdentity> builtInFileIdentities[" +
           std::to_string(std::max<std::size_t>(count, 1)) + "];\n";
}

// The table of the files' identities, in the order of the files on the command line.
std::string identitiesSource(const std::vector<std::optional<tavo::FileIdentity>>& identities) {
    std::ostringstream out;
    out << "// Generated at build time by tavo_snapshot_writer: the identities of the data files\n"
           "// it read; not to be edited.\n"
           "#include \"platform/FileIdentity.hpp\"\n\n"
           "#include <optional>\n\n"
           "namespace tavo {\n\n"
        << identitiesDeclaration(identities.size())
        << "const std::optional<FileIdentity> builtInFileIdentities[] = {\n";
    for (const std::optional<tavo::FileIdentity>& identity : identities) {
        if (identity) {
            out << "    FileIdentity{" << identity->device << "u, " << identity->inode << "u, "
                << identity->size << "u, " << identity->modifiedNanoseconds << ", "
                << identity->changedNanoseconds << "},\n";
        } else {
            out << "    std::nullopt,\n";
        }
    }
    if (identities.empty()) {
        out << "    std::nullopt,\n";
    }
    out << "};\n\n}  // namespace tavo\n";
    return out.str();
}

// The unit files' snapshots, each array ending in an empty element so that none is ever empty.
std::string unitsSource(const std::vector<DecodedUnitFile>& unitFiles) {
    std::ostringstream out;
    std::ostringstream snapshots;
    for (std::size_t file = 0; file < unitFiles.size(); ++file) {
        out << "constexpr UnitRecord units" << file << "[] = {\n";
        for (const tavo::Unit& unit : unitFiles[file].units) {
            out << "  {" << literal(unit.key) << ", " << literal(unit.latex) << ", "
                << literal(unit.name) << ", " << exactDouble(unit.factor) << "},\n";
        }
        out << "  UnitRecord{},\n};\n\nconstexpr char unitSource" << file
            << "[] = " << charArray(unitFiles[file].source) << ";\n\n";
        snapshots << "    {" << literal(unitFiles[file].name) << ", std::string_view(unitSource"
                  << file << ", sizeof unitSource" << file
                  << "), std::span<const UnitRecord>(units" << file << ").first("
                  << unitFiles[file].units.size() << "), " << identityOf(unitFiles[file])
                  << "},\n";
    }
    std::ostringstream whole;
    whole << "namespace tavo {\nnamespace {\n\n"
          << out.str() << "constexpr UnitFileSnapshot unitSnapshots[] = {\n"
          << snapshots.str() << "    {std::string_view{}, std::string_view{}, {}},\n};\n\n"
          << "}  // namespace\n\n"
          << "std::span<const UnitFileSnapshot> builtInUnitSnapshots() {\n"
          << "    return std::span<const UnitFileSnapshot>(unitSnapshots).first("
          << unitFiles.size() << ");\n}\n\n}  // namespace tavo\n";
    return whole.str();
}

// The symbol files' and string tables' snapshots, each array ending in an empty element so that
// none is ever empty.
std::string tablesSource(const std::vector<DecodedSymbolFile>& symbolFiles,
                         const std::vector<DecodedStringTable>& stringTables) {
    std::ostringstream out;
    std::ostringstream rules;
    std::size_t ruleCount = 0;
    std::ostringstream symbolRecords;
    std::ostringstream symbolSnapshots;
    for (std::size_t file = 0; file < symbolFiles.size(); ++file) {
        symbolRecords << "constexpr SymbolRecord symbols" << file << "[] = {\n";
        for (const tavo::Symbol& symbol : symbolFiles[file].symbols) {
            const std::size_t size = symbol.rules ? symbol.rules->size() : 0;
            symbolRecords << "  {" << literal(symbol.category) << ", " << literal(symbol.subcategory)
                          << ", " << literal(symbol.topic) << ", " << literal(symbol.key) << ", "
                          << literal(symbol.latex) << ", " << literal(symbol.name) << ", "
                          << literal(symbol.unit) << ", " << (symbol.rules ? "true" : "false")
                          << ", std::span<const Rule>(symbolRules + " << ruleCount << ", " << size
                          << ")},\n";
            for (const auto& [key, value] : symbol.rules ? *symbol.rules
                                                         : std::map<std::string, double>{}) {
                rules << "    Rule{" << literal(key) << ", " << exactDouble(value) << "},\n";
            }
            ruleCount += size;
        }
        symbolRecords << "  SymbolRecord{},\n};\n\nconstexpr char symbolSource" << file
                      << "[] = " << charArray(symbolFiles[file].source) << ";\n\n";
        symbolSnapshots << "    {" << literal(symbolFiles[file].name)
                        << ", std::string_view(symbolSource" << file << ", sizeof symbolSource"
                        << file << "), std::span<const SymbolRecord>(symbols" << file
                        << ").first(" << symbolFiles[file].symbols.size() << "), "
                        << identityOf(symbolFiles[file]) << "},\n";
    }
    std::ostringstream entries;
    std::size_t entryCount = 0;
    std::ostringstream tableSnapshots;
    for (std::size_t table = 0; table < stringTables.size(); ++table) {
        for (const auto& [key, text] : stringTables[table].entries) {
            entries << "    Entry{" << literal(key) << ", " << literal(text) << "},\n";
        }
        out << "constexpr char tableSource" << table
            << "[] = " << charArray(stringTables[table].source) << ";\n\n";
        tableSnapshots << "    {" << literal(stringTables[table].name)
                       << ", std::string_view(tableSource" << table << ", sizeof tableSource"
                       << table << "), std::span<const Entry>(tableEntries + " << entryCount
                       << ", " << stringTables[table].entries.size() << "), "
                       << identityOf(stringTables[table]) << "},\n";
        entryCount += stringTables[table].entries.size();
    }
    std::ostringstream whole;
    whole << "namespace tavo {\nnamespace {\n\n"
          << "using Rule = std::pair<std::string_view, double>;\n"
          << "using Entry = std::pair<std::string_view, std::string_view>;\n\n"
          << "// Every symbol's rules, one after the other.\n"
          << "constexpr Rule symbolRules[] = {\n" << rules.str() << "    Rule{},\n};\n\n"
          << symbolRecords.str() << "constexpr SymbolFileSnapshot symbolSnapshots[] = {\n"
          << symbolSnapshots.str() << "    {std::string_view{}, std::string_view{}, {}},\n};\n\n"
          << "// Every string table's entries in key order, one table after the other.\n"
          << "constexpr Entry tableEntries[] = {\n" << entries.str() << "    Entry{},\n};\n\n"
          << out.str() << "constexpr StringTableSnapshot tableSnapshots[] = {\n"
          << tableSnapshots.str() << "    {std::string_view{}, std::string_view{}, {}},\n};\n\n"
          << "}  // namespace\n\n"
          << "std::span<const SymbolFileSnapshot> builtInSymbolSnapshots() {\n"
          << "    return std::span<const SymbolFileSnapshot>(symbolSnapshots).first("
          << symbolFiles.size() << ");\n}\n\n"
          << "std::span<const StringTableSnapshot> builtInStringTableSnapshots() {\n"
          << "    return std::span<const StringTableSnapshot>(tableSnapshots).first("
          << stringTables.size() << ");\n}\n\n}  // namespace tavo\n";
    return whole.str();
}

// The formulas of file `file`, made from its records while the program is compiled: each one
// set field by field in its place, since a formula cannot be moved then, in a holder that is
// never destroyed.
std::string builtFormulasSource(const std::vector<tavo::Formula>& formulas, std::size_t file) {
    const std::string holder = "BuiltFormulas" + std::to_string(file);
    std::ostringstream out;
    // Their caches apart, so that the formulas are only read and a run writes these pages alone.
    const std::string cachesHolder = "BuiltCaches" + std::to_string(file);
    out << "union " << cachesHolder << " {\n    constexpr " << cachesHolder
        << "()\n        : caches{\n";
    for (std::size_t index = 0; index < formulas.size(); ++index) {
        const std::string record =
            "formulas" + std::to_string(file) + "[" + std::to_string(index) + "]";
        out << "              {{" << record << ".compiledState, " << record
            << ".compiledStateChecked ? " << record << ".latex : std::string_view()}, {}},\n";
    }
    out << "          } {}\n    ~" << cachesHolder << "() {}\n\n    FormulaCaches caches["
        << formulas.size() << "];\n};\n\nconstinit " << cachesHolder << " builtCaches" << file
        << ";\n\n";
    out << "union " << holder << " {\n    constexpr " << holder << "()\n        : formulas{\n";
    for (std::size_t index = 0; index < formulas.size(); ++index) {
        const tavo::Formula& formula = formulas[index];
        const std::string record =
            "formulas" + std::to_string(file) + "[" + std::to_string(index) + "]";
        const auto text = [&record](std::string_view field) {
            return "{FormulaText::ConstantTag{}, " + record + "." + std::string(field) + "}";
        };
        const auto optionalText = [&record](std::string_view field) {
            return "std::optional<FormulaText>(std::in_place, FormulaText::ConstantTag{}, *" +
                   record + "." + std::string(field) + ")";
        };
        out << "              {.category = " << text("category")
            << ", .subcategory = " << text("subcategory") << ", .topic = " << text("topic")
            << ", .type = " << text("type") << ", .imageName = " << text("imageName")
            << ", .searched = " << text("searched") << ", .given = {FormulaKeys::ConstantTag{}, "
            << record << ".given}, .latex = " << text("latex")
            << ", .identifier = " << text("identifier");
        if (formula.conditions) {
            out << ", .conditions = std::optional<FormulaConditions>(std::in_place, "
                   "FormulaConditions::ConstantTag{}, "
                << record << ".conditions)";
        } else {
            out << ", .conditions = std::nullopt";
        }
        out << ", .description = " << text("description");
        out << ", .alternativeOf = "
            << (formula.alternativeOf ? optionalText("alternativeOf") : "std::nullopt")
            << ", .note = " << (formula.note ? optionalText("note") : "std::nullopt");
        out << ", .caches = FormulaCachesRef(builtCaches" << file << ".caches[" << index
            << "])},\n";
    }
    out << "          } {}\n    ~" << holder << "() {}\n\n    Formula formulas[" << formulas.size()
        << "];\n};\n\nconstinit " << holder << " builtFormulas" << file << ";\n\n";
    return out.str();
}

std::string snapshotSource(const std::vector<DecodedFile>& files, std::size_t identityCount) {
    std::ostringstream lists;
    std::ostringstream records;
    std::ostringstream snapshots;
    std::size_t listSize = 0;
    std::ostringstream conditionList;
    std::size_t conditionListSize = 0;
    std::string states;
    std::ostringstream indexes;
    for (std::size_t file = 0; file < files.size(); ++file) {
        const std::string indexName = "index" + std::to_string(file);
        indexes << indexSource(tavo::FormulaIndex(files[file].formulas).data(), indexName);
        records << "constexpr FormulaRecord formulas" << file << "[] = {\n";
        for (const tavo::Formula& formula : files[file].formulas) {
            const std::optional<tavo::FormulaConditions>& decided = formula.conditions;
            const auto conditions = decided ? decided->texts() : std::span<const std::string_view>{};
            const auto malformed =
                decided ? decided->malformed() : std::span<const std::string_view>{};
            const auto parsed = decided ? decided->parsed() : std::span<const tavo::Condition>{};
            records << "  {" << literal(formula.category) << ", " << literal(formula.subcategory)
                    << ", " << literal(formula.topic) << ", " << literal(formula.type) << ", "
                    << literal(formula.imageName) << ", " << literal(formula.searched) << ",\n   "
                    << listSpan(formula.given, lists, listSize) << ",\n   "
                    << literal(formula.latex) << ",\n   " << literal(formula.identifier) << ", "
                    << (formula.conditions ? "true" : "false") << ", {"
                    << listSpan(conditions, lists, listSize) << ",\n   "
                    << listSpan(malformed, lists, listSize) << ",\n   "
                    << conditionSpan(parsed, conditionList, conditionListSize) << "},\n   "
                    << literal(formula.description) << ",\n   "
                    << optionalLiteral(formula.alternativeOf) << ", "
                    << optionalLiteral(formula.note) << ",\n   "
                    << stateView(formula, states) << "},\n";
        }
        // Each array ends in an empty record, so that a file of no formulas still gives one;
        // the span leaves it out. A decoded file is never empty, so neither is its source.
        records << "  FormulaRecord{},\n};\n\nconstexpr char source" << file
                << "[] = " << charArray(files[file].source) << ";\n\n";
        std::string built = "{}";
        if (!files[file].formulas.empty()) {
            records << builtFormulasSource(files[file].formulas, file);
            built = "std::span<const Formula>(builtFormulas" + std::to_string(file) +
                    ".formulas), std::span<FormulaCaches>(builtCaches" + std::to_string(file) +
                    ".caches)";
        }
        snapshots << "    {" << literal(files[file].name) << ", std::string_view(source" << file
                  << ", sizeof source" << file << "), std::span<const FormulaRecord>(formulas"
                  << file << ").first(" << files[file].formulas.size() << "), &" << indexName
                  << ", " << identityOf(files[file]) << ", " << built << "},\n";
    }
    std::ostringstream out;
    out << "// Generated at build time by tavo_snapshot_writer from the data files; not to be\n"
           "// edited.\n"
           "#include \"core/StringTableSnapshot.hpp\"\n"
           "#include \"knowledge/FormulaSnapshot.hpp\"\n"
           "#include \"knowledge/SymbolSnapshot.hpp\"\n"
           "#include \"knowledge/UnitSnapshot.hpp\"\n\n"
           "#include <bit>\n#include <cstdint>\n\n"
           "namespace tavo {\n\n"
        << identitiesDeclaration(identityCount) << "\nnamespace {\n\n"
        << "// Every formula's given keys and conditions, one after the other.\n"
        << "constexpr std::string_view lists[] = {\n"
        << lists.str() << "    std::string_view{},\n};\n\n"
        << "// Every formula's parsed conditions, one after the other.\n"
        << "constexpr ConditionRecord parsedConditions[] = {\n"
        << conditionList.str() << "    ConditionRecord{},\n};\n\n"
        << "// Every formula's compiled state, one after the other (and a byte that no state\n"
        << "// takes, so that the array is never empty).\n"
        << "constexpr char compiledStates[] = " << charArray(states + '\0') << ";\n\n"
        << "// Every file's index of its formulas.\n"
        << indexes.str() << records.str() << "constexpr FormulaFileSnapshot snapshots[] = {\n"
        << snapshots.str() << "    {std::string_view{}, std::string_view{}, {}, nullptr},\n"
        << "};\n\n}  // namespace\n\n"
        << "std::span<const FormulaFileSnapshot> builtInFormulaSnapshots() {\n"
        << "    return std::span<const FormulaFileSnapshot>(snapshots).first(" << files.size()
        << ");\n}\n\n}  // namespace tavo\n";
    return out.str();
}

bool writeWhole(const char* path, const std::string& text) {
    std::ofstream output(path, std::ios::binary | std::ios::trunc);
    output << text;
    output.close();
    if (!output) {
        std::cerr << "tavo_snapshot_writer: cannot write " << path << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: tavo_snapshot_writer OUTPUT.cpp IDENTITIES.cpp NAME=FILE...\n";
        return 2;
    }
    // A file changed within the last seconds could change again within the same tick of the
    // clock and keep its identity, so its identity is not kept: such a file is compared.
    constexpr int64_t kSettledNanoseconds = 2'000'000'000;
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    std::vector<std::optional<tavo::FileIdentity>> identities;
    std::vector<DecodedFile> files;
    std::vector<DecodedSymbolFile> symbolFiles;
    std::vector<DecodedStringTable> stringTables;
    std::vector<DecodedUnitFile> unitFiles;
    for (int argument = 3; argument < argc; ++argument) {
        const std::string_view pair = argv[argument];
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) {
            std::cerr << "tavo_snapshot_writer: expected NAME=FILE, got " << pair << "\n";
            return 2;
        }
        const std::string path(pair.substr(equals + 1));
        std::optional<std::string> source;
        identities.push_back(tavo::settledIdentity(path, now, kSettledNanoseconds,
                                                   [&] { source = tavo::readFile(path); }));
        const std::size_t identity = identities.size() - 1;
        if (!source) {
            std::cerr << "tavo_snapshot_writer: cannot read " << path << "\n";
            return 1;
        }
        const std::string_view name = pair.substr(0, equals);
        constexpr std::string_view tablePrefix = "strings/";
        try {
            if (name.starts_with("s_")) {
                std::vector<tavo::Symbol> symbols = tavo::decodeSymbols(*source);
                symbolFiles.push_back(
                    {std::string(name), std::move(*source), std::move(symbols), identity});
            } else if (name.starts_with("unitsOf")) {
                std::vector<tavo::Unit> units = tavo::decodeUnits(*source);
                unitFiles.push_back(
                    {std::string(name), std::move(*source), std::move(units), identity});
            } else if (name.starts_with(tablePrefix)) {
                auto entries = tavo::decodeStringTable(*source);
                stringTables.push_back({std::string(name.substr(tablePrefix.size())),
                                        std::move(*source), std::move(entries), identity});
            } else {
                std::vector<tavo::Formula> formulas = tavo::decodeFormulas(*source);
                tavo::compileAhead(formulas);
                files.push_back(
                    {std::string(name), std::move(*source), std::move(formulas), identity});
            }
        } catch (const std::exception& error) {
            std::cerr << "tavo_snapshot_writer: " << path
                      << " rejected, no snapshot of it: " << error.what() << "\n";
        }
    }
    const std::string snapshots = snapshotSource(files, identities.size()) + "\n" +
                                  tablesSource(symbolFiles, stringTables) + "\n" +
                                  unitsSource(unitFiles);
    return writeWhole(argv[1], snapshots) && writeWhole(argv[2], identitiesSource(identities))
               ? 0
               : 1;
}
