#include "TempDataFolder.hpp"

#include "core/LocalizedString.hpp"
#include "core/StringTableSnapshot.hpp"
#include "knowledge/SymbolSnapshot.hpp"
#include "knowledge/UnitSnapshot.hpp"
#include "platform/ResourceBundle.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavo {
namespace {

using testing::TempDataFolder;

// A symbol's fields as one text each, rules included, to compare symbols as wholes.
std::vector<std::string> fieldsOf(const Symbol& symbol) {
    std::vector<std::string> fields = {symbol.category, symbol.subcategory, symbol.topic,
                                       symbol.key,      symbol.latex,       symbol.name,
                                       symbol.unit,     symbol.rules ? "rules" : "no rules"};
    if (symbol.rules) {
        for (const auto& [key, value] : *symbol.rules) {
            fields.push_back(key + " " + std::to_string(std::bit_cast<uint64_t>(value)));
        }
    }
    return fields;
}

// Every shipped symbol file and string table with a snapshot: the snapshot was taken from the
// file as it is now, and gives what parsing the file gives.
TEST(DataFileSnapshot, BuiltInSnapshotsMatchTheShippedFiles) {
    ASSERT_FALSE(builtInSymbolSnapshots().empty());
    for (const SymbolFileSnapshot& snapshot : builtInSymbolSnapshots()) {
        SCOPED_TRACE(std::string(snapshot.name));
        const auto location = ResourceBundle::shared().path(snapshot.name, "json");
        ASSERT_TRUE(location);
        EXPECT_TRUE(fileHolds(*location, snapshot.source))
            << "the snapshot is older than the file: rebuild";
        // A recorded identity, which a start takes instead of comparing the bytes, is that file's.
        EXPECT_TRUE(!*snapshot.identity || fileIdentity(*location) == *snapshot.identity);
        const std::vector<Symbol> parsed = decodeSymbols(std::string(snapshot.source));
        const std::vector<Symbol> taken = symbolsOf(snapshot);
        ASSERT_EQ(taken.size(), parsed.size());
        for (std::size_t index = 0; index < parsed.size(); ++index) {
            EXPECT_EQ(fieldsOf(taken[index]), fieldsOf(parsed[index]));
        }
    }
    ASSERT_FALSE(builtInUnitSnapshots().empty());
    for (const UnitFileSnapshot& snapshot : builtInUnitSnapshots()) {
        SCOPED_TRACE(std::string(snapshot.name));
        const auto location = ResourceBundle::shared().path(snapshot.name, "json");
        ASSERT_TRUE(location);
        EXPECT_TRUE(fileHolds(*location, snapshot.source))
            << "the snapshot is older than the file: rebuild";
        // A recorded identity, which a start takes instead of comparing the bytes, is that file's.
        EXPECT_TRUE(!*snapshot.identity || fileIdentity(*location) == *snapshot.identity);
        const std::vector<Unit> parsed = decodeUnits(std::string(snapshot.source));
        const std::vector<Unit> taken = unitsOf(snapshot);
        ASSERT_EQ(taken.size(), parsed.size());
        for (std::size_t index = 0; index < parsed.size(); ++index) {
            EXPECT_EQ(taken[index].key, parsed[index].key);
            EXPECT_EQ(taken[index].latex, parsed[index].latex);
            EXPECT_EQ(taken[index].name, parsed[index].name);
            EXPECT_EQ(std::bit_cast<uint64_t>(taken[index].factor),
                      std::bit_cast<uint64_t>(parsed[index].factor));
        }
    }
    ASSERT_FALSE(builtInStringTableSnapshots().empty());
    for (const StringTableSnapshot& snapshot : builtInStringTableSnapshots()) {
        SCOPED_TRACE(std::string(snapshot.name));
        const auto location = ResourceBundle::shared().path(snapshot.name, "json", "strings");
        ASSERT_TRUE(location);
        EXPECT_TRUE(fileHolds(*location, snapshot.source))
            << "the snapshot is older than the file: rebuild";
        // A recorded identity, which a start takes instead of comparing the bytes, is that file's.
        EXPECT_TRUE(!*snapshot.identity || fileIdentity(*location) == *snapshot.identity);
        const std::map<std::string, std::string, std::less<>> taken(snapshot.entries.begin(),
                                                                     snapshot.entries.end());
        EXPECT_EQ(taken, decodeStringTable(std::string(snapshot.source)));
    }
}

// Snapshots whose content differs from what their source text parses to, so that a test can
// tell which of the two a load took.
constexpr std::string_view symbolText =
    R"([{"category": "Mathematics", "subcategory": "Geometry", "topic": "Pyramid", "key": "V",
"latex": "V", "name": "parsed", "unit": "m^{3}"}])";
constexpr std::array<SymbolRecord, 1> symbolRecords = {SymbolRecord{
    "Mathematics", "Geometry", "Pyramid", "V", "V", "fromSnapshot", "m^{3}", false, {}}};
constexpr std::array<SymbolFileSnapshot, 1> symbolSnapshots = {
    SymbolFileSnapshot{"s_pyramid", symbolText, symbolRecords}};
constexpr std::string_view unitText =
    R"([{"key": "m", "latex": "m", "name": "parsed", "factor": 1}])";
constexpr std::array<UnitRecord, 1> unitRecords = {UnitRecord{"m", "m", "fromSnapshot", 1}};
constexpr std::array<UnitFileSnapshot, 1> unitSnapshots = {
    UnitFileSnapshot{"unitsOfLength", unitText, unitRecords}};
constexpr std::string_view tableText = R"({"Your Input": "parsed", "Cancel": "x"})";
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> tableEntries = {
    std::pair<std::string_view, std::string_view>{"Cancel", "x"},
    std::pair<std::string_view, std::string_view>{"Your Input", "fromSnapshot"}};
constexpr std::array<StringTableSnapshot, 1> tableSnapshots = {
    StringTableSnapshot{"xx", tableText, tableEntries}};

class DataFileSnapshotLoad : public TempDataFolder {
  protected:
    void TearDown() override {
        Localization::shared().useSnapshots({});
        Localization::shared().setLanguage("en");
        TempDataFolder::TearDown();
    }
};

// An edited file is read, whether the edit keeps its length or not; a missing one is missing.
// So for a symbol file, a string table and a unit file alike.
TEST_F(DataFileSnapshotLoad, TakenOnlyWhileTheFileHoldsTheSnapshotsText) {
    const auto edited = [](std::string_view text) {
        std::string changed(text);
        changed.replace(changed.find("parsed"), 6, "edited");
        return changed;
    };
    struct Case {
        std::string_view label;
        std::optional<std::string> symbolFile;  // absent: no file
        std::optional<std::string> tableFile;
        std::optional<std::string> unitFile;
        std::string expected;  // the symbol's name and the text, or "missing"
    };
    const std::array cases = {
        Case{"unchanged", std::string(symbolText), std::string(tableText), std::string(unitText),
             "fromSnapshot"},
        Case{"one word changed, same length", edited(symbolText), edited(tableText),
             edited(unitText), "edited"},
        Case{"a byte appended", std::string(symbolText) + "\n", std::string(tableText) + " ",
             std::string(unitText) + "\n", "parsed"},
        Case{"no file", std::nullopt, std::nullopt, std::nullopt, "missing"},
    };
    const std::filesystem::path folder = *ResourceBundle::shared().dataDirectory();
    std::filesystem::create_directories(folder / "strings");
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.label));
        std::filesystem::remove(folder / "s_pyramid.json");
        std::filesystem::remove(folder / "strings" / "xx.json");
        std::filesystem::remove(folder / "unitsOfLength.json");
        if (test.symbolFile) {
            writeResource("s_pyramid", *test.symbolFile);
        }
        if (test.tableFile) {
            writeResource("strings/xx", *test.tableFile);
        }
        if (test.unitFile) {
            writeResource("unitsOfLength", *test.unitFile);
        }
        TavoFormulaSymbol symbols;
        symbols.useSnapshots(symbolSnapshots);
        symbols.loadSymbols("Pyramid");
        EXPECT_EQ(symbols.symbols.empty() ? "missing" : symbols.symbols[0].name, test.expected);
        const TavoFormulaUnit units(unitSnapshots);
        EXPECT_EQ(units.units.empty() ? "missing" : units.units[0].name, test.expected);

        Localization::shared().useSnapshots(tableSnapshots);
        Localization::shared().setLanguage("xx");
        const std::string& text = LocalizedString("Your Input");
        EXPECT_EQ(text == "Your Input" ? "missing" : text, test.expected);
        EXPECT_EQ(LocalizedString("Cancel"), test.tableFile ? "x" : "Cancel");
    }
}

}  // namespace
}  // namespace tavo
