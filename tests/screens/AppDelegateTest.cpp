/*
 * Starts the app through AppDelegate and checks what follows: the first-start sheet and privacy
 * notice, the side menu and its rows, and the notice for a write that fails. The fixture builds
 * the delegate over the ScreenTest environment; the tests then act through dispatch() or directly
 * on the menu and read the outcome from the recorded ui(), the events, the settings and the
 * history. Settings and catalogue that a launch should see are put in place before start(). Work
 * posted to the main queue shows up after a drain, so the checks on alerts come after one. Tests
 * that start more than once release app_ and run SetUp() again in between.
 */
#include "engagement/OnboardingManager.hpp"
#include "history/HistoryTableViewController.hpp"
#include "platform/Log.hpp"
#include "screens/AppDelegate.hpp"
#include "screens/AppNavigationDrawerController.hpp"
#include "screens/AppToolbarController.hpp"
#include "screens/LeftViewController.hpp"
#include "screens/ScreenTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavo {
namespace {

std::string appJson(const std::string& identifier, bool multi, const std::string& appURLPro) {
    nlohmann::json app = {{"appIdentifiers", {identifier}},
                          {"appName", {{"en", "EN " + identifier}, {"de", "DE " + identifier}}},
                          {"appURL", "x-" + identifier + "://open"},
                          {"appURLPro", appURLPro},
                          {"ratingURL", "https://rate/"},
                          {"ratingURLPro", "https://rate/" + identifier},
                          {"storeURL", "https://store/"},
                          {"storeURLPro", "https://store/pro/" + identifier},
                          {"isMultiApp", multi},
                          {"shouldShow", true},
                          {"calculationsUntilInterstitial", 3}};
    return app.dump();
}

// Holds the delegate under test and shortcuts into its screens. drawer(), menu() and input()
// dereference app_, so they need a start() first; setCatalogue() and hasSheet() do not.
class AppStartTest : public testing::ScreenTest {
  protected:
    // A fatal assertion leaves just this helper: a failed launch marks the test as failed, but the
    // caller's next statement still runs.
    void start() {
        app_ = std::make_unique<AppDelegate>(environment());
        ASSERT_TRUE(app_->didFinishLaunching());
    }
    AppNavigationDrawerController& drawer() { return *app_->drawer(); }
    LeftViewController& menu() { return drawer().leftViewController().leftViewController(); }
    // Walks down from the drawer on each call instead of keeping a reference, because the
    // calculate row of the menu puts a new screen in place of the old one.
    CalculateViewController& input() {
        return drawer().rootViewController().pageTabBarController()->calculateViewController();
    }
    // Changes what the service offers, not what a running app shows: the value is taken up by the
    // next start() or by applyApps(). Two entries A and B become {"apps": [A,B]}, and an empty
    // list becomes an empty array.
    void setCatalogue(const std::vector<std::string>& apps) {
        std::string joined;
        for (const auto& app : apps) {
            // The comma goes in front of each entry but the first, so none trails and the JSON
            // stays valid.
            joined += (joined.empty() ? "" : ",") + app;
        }
        service_.active["apps"] = R"({"apps": [)" + joined + "]}";
    }
    bool hasSheet(const std::string& identifier) {
        return std::any_of(ui().sheets.begin(), ui().sheets.end(),
                           [&](const Sheet& sheet) { return sheet.identifier == identifier; });
    }

    // Released before SetUp() runs again within a test, so the old delegate is gone by the time
    // the fixture is set up anew.
    std::unique_ptr<AppDelegate> app_;
};

TEST_F(AppStartTest, FirstStartShowsIntroductionAndPrivacyNoticeUntilDone) {
    start();
    EXPECT_TRUE(app_->isWindowKeyAndVisible());
    // A snapshot of the light appearance. The later checks on it are unaffected by the switch to
    // dark mode, which needs a new state() call to be seen.
    auto drawn = app_->state();
    EXPECT_EQ(drawn["drawer"]["left"]["title"], "  Arbitrary Triangle  ");
    EXPECT_EQ(drawn["drawer"]["main"]["content"], "pages");
    EXPECT_EQ(drawn["theme"]["102"], "#fa693b");
    EXPECT_EQ(drawn["theme"]["101"], "#870000");
    ui().darkMode = true;
    EXPECT_EQ(app_->state()["theme"]["102"], "#af4929") << "the bars follow the appearance";
    ui().darkMode = false;
    EXPECT_EQ(drawn["drawer"]["main"]["pages"]["selectedIndex"], 0);
    EXPECT_TRUE(settings().dateValue("firstAppStartAt"));
    // Kept for the comparison at the end: a second start must leave the date of the first one
    // alone.
    auto firstStart = settings().dateValue("firstAppStartAt");
    ASSERT_EQ(history().calculations().size(), 1u) << "the sample entry";
    EXPECT_EQ(history().calculations()[0]._latexString,
              TavoStringOutput::normalizeLatex("a = 5, b = 8, c = 7"));

    // Fatal on purpose, since element 0 is read next and does not exist in an empty list.
    ASSERT_EQ(ui().sheets.size(), 1u);
    EXPECT_EQ(ui().sheets[0].identifier, OnboardingManager::appSheetIdentifier);
    EXPECT_FALSE(ui().sheets[0].animated);
    EXPECT_TRUE(ui().alerts.empty()) << "the notice is scheduled on the main queue";
    MainQueue::shared().drain();
    ASSERT_EQ(ui().alerts.size(), 1u);
    EXPECT_EQ(ui().alerts[0].title, LocalizedString("dsgvoTitlePro"));
    ASSERT_EQ(ui().alerts[0].actions.size(), 1u) << "there is no way to decline";
    EXPECT_TRUE(ui().tapAlertAction(0, "Accept"));
    // The quiet second start below depends on both steps, the accepted notice and the closed
    // introduction.
    OnboardingManager::close(OnboardingManager::appSheetIdentifier);

    // The next start, from the same settings file, shows neither.
    app_.reset();
    SetUp();
    start();
    MainQueue::shared().drain();
    EXPECT_TRUE(ui().sheets.empty());
    EXPECT_TRUE(ui().alerts.empty());
    EXPECT_EQ(settings().dateValue("firstAppStartAt"), firstStart);
}

TEST_F(AppStartTest, PrivacyNoticeAloneWhenTheIntroductionWasSeen) {
    // Stands for an introduction finished in an earlier run, so it has to be set before the
    // launch. The acceptance of the privacy notice is left unset, which leaves the notice alone to
    // appear.
    settings().setValue(OnboardingManager::finishedKey, true);
    start();
    MainQueue::shared().drain();
    EXPECT_TRUE(ui().sheets.empty());
    ASSERT_EQ(ui().alerts.size(), 1u);
    EXPECT_TRUE(ui().tapAlertAction(0, "Accept"));
    EXPECT_TRUE(settings().flag(AppDelegate::privacyAcceptedKey));
}

TEST_F(AppStartTest, MenuButtonOnlyLogsWhileCalculating) {
    start();
    // Called for its side effect: it hands out the events since its previous call, so dropping the
    // result keeps those of the launch out of the comparisons below.
    newEvents();
    // The flag is static and outlives this screen, so it must be put back, or the second half and
    // later tests would still find a calculation running.
    CalculateViewController::isCalculating = true;
    // Still counts as handled and still logs the tap; the flag holds back the opening of the
    // drawer alone.
    EXPECT_TRUE(app_->dispatch("toolbar", "menuButton", nlohmann::json::object()));
    CalculateViewController::isCalculating = false;
    EXPECT_EQ(newEvents(), std::vector<std::string>{"tapped_menu_button"});
    EXPECT_FALSE(drawer().isLeftViewOpened());

    EXPECT_TRUE(app_->dispatch("toolbar", "menuButton", nlohmann::json::object()));
    EXPECT_EQ(newEvents(), std::vector<std::string>{"tapped_menu_button"});
    EXPECT_TRUE(drawer().isLeftViewOpened());
}

TEST_F(AppStartTest, MenuSectionsFollowTheCatalogue) {
    struct Case {
        std::vector<std::string> apps;
        int sections;
    };
    // One kind of app alone leaves the menu at its two fixed sections. With a multi app and a
    // single app together two more follow, the multi apps in section 2 and the single ones in
    // section 3.
    const std::vector<Case> cases = {
        {{appJson("single.one", false, "https://pro/one")}, 2},
        {{appJson("multi.one", true, "https://pro/multi")}, 2},
        {{appJson("single.one", false, "https://pro/one"),
          appJson("multi.one", true, "https://pro/multi")},
         4},
    };
    for (const auto& [apps, sections] : cases) {
        app_.reset();
        SetUp();
        setCatalogue(apps);
        start();
        EXPECT_EQ(menu().computeNumberOfSections(), sections);
        auto drawn = menu().state();
        ASSERT_EQ(drawn["sections"].size(), static_cast<std::size_t>(sections));
        EXPECT_EQ(drawn["sections"][0]["header"], nullptr);
        EXPECT_EQ(drawn["sections"][1]["header"], " Visit us:");
        EXPECT_EQ(drawn["sections"][0]["rows"],
                  (nlohmann::json{LocalizedString("Calculate Title"), "History", "Introduction",
                                  "Privacy Policy"}));
        if (sections == 4) {
            // A braced single string is a one-element array in nlohmann::json, so this asks for
            // exactly one row and not for a bare string.
            EXPECT_EQ(drawn["sections"][2]["rows"], nlohmann::json{"EN multi.one"});
            EXPECT_EQ(drawn["sections"][3]["rows"], nlohmann::json{"EN single.one"});
        }
    }
}

TEST_F(AppStartTest, MenuFollowsEveryCatalogueLoadOpenOrClosed) {
    setCatalogue({appJson("single.one", false, "https://pro/one")});
    start();
    EXPECT_EQ(menu().computeNumberOfSections(), 2);

    // Never opened yet, then open, then closed again: every load reaches the menu.
    const std::vector<std::pair<bool, int>> steps = {
        {false, 4}, {true, 2}, {true, 4}, {false, 2}, {false, 4}};
    for (const auto& [open, sections] : steps) {
        // The drawer is brought into the wanted state before the catalogue changes. The section
        // counts run 2 at launch, then 4, 2, 4, 2, 4, so each load has to change the menu and a
        // missed one cannot go unnoticed.
        if (open) {
            drawer().openLeftView();
        } else {
            drawer().closeLeftView();
        }
        if (sections == 4) {
            setCatalogue({appJson("single.one", false, "https://pro/one"),
                          appJson("multi.one", true, "https://pro/multi")});
        } else {
            setCatalogue({appJson("single.one", false, "https://pro/one")});
        }
        environment().remoteConfig.applyApps();
        MainQueue::shared().drain();
        EXPECT_EQ(menu().computeNumberOfSections(), sections) << "open " << open;
        EXPECT_EQ(menu().multiApps.size(), sections == 4 ? 1u : 0u);
    }
    // One fetch covers the launch, the five applyApps() calls and this activation: applying the
    // catalogue again does not go back to the service.
    app_->applicationDidBecomeActive();
    EXPECT_EQ(service_.fetches, 1);
}

TEST_F(AppStartTest, AppRowsOpenTheAppOrItsStorePage) {
    struct Case {
        std::string appURLPro;
        bool hasApp;
        std::string opened;
    };
    const std::vector<Case> cases = {
        {"https://pro/one", true, "https://pro/one"},
        // A link the platform cannot open falls through to the store page.
        {"not a link", false, "https://store/pro/single.one"},
    };
    for (const auto& [appURLPro, hasApp, opened] : cases) {
        app_.reset();
        SetUp();
        // Both kinds of app are needed, as section 3 with the single apps does not exist
        // otherwise.
        setCatalogue({appJson("single.one", false, appURLPro),
                      appJson("multi.one", true, "https://pro/multi")});
        start();
        newEvents();
        EXPECT_FALSE(app_->dispatch("menu", "didSelectRow", {{"section", 3}, {"row", 0}}))
            << "the closed menu cannot be tapped";
        EXPECT_TRUE(ui().openedUrls.empty());
        drawer().openLeftView();
        EXPECT_TRUE(app_->dispatch("menu", "didSelectRow", {{"section", 3}, {"row", 0}}));
        ASSERT_EQ(ui().openedUrls.size(), 1u) << appURLPro;
        EXPECT_EQ(ui().openedUrls[0], opened);
        auto logged = events().events();
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged.back().name, "Tapped App Link");
        EXPECT_EQ(logged.back().parameters->at("has_app"), hasApp);
        EXPECT_EQ(logged.back().parameters->at("tavoApp"), "EN single.one");
    }
}

TEST_F(AppStartTest, MenuRowsLogAndAct) {
    // Keeps the introduction from showing at launch, so the sheet found after the third row can
    // come from the menu alone.
    settings().setValue(OnboardingManager::finishedKey, true);
    start();
    MainQueue::shared().drain();
    ui().calls.clear();
    newEvents();
    // Gives the first row something to lose: the field must be empty on the screen it creates.
    testing::typeInto(input(), "a", "5");

    drawer().openLeftView();
    menu().didSelectRow(0, 0);
    EXPECT_EQ(newEvents(), std::vector<std::string>{"tapped_menu_calculate"});
    EXPECT_FALSE(drawer().isLeftViewOpened());
    EXPECT_EQ(input().backupFields.at("a"), std::nullopt) << "a new screen starts empty";

    // Goes to the menu directly. The first row has closed the drawer, and dispatch() would refuse
    // a tap on a closed menu.
    menu().didSelectRow(0, 1);
    EXPECT_EQ(newEvents(), std::vector<std::string>{"tapped_menu_history"});
    ASSERT_NE(drawer().rootViewController().historyTableViewController(), nullptr);
    EXPECT_EQ(drawer().rootViewController().title, "History");

    menu().didSelectRow(0, 2);
    EXPECT_EQ(newEvents(), std::vector<std::string>{"tapped_onboarding"});
    EXPECT_TRUE(hasSheet(OnboardingManager::appSheetIdentifier));

    // The launch has already left the privacy notice in the list, so the rows below are measured
    // against this count.
    std::size_t alerts = ui().alerts.size();
    menu().didSelectRow(0, 3);
    EXPECT_EQ(newEvents(), std::vector<std::string>{"tapped_privacy_policy"});
    MainQueue::shared().drain();
    EXPECT_EQ(ui().alerts.size(), alerts + 1);

    // Offline: the contact rows show the alert of the internet check and nothing else.
    Platform::shared().setWeb(std::make_unique<HttpWebClient>(std::chrono::seconds(2)));
    Platform::shared().setInternetCheckUrl(testing::closedAddress());
    menu().didSelectRow(1, 0);
    EXPECT_EQ(newEvents(), std::vector<std::string>{"tapped_discord"});
    // The internet check answers later, so the queue is drained until its alert arrives. The two
    // extra alerts are the privacy policy and the missing connection.
    ASSERT_TRUE(testing::drainMainQueueUntil([&] { return ui().alerts.size() == alerts + 2; }));
    EXPECT_EQ(ui().alerts.back().title, LocalizedString("noInternet"));
    EXPECT_TRUE(ui().openedUrls.empty());
}

TEST_F(AppStartTest, OnlineCommunityRowOpensTheConfiguredLink) {
    // Lives until the end of the test, because the check started by the tap asks it for an answer
    // while the queue is being drained.
    testing::LocalHttpServer server;
    server.server().Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("ok", "text/plain");
    });
    settings().setValue(screensetting::internetCheckUrlKey, server.url("/"));
    settings().setValue(screensetting::communityChatLinkKey, "https://chat.example/invite");
    Platform::shared().setWeb(std::make_unique<HttpWebClient>(std::chrono::seconds(5)));
    start();
    menu().didSelectRow(1, 0);
    ASSERT_TRUE(testing::drainMainQueueUntil([&] { return !ui().openedUrls.empty(); }));
    EXPECT_EQ(ui().openedUrls[0], "https://chat.example/invite");
}

// A write the disk refuses (here: no byte beyond the first may be written) is shown to the
// user and logged; the app goes on.
TEST_F(AppStartTest, AFailedWriteIsShownAsANoticeAndLogged) {
    start();
    MainQueue::shared().drain();
    const std::size_t noticesBefore = ui().notices.size();
    ScopedLogCapture log;
    {
        // The limit ends with the block, before the queue is drained, so the write is expected to
        // be tried within addCalculation() itself. The notice is then read after the drain.
        testing::ScopedFileSizeLimit full(1);
        Calculation calculation;
        calculation._latexString = "a = 1";
        history().addCalculation(calculation, true);
    }
    MainQueue::shared().drain();
    ASSERT_EQ(ui().notices.size(), noticesBefore + 1);
    EXPECT_EQ(ui().notices.back().text, LocalizedString("settingsWriteFailed"));
    // Backs up the comparison above, which would also hold if the lookup gave back the bare key on
    // both sides.
    EXPECT_NE(ui().notices.back().text, "settingsWriteFailed") << "the text has a translation";
    EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(), [](const std::string& line) {
        return line.starts_with("SETTINGS: writing Calculations failed");
    }));
    EXPECT_EQ(history().calculations().front()._latexString, "a = 1")
        << "the app keeps the change for this session";
}

}  // namespace
}  // namespace tavo
