/*
 * Exercises the rating prompt from counting screen appearances to handling the stars sent. The
 * fixture gives the controller a remote configuration and an internet check whose address can be
 * switched between a local server and a closed port. The countdown and the rating-done flag live
 * in the settings, so they outlast a controller, while isShownInSession belongs to one controller
 * object. Tests therefore build a second RatingViewController over the same settings to stand for
 * the next process.
 */
#include "core/LocalizedString.hpp"
#include "engagement/RatingViewController.hpp"
#include "platform/ServiceTestSupport.hpp"

#include <gtest/gtest.h>

namespace tavo {
namespace {

constexpr const char* presenter = "CalculateViewController";

// The rating prompt over a catalogue holding this app (the built-in one), with the internet
// check pointed at a local server or at a closed port.
class RatingTest : public testing::PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        Localization::shared().setLanguage("en");
        server_.server().Get("/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("ok", "text/plain");
        });
        Platform::shared().setWeb(std::make_unique<HttpWebClient>(std::chrono::seconds(5)));
        setOnline(true);
        remoteConfig_.applyApps();
    }

    // Only the address is changed, so call it before the action whose internet check it should
    // affect.
    void setOnline(bool online) {
        Platform::shared().setInternetCheckUrl(online ? server_.url("/")
                                                      : testing::closedAddress());
    }

    // Shows the input screen `times` times and returns how many prompts were presented.
    int appear(RatingViewController& rating, int times) {
        // Draining after each appearance lets queued work run before the next one is counted.
        for (int index = 0; index < times; ++index) {
            rating.maybeShowRatingPrompt(presenter);
            MainQueue::shared().drain();
        }
        // The sum covers the sheets recorded so far in the test, not just those from this call, so
        // expected values are running totals.
        int prompts = 0;
        for (const auto& sheet : ui().sheets) {
            prompts += sheet.identifier == RatingViewController::sheetIdentifier ? 1 : 0;
        }
        return prompts;
    }

    testing::LocalHttpServer server_;
    InMemorySettingsStore remoteSettings_;
    // Members are constructed in the order declared: this service needs remoteSettings_, and
    // remoteConfig_ below needs both the service and center_. Keep that order.
    HttpRemoteConfigService remoteService_{remoteSettings_, std::nullopt};
    NotificationCenter center_;
    RemoteConfigManager remoteConfig_{{remoteService_, center_,
                                       [] { return Platform::shared().bundleIdentifier(); },
                                       [] { return std::string("en"); }}};
};

TEST_F(RatingTest, FreshInstallPromptsAtTheFifthAppearanceOncePerProcess) {
    RatingViewController rating(remoteConfig_);
    EXPECT_EQ(appear(rating, 4), 0);
    // The counter runs down: four appearances leave 1, and the fifth brings the prompt.
    EXPECT_EQ(settings().integerValue(RatingViewController::counterKey), 1);
    EXPECT_EQ(appear(rating, 1), 1);
    const Sheet& sheet = ui().sheets.back();
    EXPECT_EQ(sheet.presenter, presenter);
    EXPECT_EQ(sheet.style, SheetStyle::overCurrentContext);
    EXPECT_EQ(sheet.transition, SheetTransition::crossDissolve);
    EXPECT_TRUE(sheet.animated);
    EXPECT_EQ(sheet.content["cancelTitle"], "Cancel");
    EXPECT_EQ(sheet.content["sendTitle"], "Send");
    EXPECT_EQ(sheet.content["label"], LocalizedString("Rate"));
    EXPECT_EQ(sheet.content["theme"]["backdrop"]["opacity"], 0.5);
    EXPECT_TRUE(rating.isShownInSession);
    // Three more appearances add nothing; the total is still the one prompt from before.
    EXPECT_EQ(appear(rating, 3), 1);
}

TEST_F(RatingTest, CancelStartsTheCountAgainInTheNextProcess) {
    {
        RatingViewController rating(remoteConfig_);
        ASSERT_EQ(appear(rating, 5), 1);
        rating.cancel();
        EXPECT_EQ(events().names(), "tapped_rated_app_cancel");
        EXPECT_EQ(ui().calls.back().kind, "dismiss");
        // Cancelling stores a full countdown of 5, which the next controller picks up.
        EXPECT_EQ(settings().integerValue(RatingViewController::counterKey), 5);
    }
    RatingViewController nextProcess(remoteConfig_);
    // Four appearances take the countdown from 5 to 1, so the total stays at 1 until the fifth.
    EXPECT_EQ(appear(nextProcess, 4), 1) << "only the first process's prompt so far";
    EXPECT_EQ(appear(nextProcess, 1), 2);
}

TEST_F(RatingTest, SendPaths) {
    struct Case {
        double stars;
        bool online;
        bool rated;
        const char* alertTitle;
        bool opensRatingPage;
    };
    // Three stars count as rated even offline, as no page has to be opened. Four stars online also
    // open the rating page, while five stars offline are refused and leave the rating undone.
    const std::vector<Case> cases = {
        {3, true, true, "Thank you!", false},
        {3, false, true, "Thank you!", false},
        {4, true, true, "Thank you!", true},
        {5, false, false, "No internet connection. Please check your connection and try again.",
         false},
    };
    for (const auto& [stars, online, rated, alertTitle, opensRatingPage] : cases) {
        // GoogleTest runs SetUp once per test, not per row. Calling the base version again gives
        // the row fresh records, which the prompt count of 1 below depends on, without registering
        // the server handler a second time.
        PlatformTest::SetUp();
        setOnline(online);
        RatingViewController rating(remoteConfig_);
        ASSERT_EQ(appear(rating, 5), 1);
        rating.send(stars);
        // The alert may come only after the internet check has answered through the main queue, so
        // the queue is drained until one appears.
        ASSERT_TRUE(testing::drainMainQueueUntil([&] { return !ui().alerts.empty(); }));
        EXPECT_EQ(settings().flag(RatingViewController::ratingDoneKey), rated) << stars;
        EXPECT_EQ(ui().alerts.back().title, alertTitle) << stars;
        auto logged = events().events();
        // The rating event comes first and is logged in the offline row too, although that rating
        // isn't accepted.
        EXPECT_EQ(logged.front().name, "tapped_rated_app");
        EXPECT_EQ(logged.front().parameters, nlohmann::json({{"app", "AT"}, {"rating", stars}}));
        if (opensRatingPage) {
            EXPECT_EQ(ui().openedUrls, std::vector<std::string>{
                                           "https://example.org/tavo/arbitrary-triangle-pro/rate"});
            EXPECT_EQ(events().names(), "tapped_rated_app Tapped Rating in Menu");
            EXPECT_EQ(logged.back().parameters,
                      nlohmann::json({{"tavoApp", "Arbitrary Triangle"}}));
        } else {
            EXPECT_TRUE(ui().openedUrls.empty()) << stars;
            EXPECT_EQ(events().names(), "tapped_rated_app") << stars;
        }
        if (rated) {
            EXPECT_EQ(ui().alerts.back().message, "");
            EXPECT_TRUE(ui().tapAlertAction(0, "Close"));
            // A new controller has shown nothing yet, so only the stored flag can hold the prompt
            // back through ten appearances.
            RatingViewController nextProcess(remoteConfig_);
            EXPECT_EQ(appear(nextProcess, 10), 1) << "never again after rating";
        } else {
            // The counter is zeroed first so that the 5 read afterwards must have been written by
            // the alert's OK action.
            settings().setValue(RatingViewController::counterKey, 0);
            EXPECT_TRUE(ui().tapAlertAction(0, "OK"));
            EXPECT_EQ(settings().integerValue(RatingViewController::counterKey), 5);
        }
    }
}

}  // namespace
}  // namespace tavo
