/*
 * Checks how RemoteConfigManager turns the texts of a configuration service into apps, ads and
 * video links, which notifications it posts, and what it keeps when a value is bad. The fixture
 * pairs it with a scripted service that completes inside the call, so fetch, activate and apply
 * are over when the call returns and results can be read at once. One test uses the HTTP service
 * instead and has to wait for a notification from another thread. The last test covers which links
 * from remote data may be opened.
 */
#include "platform/Log.hpp"
#include "platform/ResourceBundle.hpp"
#include "platform/ServiceTestSupport.hpp"
#include "remote/LinkPolicy.hpp"
#include "remote/RemoteConfigManager.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <vector>

namespace tavo {
namespace {

using namespace std::chrono_literals;

// Values set by the test; fetches complete at once with the status the test chose.
class ScriptedService final : public RemoteConfigService {
  public:
    void setMinimumFetchInterval(std::chrono::seconds interval) override {
        minimumInterval = interval;
    }
    void fetch(std::chrono::seconds expiration, FetchCompletion completion) override {
        requestedExpiration = expiration;
        // Runs before fetch returns. nextStatus and nextError stay set for later fetches, so a
        // test must reset the error itself when it goes on to a success.
        completion(nextStatus, nextError);
    }
    void activate(ActivateCompletion completion) override {
        ++activations;
        // Replaces the whole map before completing, because the completion may read the new values
        // at once. Keys missing from `fetched` disappear, and the completion reports a change even
        // if the maps were equal.
        active = fetched;
        completion(true, std::nullopt);
    }
    std::string value(std::string_view key) const override {
        auto found = active.find(std::string(key));
        // An unknown key gives empty text, the same answer HttpRemoteConfigService gives for a key
        // absent from its document.
        return found != active.end() ? found->second : std::string();
    }

    std::map<std::string, std::string> active;
    std::map<std::string, std::string> fetched;
    RemoteConfigFetchStatus nextStatus = RemoteConfigFetchStatus::success;
    std::optional<std::string> nextError;
    // Optional, so that an interval of 0 s set by the manager can be told from none set at all.
    std::optional<std::chrono::seconds> minimumInterval;
    std::optional<std::chrono::seconds> requestedExpiration;
    int activations = 0;
};

std::string appJson(const std::string& identifier, const std::string& extra = "") {
    return R"({"appIdentifiers": [")" + identifier + R"("], "appName": {"en": ")" + identifier +
           R"(", "de": "DE )" + identifier + R"("},
        "appURL": "x-)" +
           identifier + R"(://open", "appURLPro": "https://pro/)" + identifier +
           R"(", "ratingURL": "https://rate/", "ratingURLPro": "https://rate/)" + identifier +
           R"(", "storeURL": "https://store/", "storeURLPro": "https://store/pro",
        "shouldShow": true, "calculationsUntilInterstitial": 3)" +
           extra + "}";
}

// Entries are inserted unchecked, so a test can mix a malformed one among good ones. An empty list
// gives {"apps": []}.
std::string catalogue(const std::vector<std::string>& apps) {
    std::string joined;
    for (const auto& app : apps) {
        joined += (joined.empty() ? "" : ",") + app;
    }
    return R"({"apps": [)" + joined + "]}";
}

// Reduces apps to their first identifiers for comparing lists and their order. at(0) throws for an
// app without any.
std::vector<std::string> identifiers(const std::vector<AppMetaData>& apps) {
    std::vector<std::string> result;
    for (const auto& app : apps) {
        result.push_back(app.appIdentifiers.at(0));
    }
    return result;
}

class RemoteConfigManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"didLoadMenu", "didLoadTavoAds", "didLoadVideoTutorialsData"}) {
            // `name` is captured by value because the loop variable ends with its round while the
            // observer lives on; the literals it points to last for the whole program.
            registrations_.emplace_back(center_, name, [this, name] { posted_.push_back(name); });
        }
    }

    // The manager works on the fixture's own service and asks for identifier and language through
    // callbacks, so tests can change service_.active, bundleIdentifier_ and language_ after
    // building it.
    RemoteConfigManager makeManager() {
        return RemoteConfigManager({service_, center_, [this] { return bundleIdentifier_; },
                                    [this] { return language_; }});
    }

    ScriptedService service_;
    // Declared before registrations_ and therefore destroyed after them, so the centre still
    // exists when the observers unregister.
    NotificationCenter center_;
    std::vector<ObserverRegistration> registrations_;
    std::vector<std::string> posted_;
    std::string bundleIdentifier_ = "own";
    std::string language_ = "en";
};

TEST_F(RemoteConfigManagerTest, AppliesInOrderAndAnnouncesEachLoad) {
    service_.active = {{"apps", catalogue({appJson("one")})},
                       {"ads", R"({"main": [{"imageName": "i", "linkingString": "https://l",
                                             "discountNumber": "30"}]})"},
                       {"videoTutorials", R"({"AT": {"en": ["v"]}})"}};
    auto manager = makeManager();
    // Building the manager is enough to set this; nothing has been applied or fetched yet.
    EXPECT_EQ(service_.minimumInterval, 0s);
    manager.applyAll();
    // The order matters beyond this test: the HTTP test below waits for the video notification and
    // takes it as the sign that the apps are loaded too.
    EXPECT_EQ(posted_, (std::vector<std::string>{"didLoadMenu", "didLoadTavoAds",
                                                 "didLoadVideoTutorialsData"}));
    EXPECT_EQ(identifiers(manager.apps()), std::vector<std::string>{"one"});
    EXPECT_EQ(manager.ads().at("main").at(0), (TavoAdData{"i", "https://l", "30"}));
    EXPECT_EQ(manager.videoTutorialUrls("AT"), std::vector<std::string>{"v"});
}

TEST_F(RemoteConfigManagerTest, CatalogueFallsBackToTheBuiltInOne) {
    // One bad entry rejects the whole catalogue: in the fourth value "one" is complete, yet the
    // entry "two" with nothing but an identifier makes the manager drop both. Optional members are
    // checked as well, so a text for isMultiApp or a number for shouldShow has the same effect.
    const std::vector<std::string> badValues = {
        "",
        "not json",
        R"({"apps": {}})",
        catalogue({appJson("one"), R"({"appIdentifiers": ["two"]})"}),
        catalogue({appJson("one", R"(, "isMultiApp": "yes")")}),
        catalogue({appJson("one", R"(, "shouldShow": 1)")}),
    };
    for (const auto& value : badValues) {
        service_.active = {{"apps", value}};
        posted_.clear();
        // A new manager for each value, so the apps found cannot be left over from the round
        // before.
        auto manager = makeManager();
        manager.applyApps();
        EXPECT_EQ(posted_, std::vector<std::string>{"didLoadMenu"}) << value;
        auto apps = manager.apps();
        ASSERT_FALSE(apps.empty()) << value;
        // The first app of the built-in catalogue, which shows that the fallback was loaded and
        // announced like a remote one.
        EXPECT_EQ(apps[0].appIdentifiers[0], "app.tavo.ArbitraryTriangle") << value;
    }
}

TEST_F(RemoteConfigManagerTest, WithoutTheBuiltInCatalogueAFailedLoadKeepsTheApps) {
    testing::TempFolder folder;
    auto previous = ResourceBundle::shared().dataDirectory();
    // The bundle is shared by the whole process, so the folder set here has to be put back at the
    // end or later tests would miss their data files.
    ResourceBundle::shared().setDataDirectory(folder.path());
    service_.active = {{"apps", catalogue({appJson("one")})}};
    auto manager = makeManager();
    manager.applyApps();
    // The first round leaves the folder empty, so there is no defaults file at all. The second
    // writes one whose root is an array, which yields no catalogue either.
    for (const char* plist : {"", "<plist><array/></plist>"}) {
        service_.active = {{"apps", "broken"}};
        if (*plist != '\0') {
            std::ofstream(folder.path() / "RemoteConfigDefaults.plist") << plist;
        }
        posted_.clear();
        manager.applyApps();
        // Nothing was replaced, so nothing is announced, and the apps of the earlier good load
        // stay.
        EXPECT_TRUE(posted_.empty()) << plist;
        EXPECT_EQ(identifiers(manager.apps()), std::vector<std::string>{"one"}) << plist;
    }
    ResourceBundle::shared().setDataDirectory(*previous);
}

TEST_F(RemoteConfigManagerTest, BadAdsAndVideosAreLoggedAndIgnored) {
    service_.active = {{"ads", R"({"g": []})"}, {"videoTutorials", R"({"AT": {"en": ["v"]}})"}};
    auto manager = makeManager();
    manager.applyAds();
    manager.applyVideoTutorials();
    // The first ad lacks the discountNumber that the accepted ad in the test above has. The video
    // values fail at three depths: a text in place of the list of links, a list in place of the
    // languages, and a number in place of a link.
    const std::vector<std::pair<std::string, std::string>> badValues = {
        {R"({"g": [{"imageName": "i", "linkingString": "l"}]})", R"({"AT": {"en": "v"}})"},
        {R"([])", R"({"AT": ["v"]})"},
        {"", R"({"AT": {"en": [1]}})"},
    };
    for (const auto& [ads, videos] : badValues) {
        service_.active = {{"ads", ads}, {"videoTutorials", videos}};
        posted_.clear();
        // Created anew in each round so the count starts at zero; the two lines are one for the
        // ads and one for the videos.
        ScopedLogCapture log;
        manager.applyAds();
        manager.applyVideoTutorials();
        EXPECT_TRUE(posted_.empty()) << ads << " " << videos;
        EXPECT_EQ(log.lines().size(), 2u) << ads << " " << videos;
        // at() would throw if the group "g" had gone, so this also shows that the earlier ads were
        // kept and not cleared.
        EXPECT_TRUE(manager.ads().at("g").empty());
        EXPECT_EQ(manager.videoTutorialUrls("AT"), std::vector<std::string>{"v"});
    }
}

TEST_F(RemoteConfigManagerTest, MenuListsLeaveOutHiddenAppsAndThisApp) {
    service_.active = {
        {"apps", catalogue({
                     appJson("single"),
                     appJson("hidden", R"(, "shouldShow": false)"),
                     appJson("multi", R"(, "isMultiApp": true)"),
                     appJson("hiddenMulti", R"(, "isMultiApp": true, "shouldShow": false)"),
                     appJson("own", R"(, "isMultiApp": true)"),
                     appJson("explicitSingle", R"(, "isMultiApp": false)"),
                     appJson("nullMulti", R"(, "isMultiApp": null)"),
                 })}};
    auto manager = makeManager();
    manager.applyApps();
    // "own" is left out as the running app, the hidden ones by shouldShow. An isMultiApp that is
    // absent, false or null puts an app in the single list, and catalogue order is kept.
    EXPECT_EQ(identifiers(manager.singleAppsForMenu()),
              (std::vector<std::string>{"single", "explicitSingle", "nullMulti"}));
    EXPECT_EQ(identifiers(manager.multiAppsForMenu()), std::vector<std::string>{"multi"});
    // Without an identifier of its own the manager offers no apps at all, rather than a list that
    // might contain the running one.
    bundleIdentifier_ = "";
    EXPECT_TRUE(manager.singleAppsForMenu().empty());
    EXPECT_TRUE(manager.multiAppsForMenu().empty());
}

TEST_F(RemoteConfigManagerTest, CurrentAppIsFoundOnceAndRetriedWhileMissing) {
    service_.active = {{"apps", catalogue({appJson("other")})}};
    auto manager = makeManager();
    manager.applyApps();
    // A miss is not remembered, so the same manager finds the app once a later catalogue contains
    // it.
    EXPECT_FALSE(manager.findCurrentApp());
    service_.active = {{"apps", catalogue({appJson("other"), appJson("own")})}};
    manager.applyApps();
    auto found = manager.findCurrentApp();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->ratingURLPro, "https://rate/own");
    EXPECT_EQ(found->name("de"), "DE own");
    // The entry has no Japanese name, and the answer is the text of its "en" name.
    EXPECT_EQ(found->name("ja"), "own");
    service_.active = {{"apps", catalogue({appJson("other")})}};
    manager.applyApps();
    // A hit is remembered: the catalogue just applied no longer lists "own". The check with an
    // empty identifier therefore needs a fresh manager.
    EXPECT_TRUE(manager.findCurrentApp()) << "kept for the process";

    auto fresh = makeManager();
    fresh.applyApps();
    bundleIdentifier_ = "";
    EXPECT_FALSE(fresh.findCurrentApp());
}

TEST_F(RemoteConfigManagerTest, VideoLinksFollowTheLanguage) {
    service_.active = {{"videoTutorials",
                        R"({"AT": {"de": ["x"], "en": ["y", "z"], "fr": []}, "none": {"en": ["n"]},
                            "RT": {"de": ["r"]}})"}};
    auto manager = makeManager();
    EXPECT_TRUE(manager.videoTutorialUrls("AT").empty()) << "nothing applied yet";
    manager.applyVideoTutorials();
    struct Case {
        const char* language;
        const char* appKey;
        std::vector<std::string> links;
    };
    // Links in the user's language come first and the English ones follow: "de" gives x, then y
    // and z. English itself is not added twice. An empty list (fr), an absent language (es) and an
    // empty code all leave just the English links. "RT" has no English list, so "en" gets nothing
    // there. The app key "none" yields no links even though the data holds one for it.
    const std::vector<Case> cases = {
        {"de", "AT", {"x", "y", "z"}},
        {"en", "AT", {"y", "z"}},
        {"it", "AT", {"y", "z"}},
        {"", "AT", {"y", "z"}},
        {"fr", "AT", {"y", "z"}},
        {"es", "AT", {"y", "z"}},
        {"de", "RT", {"r"}},
        {"en", "RT", {}},
        {"en", "none", {}},
        {"de", "XX", {}},
    };
    for (const auto& [language, appKey, links] : cases) {
        // The manager asks for the language on each call, so one manager serves all rounds without
        // applying the data again.
        language_ = language;
        EXPECT_EQ(manager.videoTutorialUrls(appKey), links) << language << " " << appKey;
    }
    EXPECT_EQ(supportedLanguageCode("hi"), "hi");
    // Codes are matched whole: "de_DE" is not shortened to "de" but falls back to "en".
    EXPECT_EQ(supportedLanguageCode("de_DE"), "en");
}

TEST_F(RemoteConfigManagerTest, FetchOutcomes) {
    service_.active = {{"apps", catalogue({appJson("old")})}};
    service_.fetched = {{"apps", catalogue({appJson("new")})}};
    auto manager = makeManager();

    // Throttled is the one outcome that applies nothing: no notification is posted and the apps
    // stay empty although active values exist. With no error given, the log carries a fixed text
    // in its place.
    service_.nextStatus = RemoteConfigFetchStatus::throttled;
    {
        ScopedLogCapture log;
        manager.fetchRemoteConfig();
        EXPECT_EQ(log.lines(),
                  (std::vector<std::string>{"Config not fetched", "Error: No error available."}));
    }
    EXPECT_EQ(service_.requestedExpiration, 21600s);
    EXPECT_TRUE(posted_.empty());
    EXPECT_TRUE(manager.apps().empty());

    // After a failure the values already active are applied without activating, so "old" appears
    // and the fetched "new" does not.
    service_.nextStatus = RemoteConfigFetchStatus::failure;
    service_.nextError = "offline";
    manager.fetchRemoteConfig();
    EXPECT_EQ(service_.activations, 0);
    EXPECT_EQ(identifiers(manager.apps()), std::vector<std::string>{"old"});

    service_.nextStatus = RemoteConfigFetchStatus::success;
    service_.nextError.reset();
    manager.fetchRemoteConfig();
    // Only a success activates, and it does so before applying, which is why "new" replaces "old"
    // within this one call.
    EXPECT_EQ(service_.activations, 1);
    EXPECT_EQ(identifiers(manager.apps()), std::vector<std::string>{"new"});
}

TEST(RemoteConfigOverHttp, FetchedCatalogueArrivesOnTheServiceThread) {
    testing::LocalHttpServer server;
    // The document carries both accepted forms. The catalogue is a JSON string, with dump() adding
    // the quotes and escapes, while the video links are a plain object.
    server.server().Get("/config", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"apps": )" +
                                 nlohmann::json(catalogue({appJson("served")})).dump() +
                                 R"(, "videoTutorials": {"AT": {"en": ["https://v"]}}})",
                             "application/json");
    });
    InMemorySettingsStore store;
    HttpRemoteConfigService service(store, server.url("/config"), 5s);
    NotificationCenter center;
    std::promise<bool> loaded;
    auto answer = loaded.get_future();
    auto caller = std::this_thread::get_id();
    // The video links are applied last.
    ObserverRegistration videos(center, "didLoadVideoTutorialsData",
                                [&] { loaded.set_value(std::this_thread::get_id() != caller); });
    RemoteConfigManager manager(
        {service, center, [] { return std::string("own"); }, [] { return std::string("en"); }});
    manager.fetchRemoteConfig();
    // The wait must come before the reads below: it ends after the last value was applied on the
    // other thread, and the promise makes those writes visible here. The value is true only if the
    // observer ran off the calling thread.
    EXPECT_TRUE(testing::awaitValue(answer));
    EXPECT_EQ(identifiers(manager.apps()), std::vector<std::string>{"served"});
    EXPECT_EQ(manager.videoTutorialUrls("AT"), std::vector<std::string>{"https://v"});
}

TEST(LinkPolicy, RemoteLinksOpenOnlyForWebAndCatalogueAppSchemes) {
    AppMetaData app;
    app.appURL = "tavo-rt://open";
    // Placed in the catalogue on purpose: appURL makes its scheme openable, but a javascript link
    // stays refused even when a catalogue entry names that scheme.
    app.appURLPro = "javascript://pro";
    const std::vector<AppMetaData> catalogue = {app};
    struct Case {
        const char* link;
        bool openable;
    };
    const std::vector<Case> cases = {
        {"https://example.com/rate", true},
        {"HTTP://example.com", true},
        {"tavo-rt://open?x=1", true},
        {"TAVO-RT://open", true},
        {"other-app://open", false},
        {"javascript:alert(1)", false},
        {"javascript://pro", false},
        {"JavaScript:alert(1)", false},
        {"data:text/html;base64,PHNjcmlwdD4=", false},
        {"file:///etc/passwd", false},
        {" https://example.com", false},
        {"https://exa mple.com", false},
        {"java\tscript:alert(1)", false},
        {"no scheme", false},
        {"", false},
    };
    for (const auto& [link, openable] : cases) {
        EXPECT_EQ(isOpenableRemoteLink(link, catalogue), openable) << link;
    }
}

}  // namespace
}  // namespace tavo
