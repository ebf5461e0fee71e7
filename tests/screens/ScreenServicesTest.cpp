/*
 * Checks theme colours, the internet check and the rating page against recorded alerts, opened
 * links and events. The colour tests are plain calls, while the service tests use a fixture with a
 * local HTTP server and a real web client. Results of the internet check come back through the
 * main queue, so that test drains the queue until an outcome shows. The service tests run several
 * cases in one body and set the platform up again for each, since recorded effects would otherwise
 * carry over.
 */
#include "core/LocalizedString.hpp"
#include "platform/ServiceTestSupport.hpp"
#include "screens/ColorManager.hpp"
#include "screens/ScreenServices.hpp"
#include "screens/ThemeView.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tavo {
namespace {

TEST(ColorManager, ThemeColoursInLightAndDarkMode) {
    struct Case {
        int tag;
        bool dark;
        std::optional<std::array<double, 3>> rgb;
        const char* hex;
    };
    // Dark mode multiplies each channel by 0.7 and leaves alpha at 1. Hex digits come from
    // rounding to the nearest of 255 steps: 0.98 * 0.7 * 255 = 174.93 becomes 175, or "af". Tags
    // 100 and 200 lie outside 101 to 105 and have no colour; their empty hex text is not compared.
    const std::vector<Case> cases = {
        {101, false, {{0.53, 0, 0}}, "#870000"},
        {102, false, {{0.98, 0.41, 0.23}}, "#fa693b"},
        {102, true, {{0.98 * 0.7, 0.41 * 0.7, 0.23 * 0.7}}, "#af4929"},
        {103, false, {{0.75, 0.21, 0.05}}, "#bf360d"},
        {104, false, {{0.27, 0.35, 0.39}}, "#455963"},
        {105, true, {{0.11 * 0.7, 0.19 * 0.7, 0.23 * 0.7}}, "#142229"},
        {100, false, std::nullopt, ""},
        {200, true, std::nullopt, ""},
    };
    for (const auto& [tag, dark, rgb, hex] : cases) {
        auto color = ColorManager::themeColor(tag, dark);
        ASSERT_EQ(color.has_value(), rgb.has_value()) << tag;
        if (color) {
            // A small tolerance keeps the check independent of how the product with 0.7 is
            // rounded.
            EXPECT_NEAR(color->red, (*rgb)[0], 1e-12) << tag;
            EXPECT_NEAR(color->green, (*rgb)[1], 1e-12) << tag;
            EXPECT_NEAR(color->blue, (*rgb)[2], 1e-12) << tag;
            EXPECT_EQ(color->alpha, 1);
            EXPECT_EQ(hexString(*color), hex) << tag;
        }
    }
}

TEST(ThemeView, WalksContainersAndColoursLeavesByTag) {
    using Kind = ThemeView::Kind;
    for (bool dark : {false, true}) {
        // The tree mixes views that take a colour with ones that must not. A container with
        // children is only walked, even with the valid tag 104, yet its child is coloured. The
        // image has a tag without a colour, and the label is skipped despite tag 102.
        ThemeView root = ThemeView::make(
            Kind::plain, 0, "root",
            {ThemeView::make(Kind::plain, ThemeView::dimmingTag, "backdrop"),
             ThemeView::make(Kind::stack, 0, "bar",
                             {ThemeView::make(Kind::button, 101, "button"),
                              ThemeView::make(Kind::flatButton, 103, "flat"),
                              ThemeView::make(Kind::imageView, 7, "untagged image")}),
             ThemeView::make(Kind::plain, 104, "container with children",
                             {ThemeView::make(Kind::floatingButton, 105, "floating")}),
             ThemeView::make(Kind::starRating, 102, "stars"),
             ThemeView::make(Kind::errorTextField, 102, "field"),
             ThemeView::make(Kind::label, 102, "label")});
        applyTheme(root, dark);
        // The JSON is keyed by view name, so a view that got no theme is simply absent.
        auto theme = themeJson(root);
        double factor = dark ? 0.7 : 1.0;
        EXPECT_EQ(theme["backdrop"]["opacity"], dark ? 0.3 : 0.5);
        // The expected colour passes through hexString too, so both sides are rounded alike.
        EXPECT_EQ(theme["button"]["backgroundColor"]["hex"],
                  hexString(Color::rgb(0.53 * factor, 0, 0)));
        EXPECT_TRUE(theme.contains("flat"));
        EXPECT_TRUE(theme.contains("floating"));
        EXPECT_FALSE(theme.contains("untagged image"));
        EXPECT_FALSE(theme.contains("container with children"));
        EXPECT_FALSE(theme.contains("label"));
        EXPECT_EQ(theme["stars"]["lightShadow"], !dark);
        // A star rating uses its tag colour for the stars and not for the background.
        EXPECT_TRUE(theme["stars"].contains("ratingColor"));
        EXPECT_FALSE(theme["stars"].contains("backgroundColor"));
        EXPECT_EQ(theme["field"]["innerLayerBackground"]["system"], "systemBackground");
    }
}

// Adds a local server and a real HTTP client to the platform fixture. The server is a member, so
// its address stays valid for the whole test.
class ScreenServicesTest : public testing::PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        Localization::shared().setLanguage("en");
        // The server answers with an error status on purpose: reachability must depend on getting
        // an answer, not on success.
        server_.server().Get("/", [](const httplib::Request&, httplib::Response& response) {
            response.status = 503;
        });
        Platform::shared().setWeb(std::make_unique<HttpWebClient>(std::chrono::seconds(5)));
    }

    testing::LocalHttpServer server_;
};

TEST_F(ScreenServicesTest, InternetCheckRunsOnlineOrAlertsWithTheFollowUp) {
    struct Case {
        bool online;
        bool withFollowUp;
    };
    const std::vector<Case> cases = {{true, true}, {false, true}, {false, false}};
    for (const auto& [online, withFollowUp] : cases) {
        // Only the base setup is repeated. An alert left from an earlier case would end the wait
        // below at once.
        PlatformTest::SetUp();
        Platform::shared().setInternetCheckUrl(online ? server_.url("/")
                                                      : testing::closedAddress());
        bool ranOnline = false;
        bool ranFollowUp = false;
        // Stays empty in the last case: the alert must still appear and its button must still work
        // without a follow-up.
        std::function<void()> followUp;
        if (withFollowUp) {
            followUp = [&] { ranFollowUp = true; };
        }
        checkInternetConnection([&] { ranOnline = true; }, followUp);
        // The check is asynchronous, so the queue is drained until either outcome is seen. If
        // neither comes, the test stops before it reads an alert that does not exist.
        ASSERT_TRUE(
            testing::drainMainQueueUntil([&] { return ranOnline || !ui().alerts.empty(); }));
        EXPECT_EQ(ranOnline, online) << "any HTTP answer, even 503, means online";
        if (!online) {
            EXPECT_EQ(ui().alerts.back().title, LocalizedString("noInternet"));
            ASSERT_EQ(ui().alerts.back().actions.size(), 1u);
            EXPECT_TRUE(ui().tapAlertAction(0, "OK"));
            EXPECT_EQ(ranFollowUp, withFollowUp);
        }
    }
}

TEST_F(ScreenServicesTest, RatingPageOpensOnlyAnOpenableLinkOfThisApp) {
    struct Case {
        std::string bundleIdentifier;
        std::string ratingLink;
        std::string expected;  // "alert", "opened" or "nothing"
    };
    // An app whose identifier is not listed gets an alert. For the listed app, a link with a
    // scheme that cannot be opened does nothing at all: no alert, no opened link and no event.
    const std::vector<Case> cases = {
        {"own", "https://example.com/rate", "opened"},
        {"someone else", "https://example.com/rate", "alert"},
        {"own", "javascript:alert(1)", "nothing"},
        {"own", "data:text/html,x", "nothing"},
        {"own", "unknown-scheme://rate", "nothing"},
    };
    for (const auto& [bundleIdentifier, ratingLink, expected] : cases) {
        PlatformTest::SetUp();
        // The two rating links differ, so the opened address proves that the one under
        // "ratingURLPro" is used. The name exists only in German while the language is "en", which
        // leaves the event's app name empty.
        nlohmann::json app = {{"appIdentifiers", {"own"}}, {"appName", {{"de", "Eigen"}}},
                              {"appURL", "own://"},        {"appURLPro", "own-pro://"},
                              {"ratingURL", "https://r"},  {"ratingURLPro", ratingLink},
                              {"storeURL", "https://s"},   {"storeURLPro", "https://s"},
                              {"shouldShow", true},        {"calculationsUntilInterstitial", 1}};
        // The configuration is stored as already active, so no fetch is needed. The app list is
        // JSON text inside a dictionary, hence the dump. The service and the centre are declared
        // before the manager and so outlive it.
        InMemorySettingsStore remoteSettings;
        remoteSettings.setValue(
            HttpRemoteConfigService::activeKey,
            PropertyDictionary{{"apps", nlohmann::json{{"apps", {app}}}.dump()}});
        HttpRemoteConfigService service(remoteSettings, std::nullopt);
        NotificationCenter center;
        RemoteConfigManager remoteConfig(
            {service, center, [&] { return bundleIdentifier; }, [] { return std::string("en"); }});
        // The stored text has to be applied first, so that the rating page finds an app entry to
        // match.
        remoteConfig.applyApps();
        openRatingPage(remoteConfig);
        EXPECT_EQ(!ui().alerts.empty(), expected == "alert") << ratingLink;
        EXPECT_EQ(!ui().openedUrls.empty(), expected == "opened") << ratingLink;
        if (expected == "opened") {
            EXPECT_EQ(ui().openedUrls[0], ratingLink);
            EXPECT_EQ(events().names(), "Tapped Rating in Menu");
            EXPECT_EQ(events().events()[0].parameters, nlohmann::json({{"tavoApp", ""}}))
                << "no English name";
        } else {
            EXPECT_EQ(events().names(), "");
        }
    }
}

}  // namespace
}  // namespace tavo
