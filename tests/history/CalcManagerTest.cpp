/*
 * Tests the calculation history: its order, its duplicates, its stored form and what survives a
 * restart or a killed process. CalcManager keeps the list in memory and writes changes through to
 * a SettingsStore, so tests compare titles from a live manager with those from a new manager over
 * the reopened file. Start-up runs the version check and then adds the sample. Other tests put raw
 * or wrongly typed values into the store to see what is read, what is left out and when the stored
 * text may be overwritten.
 */
#include "core/TavoStringOutput.hpp"
#include "history/CalcManager.hpp"
#include "platform/ServiceTestSupport.hpp"
#include "platform/SqliteSettingsStore.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <tuple>
#include <vector>

namespace tavo {
namespace {

// The text serves both as title and as the value of "a", so entries with different titles also
// differ in their inputs. The title is assigned directly and isn't normalized here, and the
// solution steps stay empty.
Calculation entry(const std::string& latex) {
    Calculation calculation;
    calculation._latexString = latex;
    calculation.inputParameters = {{"a", latex}};
    calculation.setupParameter = {{"appKey", "AT"}};
    return calculation;
}

std::vector<std::string> titles(const CalcManager& manager) {
    std::vector<std::string> result;
    for (const auto& calculation : manager.calculations()) {
        result.push_back(calculation._latexString);
    }
    return result;
}

// The sample's title is kept in normalized form, so the expected text has to pass through the same
// function.
std::string sampleTitle() {
    return TavoStringOutput::normalizeLatex("a = 5, b = 8, c = 7");
}

// Every test works on a real settings file in a temp folder; `restart` opens it anew, as a
// new process would.
class CalcManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { store_ = SqliteSettingsStore::open(file()); }

    std::filesystem::path file() const { return folder_.path() / SqliteSettingsStore::fileName; }

    SqliteSettingsStore& store() { return *store_; }

    // The order matters: the version check may empty the history, so a sample added before it
    // would be lost along with the old entries.
    std::unique_ptr<CalcManager> start() {
        auto manager = std::make_unique<CalcManager>(*store_);
        manager->checkHistoryVersion();
        manager->addSampleCalculation();
        return manager;
    }

    void restart() {
        // The old store is closed before the file is opened again, so what is read next comes from
        // the file. A manager made earlier was built on the destroyed store and must not be used
        // after this.
        store_.reset();
        store_ = SqliteSettingsStore::open(file());
    }

    testing::TempFolder folder_;
    std::unique_ptr<SqliteSettingsStore> store_;
};

TEST_F(CalcManagerTest, FirstStartHoldsTheSampleOnly) {
    auto manager = start();
    ASSERT_EQ(manager->calculations().size(), 1u);
    const Calculation& sample = manager->calculations()[0];
    EXPECT_EQ(sample._latexString, sampleTitle());
    EXPECT_EQ(sample.inputParameters,
              (std::map<std::string, std::string>{{"a", "5"}, {"b", "8"}, {"c", "7"}}));
    EXPECT_EQ(sample.setupParameter, (PropertyDictionary{{"appKey", "AT"}}));
    EXPECT_TRUE(sample.solutionSteps.empty());
    // A missing version is left missing; the check doesn't write one on a first start.
    EXPECT_FALSE(store().value(CalcManager::historyVersionKey).has_value());
    EXPECT_EQ(store().arrayValue(CalcManager::calculationsKey)->size(), 1u);
}

TEST_F(CalcManagerTest, VersionCheckEmptiesOnlyOlderHistories) {
    struct Case {
        std::optional<std::int64_t> storedVersion;
        bool emptied;
    };
    // Only a stored version below 0 empties the history. Version 0, the higher version 3 and a
    // missing version leave the list as it is.
    const std::vector<Case> cases = {{-1, true}, {0, false}, {std::nullopt, false}, {3, false}};
    for (const auto& [storedVersion, emptied] : cases) {
        // The list is stored anew for each row, because the first row empties it.
        store().setValue(CalcManager::calculationsKey,
                         PropertyArray{entry("x").propertyDictionary()});
        if (storedVersion) {
            store().setValue(CalcManager::historyVersionKey, *storedVersion);
        } else {
            store().removeValue(CalcManager::historyVersionKey);
        }
        CalcManager manager(store());
        manager.checkHistoryVersion();
        EXPECT_EQ(manager.calculations().empty(), emptied);
        EXPECT_EQ(store().arrayValue(CalcManager::calculationsKey)->empty(), emptied);
        // The version is raised to 0 only together with the emptying; otherwise the key keeps its
        // value or stays absent.
        EXPECT_EQ(store().integerValue(CalcManager::historyVersionKey),
                  emptied ? std::optional<std::int64_t>(0) : storedVersion);
    }
}

TEST_F(CalcManagerTest, DuplicatesMoveToTheTopOrAreIgnored) {
    CalcManager manager(store());
    // New entries go on top, so adding d, c, b, a gives a list that reads a, b, c, d.
    for (const char* title : {"d", "c", "b", "a"}) {
        manager.addCalculation(entry(title), true);
    }
    // Entries count as duplicates by title alone: this one has other inputs but still replaces the
    // old "c". The old one leaves third place and the new one goes on top, turning a, b, c, d into
    // c, a, b, d.
    Calculation again = entry("c");
    again.inputParameters = {{"a", "changed"}};
    manager.addCalculation(again, true);
    EXPECT_EQ(titles(manager), (std::vector<std::string>{"c", "a", "b", "d"}));
    EXPECT_EQ(manager.calculations()[0].inputParameters.at("a"), "changed");

    // With false, a known title changes nothing, not even its position, while an unknown title is
    // still added on top.
    manager.addCalculation(entry("b"), false);
    EXPECT_EQ(titles(manager), (std::vector<std::string>{"c", "a", "b", "d"}));
    manager.addCalculation(entry("e"), false);
    EXPECT_EQ(titles(manager), (std::vector<std::string>{"e", "c", "a", "b", "d"}));

    restart();
    EXPECT_EQ(titles(CalcManager(store())), (std::vector<std::string>{"e", "c", "a", "b", "d"}));
}

// Remembers how many entries each written history held.
class HistoryWriteLog final : public SettingsStore {
  public:
    std::optional<PropertyValue> value(std::string_view key) const override {
        return values_.value(key);
    }
    void setValue(std::string_view key, const PropertyValue& value) override {
        if (key == CalcManager::calculationsKey) {
            // A value that isn't a list is recorded as size 0, so an unexpected write shows up in
            // the log instead of being skipped.
            const PropertyArray* list = value.asArray();
            writtenSizes.push_back(list != nullptr ? list->size() : 0);
        }
        values_.setValue(key, value);
    }
    void removeValue(std::string_view key) override { values_.removeValue(key); }

    std::vector<std::size_t> writtenSizes;

  private:
    InMemorySettingsStore values_;
};

// A stop between two writes must not find the moved entry missing: it is written once, in
// its new place.
TEST(CalcManagerWrites, ReplacingADuplicateWritesTheWholeListOnce) {
    HistoryWriteLog log;
    CalcManager manager(log);
    manager.addCalculation(entry("b"), true);
    manager.addCalculation(entry("a"), true);
    // Drops the sizes written while the list was built, leaving only the writes of the
    // replacement.
    log.writtenSizes.clear();
    manager.addCalculation(entry("b"), true);
    // Removing and re-adding in two writes would log 1 and then 2. A single 2 shows that the
    // shortened list never reached the store.
    EXPECT_EQ(log.writtenSizes, std::vector<std::size_t>{2});
    manager.addCalculation(entry("b"), false);
    // The log still holds just the earlier write, so an ignored duplicate writes nothing.
    EXPECT_EQ(log.writtenSizes, std::vector<std::size_t>{2});
}

TEST_F(CalcManagerTest, SampleReturnsAfterDeletionButNeverDuplicates) {
    {
        auto manager = start();
        manager->addCalculation(entry("x"), true);
        // The sample is already listed, so it is neither doubled nor moved above "x".
        manager->addSampleCalculation();
        EXPECT_EQ(titles(*manager), (std::vector<std::string>{"x", sampleTitle()}));
        // Position 1 is the sample; the next start puts it back, this time on top.
        manager->removeCalculation(1);
    }
    restart();
    auto manager = start();
    EXPECT_EQ(titles(*manager), (std::vector<std::string>{sampleTitle(), "x"}));
}

TEST_F(CalcManagerTest, RemoveMoveAndClearWriteThrough) {
    CalcManager manager(store());
    for (const char* title : {"D", "C", "B", "A"}) {
        manager.addCalculation(entry(title), true);
    }
    // The target is the position after the entry has been taken out: without A the list is B, C,
    // D, and inserting at 2 gives B, C, A, D.
    manager.moveCalculation(0, 2);
    EXPECT_EQ(titles(manager), (std::vector<std::string>{"B", "C", "A", "D"}));
    manager.moveCalculation(3, 0);
    EXPECT_EQ(titles(manager), (std::vector<std::string>{"D", "B", "C", "A"}));
    // Four entries have positions 0 to 3, so 4 is the first one outside, tried here as source, as
    // target and for removal.
    manager.moveCalculation(4, 0);
    manager.moveCalculation(0, 4);
    manager.removeCalculation(4);
    EXPECT_EQ(titles(manager), (std::vector<std::string>{"D", "B", "C", "A"}))
        << "positions outside the list change nothing";
    manager.removeCalculation(1);
    restart();
    EXPECT_EQ(titles(CalcManager(store())), (std::vector<std::string>{"D", "C", "A"}));

    CalcManager reloaded(store());
    reloaded.clearCalculations();
    EXPECT_TRUE(reloaded.calculations().empty());
    // Clearing stores an empty list and doesn't remove the key.
    EXPECT_EQ(store().arrayValue(CalcManager::calculationsKey), PropertyArray{});
}

// The stored form of an entry whose inputs hold a member no version of the store writes.
constexpr const char* malformedEntry =
    R"({"d":{"_latexString":"B","inputParameters":{"d":{"a":{"z":1}}}}})";

// Encodes an entry as the store would, so it can be joined by hand with unreadable text into one
// raw list.
std::string storedEntry(const std::string& latex) {
    return encodePropertyValue(entry(latex).propertyDictionary()).dump();
}

TEST_F(CalcManagerTest, UnreadableEntriesAreLeftOutAndTheStoredHistoryKept) {
    struct Case {
        std::string stored;
        std::vector<std::string> listed;  // after start-up, the sample on top
    };
    const std::string sample = sampleTitle();
    // The rows go from single bad members to text that isn't JSON. An empty dictionary is still a
    // readable entry with an empty title, hence the "" in the second row, while the string and the
    // bad date beside it are left out. A value that isn't a list yields no entries at all.
    const std::vector<Case> cases = {
        {R"({"a":[)" + storedEntry("A") + "," + malformedEntry + "," + storedEntry("C") + "]}",
         {sample, "A", "C"}},
        {R"({"a":[{"d":{}},"not an entry",{"t":"no date"}]})", {sample, ""}},
        {R"({"a":[)" + std::string(malformedEntry) + "]}", {sample}},
        {R"("not a list")", {sample}},
        {R"({"d":{"0":{"d":{}}}})", {sample}},
        {"{broken", {sample}},
    };
    for (const auto& [stored, listed] : cases) {
        // The raw setter is needed because encoding a PropertyValue couldn't produce these texts.
        store().setRawValue(CalcManager::calculationsKey, stored);
        auto manager = start();
        EXPECT_EQ(titles(*manager), listed) << stored;
        restart();
        // The sample is listed but not yet written here, since writing the shown list would
        // destroy the entries that couldn't be read.
        EXPECT_EQ(store().rawValue(CalcManager::calculationsKey), stored)
            << "nothing is written before the user changes the history";

        // The user's first change writes the list as shown, without what could not be read.
        manager = start();
        manager->addCalculation(entry("new"), true);
        restart();
        std::vector<std::string> expected = {"new"};
        expected.insert(expected.end(), listed.begin(), listed.end());
        EXPECT_EQ(titles(CalcManager(store())), expected) << stored;
    }
}

// Constructing the manager is enough to leave an empty list under the key, whether the list was
// empty before or the key was absent.
TEST_F(CalcManagerTest, EmptyOrMissingHistoryIsStoredAsAnEmptyList) {
    for (const std::optional<PropertyValue>& stored :
         {std::optional<PropertyValue>(PropertyArray{}), std::optional<PropertyValue>()}) {
        if (stored) {
            store().setValue(CalcManager::calculationsKey, *stored);
        } else {
            store().removeValue(CalcManager::calculationsKey);
        }
        CalcManager manager(store());
        EXPECT_TRUE(manager.calculations().empty());
        EXPECT_EQ(store().arrayValue(CalcManager::calculationsKey), PropertyArray{});
    }
}

TEST_F(CalcManagerTest, UnreadableCurrentSlotReadsAsNoneAndStaysStored) {
    using Slot = const std::optional<Calculation>& (CalcManager::*)() const;
    using Setter = void (CalcManager::*)(std::optional<Calculation>);
    // Member pointers let the same steps run for both slots, each with its own key, getter and
    // setter.
    const std::vector<std::tuple<const char*, Slot, Setter>> slots = {
        {CalcManager::currentCalculationKey, &CalcManager::currentCalculation,
         &CalcManager::setCurrentCalculation},
        {CalcManager::currentSelectedCalculationKey, &CalcManager::currentSelectedCalculation,
         &CalcManager::setCurrentSelectedCalculation},
    };
    for (const auto& [key, slot, set] : slots) {
        store().setRawValue(key, malformedEntry);
        {
            auto manager = start();
            EXPECT_FALSE(((*manager).*slot)()) << key;
        }
        restart();
        // Start-up reads the slot as empty but leaves its text alone; only setting a new value
        // replaces it.
        EXPECT_EQ(store().rawValue(key), malformedEntry) << key;
        {
            CalcManager manager(store());
            (manager.*set)(entry("typed"));
        }
        restart();
        // The getter returns a reference into a temporary manager, which lives until the end of
        // the full expression and so through the comparison.
        EXPECT_EQ((CalcManager(store()).*slot)(), entry("typed")) << key;
    }
}

// A member of the wrong kind reads as empty and the rest of the entry is kept. This is milder than
// for a value that can't be decoded, which makes the history leave out the whole entry.
TEST(Calculation, FromDictionaryReadsWrongMembersAsEmpty) {
    struct Case {
        PropertyDictionary stored;
        Calculation expected;
    };
    Calculation full = entry("a = 1");
    // Steps are added so that each field holds something and the round trip can't pass by
    // comparing empty values.
    full.solutionSteps = {{{"title", "t"}, {"latexString", "x"}}};
    Calculation normalized;
    normalized._latexString = TavoStringOutput::normalizeLatex("a = 5, b = 8, c = 7");
    // One bad element empties its whole member: the number under "b" also costs the valid "a", and
    // the stray "x" costs the list of steps. A title is normalized while being read.
    const std::vector<Case> cases = {
        {PropertyDictionary{}, Calculation{}},
        {full.propertyDictionary(), full},
        {{{"_latexString", "a = 5, b = 8, c = 7"}}, normalized},
        {{{"_latexString", 5},
          {"inputParameters", PropertyDictionary{{"a", "1"}, {"b", 2}}},
          {"solutionSteps", PropertyArray{PropertyDictionary{}, "x"}},
          {"setupParameter", "AT"}},
         Calculation{}},
        {{{"inputParameters", PropertyArray{}}, {"solutionSteps", PropertyDictionary{}}},
         Calculation{}},
    };
    for (const auto& [stored, expected] : cases) {
        EXPECT_EQ(Calculation::fromDictionary(stored), expected);
    }
    auto keys = full.propertyDictionary();
    // Equal counts together with the lookups below mean that the written keys and fieldNames match
    // in both directions.
    ASSERT_EQ(keys.size(), Calculation::fieldNames.size());
    for (auto name : Calculation::fieldNames) {
        EXPECT_TRUE(keys.contains(name)) << name;
    }
}

TEST_F(CalcManagerTest, CurrentSlotsPersistAndNoneRemovesTheKey) {
    {
        CalcManager manager(store());
        EXPECT_FALSE(manager.currentCalculation());
        manager.setCurrentCalculation(entry("typed"));
        manager.setCurrentSelectedCalculation(entry("picked"));
    }
    restart();
    CalcManager manager(store());
    ASSERT_TRUE(manager.currentCalculation());
    EXPECT_EQ(manager.currentCalculation()->_latexString, "typed");
    EXPECT_EQ(manager.currentSelectedCalculation(), entry("picked"));
    // Setting no value removes the key, so the slot also reads as empty in a later process.
    manager.setCurrentSelectedCalculation(std::nullopt);
    EXPECT_FALSE(store().value(CalcManager::currentSelectedCalculationKey));
    store().setValue(CalcManager::currentCalculationKey, "wrong kind");
    EXPECT_FALSE(CalcManager(store()).currentCalculation());
}

// A child process adds entries until it is killed; every entry it reported as added must be
// there afterwards, and the file must pass SQLite's integrity check.
TEST_F(CalcManagerTest, KilledWriterLosesAtMostTheWriteUnderWay) {
    // An SQLite connection must not be carried across a fork, so the store is closed first and the
    // child opens its own.
    store_.reset();
    int progress[2];
    ASSERT_EQ(::pipe(progress), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(progress[0]);
        auto store = SqliteSettingsStore::open(file());
        CalcManager manager(*store);
        // The loop has no normal end: the child leaves by the kill or by _exit, which skips
        // destructors, so it can't delete the temp folder that the parent still needs.
        for (int index = 0;; ++index) {
            manager.addCalculation(entry(std::to_string(index)), true);
            // The number is sent only after addCalculation has returned, so a number in the pipe
            // stands for a completed write.
            if (::write(progress[1], &index, sizeof index) != sizeof index) {
                ::_exit(1);
            }
        }
    }
    ::close(progress[1]);
    int lastReported = -1;
    int reported = 0;
    // Waits until entry 40 is reported. The parent has closed its own write end, so if the child
    // dies early, read reports the end instead of blocking for ever.
    while (lastReported < 40 &&
           ::read(progress[0], &reported, sizeof reported) == sizeof reported) {
        lastReported = reported;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The writer may have gone on between the last read and the kill: what it reported before
    // it died is still in the pipe.
    while (::read(progress[0], &reported, sizeof reported) == sizeof reported) {
        lastReported = reported;
    }
    ::close(progress[0]);
    // Confirms that the child was ended by a signal and didn't leave through _exit after a failed
    // report.
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(testing::integrityCheck(file()), "ok");

    restart();
    auto history = titles(CalcManager(store()));
    // Numbers start at 0, so a last report of 40 means at least 41 entries. One more may have been
    // stored without being reported, which makes 42 the upper limit.
    ASSERT_GE(static_cast<int>(history.size()), lastReported + 1);
    ASSERT_LE(static_cast<int>(history.size()), lastReported + 2);
    for (std::size_t position = 0; position < history.size(); ++position) {
        // The newest entry is on top: with 42 entries, position 0 holds "41" and position 41 holds
        // "0". A gap or a swap anywhere would break this.
        EXPECT_EQ(history[position], std::to_string(history.size() - 1 - position));
    }
}

}  // namespace
}  // namespace tavo
