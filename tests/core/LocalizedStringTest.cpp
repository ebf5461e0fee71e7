/*
 * Checks how a key becomes the text shown: the translation in the current language or, when no
 * usable entry is found, the key itself. Tables come from a JSON file named after the language in
 * the "strings" folder of the data directory, or from a snapshot with ready entries. Language,
 * data directory and snapshots belong to shared objects, so the tests set them back at their end;
 * otherwise later tests in the same process would read the wrong table.
 */
#include "core/LocalizedString.hpp"

#include "core/StringTableSnapshot.hpp"
#include "platform/ResourceBundle.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {
namespace {

TEST(LocalizedString, ShowsTheTranslationOrTheKey) {
    Localization::shared().setLanguage("en");
    EXPECT_EQ(LocalizedString(catalog::recommendedVideoIfUnclear), "Recommended video if unclear");
    EXPECT_EQ(LocalizedString(catalog::searchedVariables), "Searched variables");
    EXPECT_EQ(LocalizedString("no such key"), "no such key");

    // A language without a table is no error: each key is shown as it is.
    Localization::shared().setLanguage("xx");
    EXPECT_EQ(LocalizedString(catalog::recommendedVideoIfUnclear), "recommendedVideoIfUnclear");
    Localization::shared().setLanguage("en");
}

TEST(LocalizedString, RefusesALanguageThatIsAPath) {
    // Put into a path unchecked, this name would lead back to the English table. Seeing the key
    // instead of the English text shows that the name was refused.
    Localization::shared().setLanguage("../strings/en");
    EXPECT_EQ(LocalizedString(catalog::recommendedVideoIfUnclear), "recommendedVideoIfUnclear");
    Localization::shared().setLanguage("en");
}

// Tables in a temporary data folder: what a string table may hold, and that a table which is
// not a JSON object shows every key as it is rather than the part before its fault.
TEST(LocalizedString, ReadsOnlyAWholeObjectOfStrings) {
    const std::optional<std::filesystem::path> previous = ResourceBundle::shared().dataDirectory();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "tavo-core-string-tables";
    // Files left by a run that was broken off must not mix with the tables written here.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "strings");
    ResourceBundle::shared().setDataDirectory(folder);
    struct Case {
        std::string_view language;
        std::string_view table;
        std::string_view key;
        std::string_view shown;
    };
    const std::array cases = {
        Case{"za", R"({"a": "first", "b": 5, "a": "second"})", "a", "second"},
        Case{"za", R"({"a": "first", "b": 5, "a": "second"})", "b", "b"},
        Case{"zb", R"({"c": "\u00e9\n\"", "d": null, "e": {"c": "inner"}})", "c", "\xC3\xA9\n\""},
        Case{"zb", R"({"c": "\u00e9\n\"", "d": null, "e": {"c": "inner"}})", "e", "e"},
        Case{"zc", R"({"a": "x", "b": "y",})", "a", "a"},
        Case{"zd", R"({"a": "x"} {"b": "y"})", "a", "a"},
        Case{"ze", R"(["a", "x"])", "a", "a"},
        Case{"zf", "{\"a\": \"\xFF\"}", "a", "a"},
    };
    for (const auto& [language, table, key, shown] : cases) {
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the language is set and its table is read.
        std::ofstream(folder / "strings" / (std::string(language) + ".json")) << table;
        Localization::shared().setLanguage(std::string(language));
        EXPECT_EQ(LocalizedString(key), shown) << table;
    }
    Localization::shared().setLanguage("en");
    if (previous) {
        ResourceBundle::shared().setDataDirectory(*previous);
    }
    std::filesystem::remove_all(folder);
}

// A table taken from a snapshot is searched in its entries: keys before, between and after
// them show as they are.
TEST(LocalizedString, LooksKeysUpInASnapshotsEntries) {
    const std::optional<std::filesystem::path> previous = ResourceBundle::shared().dataDirectory();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "tavo-core-string-snapshot";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "strings");
    ResourceBundle::shared().setDataDirectory(folder);
    // The file and the entries give different texts for "b". Showing "B" and not "file" proves
    // that the entries were used.
    constexpr std::string_view source = R"({"b": "file"})";
    std::ofstream(folder / "strings" / "zz.json") << source;
    // The entries are in order of character code, which puts the capital C before the lower-case
    // b.
    constexpr std::array<std::pair<std::string_view, std::string_view>, 4> entries{{
        {"Cancel", "Abbrechen"},
        {"b", "B"},
        {"d", "D"},
        {"f", "F"},
    }};
    const std::array<StringTableSnapshot, 1> snapshots{StringTableSnapshot{"zz", source, entries}};
    Localization::shared().useSnapshots(snapshots);
    Localization::shared().setLanguage("zz");
    struct Case {
        std::string_view key;
        std::string_view shown;
    };
    // The last six keys have no entry: "A" and the empty key sort before the first, "c" and "e"
    // between two, and "g" after the last. "bb" begins like "b" but must not match it.
    const std::array cases = {
        Case{"Cancel", "Abbrechen"},
        Case{"b", "B"},
        Case{"d", "D"},
        Case{"f", "F"},
        Case{"A", "A"},
        Case{"c", "c"},
        Case{"e", "e"},
        Case{"g", "g"},
        Case{"", ""},
        Case{"bb", "bb"},
    };
    for (const auto& [key, shown] : cases) {
        EXPECT_EQ(LocalizedString(key), shown) << key;
    }
    // The snapshots are local to this test, so they are withdrawn before it returns.
    Localization::shared().useSnapshots({});
    Localization::shared().setLanguage("en");
    if (previous) {
        ResourceBundle::shared().setDataDirectory(*previous);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tavo
