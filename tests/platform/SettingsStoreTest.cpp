/*
 * Exercises the settings store in its SQLite and in-memory forms: what survives a reopening, how
 * typed reads treat values of another kind, what damaged rows read as, and where the data folder
 * lies by default. Tests that need a file put it in a temporary folder of their own. Those about
 * durability let the first store go out of scope before opening the file again, so the values they
 * compare come from the file and not from memory.
 */
#include "platform/ServiceTestSupport.hpp"
#include "platform/SettingsStore.hpp"
#include "platform/SqliteSettingsStore.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace tavo {
namespace {

using testing::TempFolder;

PropertyDate someDate() {
    // A date with nanoseconds, so a lossy date encoding shows.
    return PropertyDate(std::chrono::duration_cast<PropertyDate::duration>(
        std::chrono::nanoseconds(1'765'800'000'123'456'789)));
}

// Must return equal values on each call, since one call supplies what is written and another what
// is expected. The integer is -(2^53 + 1), the smallest magnitude a double cannot hold, so a
// detour through a real shows. The dictionary uses "t", "a" and "d" as its own keys because the
// stored form uses them as tags, and the two must not be confused. NaN is absent because it is
// unequal to itself and would fail the comparison.
std::vector<std::pair<std::string, PropertyValue>> everyKind() {
    return {
        {"null", PropertyValue()},
        {"true", true},
        {"false", false},
        {"integer", std::int64_t{-9'007'199'254'740'993}},
        {"zero", 0},
        {"real", 2.5},
        {"integral real", 3.0},
        {"infinity", HUGE_VAL},
        {"text", "α = 60°, \"quoted\" \\ back"},
        {"empty text", ""},
        {"date", someDate()},
        {"array", PropertyArray{1, "two", 3.0, PropertyArray{}}},
        {"dictionary",
         PropertyDictionary{{"t", 5}, {"a", "tag-like key"}, {"d", PropertyDictionary{}}}},
    };
}

TEST(SettingsStore, EveryKindReadsBackAsWrittenAfterReopening) {
    TempFolder folder;
    auto file = folder.path() / SqliteSettingsStore::fileName;
    InMemorySettingsStore memory;
    {
        auto store = SqliteSettingsStore::open(file);
        ASSERT_NE(store, nullptr);
        for (const auto& [key, value] : everyKind()) {
            store->setValue(key, value);
            memory.setValue(key, value);
        }
    }
    auto reopened = SqliteSettingsStore::open(file);
    ASSERT_NE(reopened, nullptr);
    for (const auto& [key, value] : everyKind()) {
        EXPECT_EQ(reopened->value(key), value) << key;
        EXPECT_EQ(memory.value(key), value) << key;
    }
    // Integers and reals stay apart.
    EXPECT_EQ(reopened->integerValue("integral real"), std::nullopt);
    EXPECT_EQ(reopened->integerValue("zero"), 0);

    // Checked apart from the other kinds with isnan, as NaN never compares equal.
    auto nan = std::nan("");
    reopened->setValue("nan", nan);
    auto readNan = reopened->value("nan");
    ASSERT_TRUE(readNan && readNan->asReal());
    EXPECT_TRUE(std::isnan(*readNan->asReal()));
}

TEST(SettingsStore, OverwriteAndRemoveAreDurable) {
    TempFolder folder;
    auto file = folder.path() / SqliteSettingsStore::fileName;
    {
        auto store = SqliteSettingsStore::open(file);
        store->setValue("kept", "first");
        store->setValue("kept", "second");
        store->setValue("gone", true);
        store->removeValue("gone");
        // Removing a key that was never written must leave the store usable and the other rows as
        // they were.
        store->removeValue("never there");
    }
    auto store = SqliteSettingsStore::open(file);
    EXPECT_EQ(store->stringValue("kept"), "second");
    EXPECT_EQ(store->value("gone"), std::nullopt);
}

TEST(SettingsStore, UnreadableRowsReadAsAbsent) {
    TempFolder folder;
    auto store = SqliteSettingsStore::open(folder.path() / SqliteSettingsStore::fileName);
    struct Case {
        const char* stored;
        bool readable;
    };
    // One bad element deep inside makes the whole row absent, as in the array holding {"bad": 2}.
    // An object with two tags and an array without its tag are refused too. 18446744073709551615
    // is 2^64 - 1, beyond the largest signed 64-bit integer, and must not wrap to -1.
    const std::vector<Case> cases = {
        {"not json", false},
        {"{\"unknown tag\": 1}", false},
        {"{\"t\": \"not a date\"}", false},
        {"{\"a\": [1, {\"bad\": 2}]}", false},
        {"{\"d\": {\"x\": 1}, \"a\": []}", false},
        {"{\"r\": \"sometimes\"}", false},
        {"[1, 2]", false},
        {"18446744073709551615", false},
        {"7", true},
        {"{\"a\": [1, \"x\"]}", true},
    };
    for (const auto& [stored, readable] : cases) {
        // Puts the text into the row as it stands, which setValue could not do for malformed text.
        // Each round overwrites the same key.
        store->setRawValue("row", stored);
        EXPECT_EQ(store->value("row").has_value(), readable) << stored;
    }
}

TEST(SettingsStore, TypedReadsRefuseOtherKinds) {
    InMemorySettingsStore store;
    store.setValue("flag", 1);
    store.setValue("text", "true");
    // The integer 1 is not converted to true, nor is the text "true" below. boolValue answers a
    // wrong kind with nullopt, while flag() reads it as false, just like a missing key.
    EXPECT_EQ(store.boolValue("flag"), std::nullopt);
    EXPECT_FALSE(store.flag("text"));
    EXPECT_FALSE(store.flag("missing"));
    EXPECT_EQ(store.integerValue("text"), std::nullopt);
    EXPECT_EQ(store.stringValue("text"), "true");
    EXPECT_EQ(store.arrayValue("flag"), std::nullopt);
    EXPECT_EQ(store.dictionaryValue("text"), std::nullopt);
}

TEST(SettingsStore, FileIsInWriteAheadLogMode) {
    TempFolder folder;
    auto file = folder.path() / "nested" / SqliteSettingsStore::fileName;
    auto store = SqliteSettingsStore::open(file);
    ASSERT_NE(store, nullptr) << "the folder is created on open";
    store->setValue("x", 1);
    // A second connection can see the mode because write-ahead logging is recorded in the database
    // file itself, unlike settings that belong to one connection.
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database, "PRAGMA journal_mode", -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(database);
}

TEST(SettingsStore, OpeningAFolderFails) {
    TempFolder folder;
    EXPECT_EQ(SqliteSettingsStore::open(folder.path()), nullptr);
}

// Sets or removes one environment variable for a scope and puts the earlier state back at its end.
// The environment belongs to the whole process, so a leftover value would leak into later tests.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        // The old text is copied before the variable changes, since setenv may invalidate the
        // pointer from getenv. An empty optional means the variable did not exist, which differs
        // from existing with empty text.
        if (const char* old = std::getenv(name)) {
            previous_ = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (previous_) {
            ::setenv(name_, previous_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive this object; the callers here pass string
    // literals.
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(SettingsStore, DefaultFolderFollowsXdgDataHome) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // XDG_DATA_HOME counts only as an absolute path: unset, empty and relative values all lead to
    // .local/share under HOME. With neither variable the result is the relative folder "tavo".
    const std::vector<Case> cases = {
        {"/data/xdg", "/home/u", "/data/xdg/tavo"},
        {nullptr, "/home/u", "/home/u/.local/share/tavo"},
        {"", "/home/u", "/home/u/.local/share/tavo"},
        {"relative/path", "/home/u", "/home/u/.local/share/tavo"},
        {nullptr, nullptr, "tavo"},
    };
    for (const auto& [xdgDataHome, home, expected] : cases) {
        ScopedEnvironment xdg("XDG_DATA_HOME", xdgDataHome);
        ScopedEnvironment homeVariable("HOME", home);
        EXPECT_EQ(defaultAppDataFolder(), std::filesystem::path(expected)) << expected;
    }
}

}  // namespace
}  // namespace tavo
