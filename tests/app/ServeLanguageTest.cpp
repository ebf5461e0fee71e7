/*
 * Checks how the language of the app's texts follows from the languages a browser asks for, from
 * the bare choice up to a rendered menu. The first two tests are plain lookups: header strings
 * against a set of codes given by the test, and codes against the string tables that exist. The
 * last one runs a whole session with no language given and compares a drawer row with the German
 * table.
 */
#include "app/web/PreferredLanguage.hpp"
#include "app/web/WebAppSession.hpp"
#include "core/LocalizedString.hpp"

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tavo {
namespace {

namespace fs = std::filesystem;

TEST(PreferredLanguage, FirstAvailableByWeight) {
    const std::set<std::string, std::less<>> tables = {"en", "de"};
    std::vector<std::string> asked;
    // Notes every code it is asked about, so the test can check the lookups themselves as well as
    // the result.
    const auto available = [&](std::string_view code) {
        asked.emplace_back(code);
        return tables.contains(code);
    };
    struct Case {
        std::string header;
        std::optional<std::string> language;
    };
    // Weight comes before position: "de;q=0.5,en;q=0.7" gives en. In "en-US,de" both weigh 1, so
    // the first wins, and en-US falls back to en. A weight of 0 or one that is no number loses
    // even to q=0.1.
    const std::vector<Case> cases = {
        {"de-AT,de;q=0.9,en;q=0.8", "de"},
        {"fr-FR, fr;q=0.9, de;q=0.5", "de"},
        {"en-US,de", "en"},
        {"de;q=0.5,en;q=0.7", "en"},
        {"de;q=0,en;q=0.1", "en"},
        {"DE-de", "de"},
        {"de;q=x,en;q=0.1", "en"},
        {"fr", std::nullopt},
        {"*", std::nullopt},
        {"", std::nullopt},
        {",,;q=1", std::nullopt},
    };
    for (const auto& [header, language] : cases) {
        EXPECT_EQ(preferredLanguage(header, available), language) << header;
    }
    EXPECT_EQ(std::count(asked.begin(), asked.end(), ""), 0) << "empty tags are never looked up";
}

TEST(PreferredLanguage, OnlyPlainCodesWithATableCount) {
    // The match is exact: "DE" is turned down here, although the header "DE-de" above leads to de.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"en", true}, {"de", true},     {"fr", false},    {"DE", false},
        {"", false},  {"../de", false}, {"de/..", false}, {"strings", false},
    };
    for (const auto& [code, known] : cases) {
        EXPECT_EQ(Localization::hasStringTable(code), known) << code;
    }
}

// Without a language of its own the app starts at the first request, in the language the
// browser prefers; later requests do not switch it.
TEST(ServeLanguage, BrowserLanguageChoosesTheTexts) {
    const fs::path base =
        fs::temp_directory_path() / ("tavo-language-" + std::to_string(::getpid()));
    fs::remove_all(base);
    PlatformConfiguration configuration;
    configuration.dataFolder = base;
    const auto german =
        nlohmann::json::parse(std::ifstream(fs::path(TAVO_DATA) / "strings" / "de.json"));
    {
        WebAppSession session(configuration, std::chrono::milliseconds(250), std::nullopt);
        const auto rowsOf = [](const nlohmann::json& state) {
            return state["app"]["drawer"]["left"]["menu"]["sections"][0]["rows"];
        };
        // Neither fr-CH nor fr has a table, so de at 0.8 wins over en at 0.5.
        const auto first = session.state("fr-CH, de;q=0.8, en;q=0.5");
        ASSERT_TRUE(first);
        EXPECT_EQ(Localization::shared().language(), "de");
        EXPECT_EQ(rowsOf(*first)[0], german["Calculate Title"]);
        const auto later = session.act("drawer", "openLeftView", nlohmann::json::object(), "en");
        EXPECT_EQ(rowsOf(later.ui)[0], german["Calculate Title"]);
        session.shutdown();
    }
    // The shared Localization outlives the session; tests that run later in this process would
    // otherwise start in German.
    Localization::shared().setLanguage("en");
    fs::remove_all(base);
}

}  // namespace
}  // namespace tavo
