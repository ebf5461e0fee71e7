/*
 * Checks that the web session turns down actions it cannot carry out, and that a refusal leaves no
 * trace. The argument rules are first compared with the API document and then drive the malformed
 * requests. A snapshot of state, settings and event log taken before a batch of refused actions
 * must equal the one taken after it. The tests share one session that is not reset between them,
 * so a screen opened or closed by one test stays so for the next.
 */
#include "app/web/ActionArguments.hpp"
#include "app/web/WebAppSession.hpp"
#include "platform/EventLogger.hpp"
#include "platform/SqliteSettingsStore.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace tavo {
namespace {

namespace fs = std::filesystem;
using Outcome = WebAppSession::ActionOutcome;

std::string readFile(const fs::path& file) {
    // A file that cannot be opened reads as an empty string, so a snapshot can be taken before the
    // event log exists.
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

// The actions of the API as docs/api.md lists them: target -> action -> argument names.
std::map<std::string, std::map<std::string, std::vector<std::string>>> documentedActions() {
    const std::string doc = readFile(TAVO_API_DOC);
    const auto section = doc.find("## `POST /api/ui/action`");
    const auto end = doc.find("\n## ", section + 1);
    // Without a later heading `end` is npos and the section runs to the end of the document.
    // Without the section itself substr throws, so the test cannot pass on an empty list.
    std::istringstream lines(doc.substr(section, end - section));
    // Takes only table rows whose first cell is a single word in backticks, which skips the header
    // and the separator row.
    const std::regex row(R"(^\| `(\w+)` \| (.*) \|$)");
    // The argument list in braces is optional: "`send` {stars}" gives "send" and "stars", while
    // "`cancel`" leaves the second group unmatched, which reads as an empty text and yields no
    // names.
    const std::regex action(R"(`(\w+)`(?: \{([^}]*)\})?)");
    std::map<std::string, std::map<std::string, std::vector<std::string>>> actions;
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (!std::regex_match(line, match, row)) {
            continue;
        }
        const std::string target = match[1];
        const std::string cell = match[2];
        // The iterator refers to the text it searches, so `cell` has to be a named string that
        // lives through the loop.
        for (std::sregex_iterator it(cell.begin(), cell.end(), action), last; it != last; ++it) {
            std::vector<std::string> names;
            std::istringstream list((*it)[2].str());
            for (std::string name; std::getline(list, name, ',');) {
                // Drops the blanks after a comma, so "start, end" gives "start" and "end".
                name.erase(0, name.find_first_not_of(' '));
                names.push_back(name);
            }
            actions[target][(*it)[1]] = names;
        }
    }
    return actions;
}

// A value of the argument's kind, and one of another kind.
nlohmann::json validValue(ArgumentRule::Kind kind) {
    switch (kind) {
        case ArgumentRule::Kind::boolean:
            return true;
        case ArgumentRule::Kind::integer:
            return 0;
        case ArgumentRule::Kind::number:
            return 1.5;
        case ArgumentRule::Kind::string:
            return "x";
    }
    // Reached only by a kind outside the enumeration, as each named kind returns above.
    return nullptr;
}

// Kinds other than string get the text "1", so a number or a boolean written as text must be
// refused and not converted.
nlohmann::json wrongValue(ArgumentRule::Kind kind) {
    return kind == ArgumentRule::Kind::string ? nlohmann::json(1) : nlohmann::json("1");
}

// One app over a data folder of its own for the whole suite, as the app's shared services are
// made once per process.
class ActionRefusalTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The process id keeps test processes that run at the same time apart. Clearing the folder
        // first removes what an earlier process with the same id may have left, so the session
        // starts without stored settings.
        base_ = fs::temp_directory_path() / ("tavo-refusal-" + std::to_string(::getpid()));
        fs::remove_all(base_);
        fs::create_directories(base_);
        PlatformConfiguration configuration;
        configuration.dataFolder = base_;
        session_ = std::make_unique<WebAppSession>(configuration);
    }

    // The session ends before its folder is deleted, so it does not work on files that are already
    // gone.
    static void TearDownTestSuite() {
        session_->shutdown();
        session_.reset();
        fs::remove_all(base_);
    }

    // Everything an action could change: the drawn state, every stored setting and the
    // analytics log.
    static std::string effects() {
        auto state = session_->state();
        // The version is left out, so a change in that number alone does not count as an effect.
        state->erase("version");
        std::string settings;
        sqlite3* database = nullptr;
        const auto file = base_ / SqliteSettingsStore::fileName;
        // Opened read-only, so taking a snapshot neither creates nor changes the database. If it
        // cannot be opened, the settings part stays empty.
        if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* rows = nullptr;
            // The fixed order makes two snapshots comparable as plain text, whatever order the
            // rows are stored in.
            sqlite3_prepare_v2(database, "SELECT key, value FROM settings ORDER BY key", -1, &rows,
                               nullptr);
            while (sqlite3_step(rows) == SQLITE_ROW) {
                settings += reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
                settings += '=';
                settings += reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
                settings += '\n';
            }
            sqlite3_finalize(rows);
        }
        // Stands outside the condition because SQLite can hand out a connection even when opening
        // fails; closing a null one does nothing.
        sqlite3_close(database);
        return state->dump() + "\n" + settings + readFile(base_ / JsonLinesEventLogger::fileName);
    }

    // The default is an empty object and not null, because arguments must be an object even for an
    // action that takes none.
    static Outcome act(const std::string& target, const std::string& action,
                       const nlohmann::json& args = nlohmann::json::object()) {
        return session_->act(target, action, args).outcome;
    }

    static inline fs::path base_;
    static inline std::unique_ptr<WebAppSession> session_;
};

TEST_F(ActionRefusalTest, EveryDocumentedActionHasItsArgumentRules) {
    const auto documented = documentedActions();
    // Stops early when the document's layout no longer fits the patterns and too few targets are
    // found.
    ASSERT_GE(documented.size(), 10u);
    std::set<std::pair<std::string, std::string>> ruled;
    for (const auto& rule : actionRules()) {
        ruled.emplace(rule.target, rule.action);
        std::vector<std::string> names;
        for (const auto& argument : rule.arguments) {
            names.emplace_back(argument.name);
        }
        const auto target = documented.find(std::string(rule.target));
        ASSERT_NE(target, documented.end()) << rule.target;
        const auto action = target->second.find(std::string(rule.action));
        ASSERT_NE(action, target->second.end()) << rule.target << "/" << rule.action;
        // Compares whole lists, so the arguments must also stand in the same order in the rules
        // and in the document.
        EXPECT_EQ(action->second, names) << rule.target << "/" << rule.action;
    }
    // The other direction: the loop above finds rules without documentation, this one finds
    // documented actions without a rule.
    for (const auto& [target, actions] : documented) {
        for (const auto& [action, names] : actions) {
            EXPECT_TRUE(ruled.contains({target, action})) << target << "/" << action;
        }
    }
}

TEST_F(ActionRefusalTest, MalformedArgumentsAreBadRequestsWithoutEffect) {
    const std::string before = effects();
    for (const auto& rule : actionRules()) {
        const std::string target(rule.target);
        const std::string action(rule.action);
        EXPECT_EQ(act(target, action, nlohmann::json::array()), Outcome::badRequest)
            << target << "/" << action << " with args that are no object";
        // Never sent itself. It is the base for the requests below, each of which spoils or drops
        // a single argument, so a refusal can be traced to that argument.
        nlohmann::json valid = nlohmann::json::object();
        for (const auto& argument : rule.arguments) {
            valid[std::string(argument.name)] = validValue(argument.kind);
        }
        for (const auto& argument : rule.arguments) {
            const std::string name(argument.name);
            nlohmann::json wrong = valid;
            wrong[name] = wrongValue(argument.kind);
            EXPECT_EQ(act(target, action, wrong), Outcome::badRequest)
                << target << "/" << action << " with " << wrong.dump();
            // An optional argument may be left out, so only required ones are tested as missing.
            if (argument.required) {
                nlohmann::json missing = valid;
                missing.erase(name);
                EXPECT_EQ(act(target, action, missing), Outcome::badRequest)
                    << target << "/" << action << " without " << name;
            }
        }
    }
    // These arguments have their proper names and are numbers; it is their value that is refused.
    // A negative row or index is a bad request whatever is on the screen, whereas the next test
    // expects "unknown" for a row beyond the end of a list. The value 1e9 is held as a
    // floating-point number, unlike 6 and -1.
    const std::vector<std::tuple<std::string, std::string, nlohmann::json>> outOfRange = {
        {"rating", "send", {{"stars", 6}}},
        {"rating", "send", {{"stars", -1}}},
        {"rating", "send", {{"stars", 1e9}}},
        {"calculate", "sliderValueChanged", {{"value", 5.5}}},
        {"calculate", "textFieldSelectionChanged", {{"start", -1}, {"end", 0}}},
        {"calculate", "pickUnit", {{"index", -3}}},
        {"history", "deleteRow", {{"row", -1}}},
        {"menu", "didSelectRow", {{"section", 0}, {"row", -1}}},
        {"platform", "tapAlert", {{"id", 1}, {"index", -1}}},
        {"solution", "setViewSize", {{"viewWidth", -1}, {"windowWidth", 390}}},
    };
    for (const auto& [target, action, args] : outOfRange) {
        EXPECT_EQ(act(target, action, args), Outcome::badRequest)
            << target << "/" << action << " " << args.dump();
    }
    // One comparison covers all requests above: it shows that some refusal had an effect, but not
    // which one.
    EXPECT_EQ(effects(), before);
}

TEST_F(ActionRefusalTest, ActionsTheScreensDoNotOfferAsShownAreUnknownWithoutEffect) {
    // At the first start the app introduction and the privacy notice are up; nothing else.
    const auto alerts = session_->state()->at("effects").at("alerts");
    // Stops the test here if the count is off, since the next line reads the first alert.
    ASSERT_EQ(alerts.size(), 1u);
    // The real id lets one case below fail on its button index alone, while the cases with id
    // 99999 fail on the id.
    const auto privacyId = alerts[0]["id"];

    // Inner pairs that begin with a string, as in {{"row", 0}}, become a JSON object. Empty braces
    // would become null, so cases without arguments spell out json::object().
    struct Case {
        std::string target;
        std::string action;
        nlohmann::json args;
    };
    // Well-formed requests for something that is not on the screen or does not exist at all, which
    // is why "unknown" is expected and not "badRequest".
    const std::vector<Case> notShown = {
        {"manual", "close", nlohmann::json::object()},
        {"introduction", "close", {{"identifier", "videoIntroduction"}}},
        {"introduction", "close", {{"identifier", "RatingViewController"}}},
        {"introduction", "close", {{"identifier", "anything"}}},
        {"rating", "send", {{"stars", 3}}},
        {"rating", "cancel", nlohmann::json::object()},
        {"history", "tappedEditButton", nlohmann::json::object()},
        {"history", "didSelectRow", {{"row", 0}}},
        {"menu", "didSelectRow", {{"section", 0}, {"row", 0}}},
        {"pages", "selectPage", {{"index", 1}}},
        {"pages", "selectPage", {{"index", 2}}},
        {"calculate", "pickUnit", {{"index", 0}}},
        {"calculate", "textFieldShouldBeginEditing", {{"key", "nokey"}}},
        {"solution", "shareSolution", nlohmann::json::object()},
        {"solution", "showManual", nlohmann::json::object()},
        {"solution", "tappedVideoCover", nlohmann::json::object()},
        {"solution", "showTriangle", {{"index", 0}}},
        {"toolbar", "tapButton", {{"identifier", "nothing"}}},
        {"platform", "tapAlert", {{"id", 99999}, {"index", 0}}},
        {"platform", "tapAlert", {{"id", privacyId}, {"index", 7}}},
        {"platform", "dismissNotice", {{"id", 99999}}},
        {"platform", "shareDone", {{"id", 99999}}},
        {"platform", "urlOpened", {{"id", 99999}}},
        {"nowhere", "tap", nlohmann::json::object()},
        {"calculate", "noSuchAction", nlohmann::json::object()},
    };
    const std::string before = effects();
    for (const auto& [target, action, args] : notShown) {
        EXPECT_EQ(act(target, action, args), Outcome::unknown)
            << target << "/" << action << " " << args.dump();
    }
    EXPECT_EQ(effects(), before);

    // With the menu open and then the history shown, rows beyond the lists are not there.
    ASSERT_EQ(act("drawer", "openLeftView"), Outcome::done);
    // The menu was opened successfully, which may change the state, so the comparison needs a new
    // snapshot.
    const std::string menuOpen = effects();
    // The first request names a row past the end of section 0, which does have a row 1 as used
    // below; the second names a section that is not there.
    for (const auto& args : {nlohmann::json{{"section", 0}, {"row", 99}},
                             nlohmann::json{{"section", 7}, {"row", 0}}}) {
        EXPECT_EQ(act("menu", "didSelectRow", args), Outcome::unknown) << args.dump();
    }
    EXPECT_EQ(effects(), menuOpen);
    ASSERT_EQ(act("menu", "didSelectRow", {{"section", 0}, {"row", 1}}), Outcome::done);
    const std::string historyShown = effects();
    // The last case is no row at all: the calculate button must be refused while the history is
    // shown.
    const std::vector<Case> beyondTheList = {
        {"history", "deleteRow", {{"row", 1}}},
        {"history", "didSelectRow", {{"row", 99}}},
        {"history", "moveRow", {{"from", 0}, {"to", 1}}},
        {"calculate", "tappedCalculateButton", nlohmann::json::object()},
    };
    for (const auto& [target, action, args] : beyondTheList) {
        EXPECT_EQ(act(target, action, args), Outcome::unknown)
            << target << "/" << action << " " << args.dump();
    }
    EXPECT_EQ(effects(), historyShown);
}

// The counterpart to the refusals: closing the sheet that is really up succeeds once. This uses
// the sheet up for the shared session, so a later test cannot close it again.
TEST_F(ActionRefusalTest, APresentedSheetStillAnswers) {
    EXPECT_EQ(act("introduction", "close", {{"identifier", "appIntroduction"}}), Outcome::done);
    EXPECT_EQ(act("introduction", "close", {{"identifier", "appIntroduction"}}), Outcome::unknown)
        << "closed once, the sheet is gone";
}

}  // namespace
}  // namespace tavo
