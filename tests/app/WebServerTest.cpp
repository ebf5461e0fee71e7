/*
 * Drives a real web server over loopback HTTP, from the request checks through the app session to
 * the settings database. The suite starts one session and one server, with the listener on its own
 * thread, and each request goes out through a new client. Actions are posted as JSON with a
 * target, an action and args, and a successful one answers with the new state. State carries over
 * between tests that share a process, so those that change it compare before with after.
 */
#include "app/web/WebAppSession.hpp"
#include "app/web/WebServer.hpp"
#include "platform/SqliteSettingsStore.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

namespace tavo {
namespace {

namespace fs = std::filesystem;

// One app and one server on an ephemeral loopback port for the whole suite, as the app's
// shared services are made once per process.
class WebServerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // One folder per process: the test cases of this suite run as parallel processes, and
        // each removes its folder at the end.
        base_ = fs::temp_directory_path() / ("tavo-web-" + std::to_string(::getpid()));
        fs::remove_all(base_);
        fs::create_directories(base_ / "web");
        fs::create_directories(base_ / "data");
        std::ofstream(base_ / "web" / "index.html") << "<!doctype html><title>Tavo</title>";
        std::ofstream(base_ / "secret.txt") << "secret";

        PlatformConfiguration configuration;
        configuration.dataFolder = base_ / "data";
        session_ = std::make_unique<WebAppSession>(configuration);
        // Port 0 lets the system pick a free port, which the tests then read from port().
        server_ = std::make_unique<WebServer>(*session_, StaticFiles(base_ / "web"),
                                              WebServerOptions{"127.0.0.1", 0, 1024});
        // Binding comes before the thread starts, so that the port is known by the time the first
        // client is made.
        ASSERT_TRUE(server_->bind());
        listener_ = std::thread([] { server_->listen(); });
    }

    static void TearDownTestSuite() {
        // The order matters: stop() makes listen() return, so that the join can end. The server
        // was built on the session and goes before it, and the folder is removed last, when the
        // session no longer needs its data.
        server_->stop();
        listener_.join();
        session_->shutdown();
        server_.reset();
        session_.reset();
        fs::remove_all(base_);
    }

    static httplib::Client client() {
        httplib::Client http("127.0.0.1", server_->port());
        // With these limits a server that hangs gives an empty result after some seconds instead
        // of blocking the suite.
        http.set_connection_timeout(5);
        http.set_read_timeout(5);
        return http;
    }

    static std::string ownHost() { return "127.0.0.1:" + std::to_string(server_->port()); }

    // No Origin is sent unless the caller adds one, which the server accepts. The result is empty
    // when no answer arrived.
    static httplib::Result postAction(const nlohmann::json& body, httplib::Headers headers = {}) {
        return client().Post("/api/ui/action", headers, body.dump(), "application/json");
    }

    // Static, because GoogleTest makes a new fixture object for each test while the session and
    // the server have to outlive them all.
    static inline fs::path base_;
    static inline std::unique_ptr<WebAppSession> session_;
    static inline std::unique_ptr<WebServer> server_;
    static inline std::thread listener_;
};

TEST_F(WebServerTest, AnswersOnlyRequestsForItself) {
    struct Case {
        httplib::Headers headers;
        int status;
    };
    const std::array cases = {
        Case{{}, 200},
        Case{{{"Host", "localhost:" + std::to_string(server_->port())}}, 200},
        Case{{{"Host", "evil.example:" + std::to_string(server_->port())}}, 403},
        Case{{{"Host", "127.0.0.1:1"}}, 403},
        Case{{{"Origin", "http://evil.example"}}, 403},
    };
    for (const auto& [headers, status] : cases) {
        auto result = client().Get("/api/ui", headers);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, status) << result->body;
        // Checked for the 403 answers too: a refusal also has to carry the policy.
        EXPECT_FALSE(result->get_header_value("Content-Security-Policy").empty());
    }
}

TEST_F(WebServerTest, StateHasTheAppAndItsEffects) {
    auto result = client().Get("/api/ui");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json; charset=utf-8");
    const auto state = nlohmann::json::parse(result->body);
    EXPECT_EQ(state["app"]["window"]["keyAndVisible"], true);
    EXPECT_TRUE(state["app"]["drawer"].is_object());
    EXPECT_TRUE(state["effects"]["alerts"].is_array());
    EXPECT_GE(state["version"].get<long long>(), 1);
}

TEST_F(WebServerTest, RefusesBadActions) {
    const std::string own = "http://" + ownHost();
    // An action that succeeds by itself, so where it is refused below, the headers, the type or
    // the size must be the cause.
    const nlohmann::json appearance = {
        {"target", "platform"}, {"action", "appearance"}, {"args", {{"dark", false}}}};
    struct Case {
        const char* what;
        std::string body;
        std::string contentType;
        httplib::Headers headers;
        int status;
    };
    // Both rating cases are sent with no prompt shown, yet 1e9 stars give 400 and 3 stars give
    // 404: the range is checked before the prompt is looked for. In the last case 2048 spaces
    // stand before a valid body, which JSON would allow, so 413 is about the size alone.
    const std::array cases = {
        Case{"own page", appearance.dump(), "application/json", {{"Origin", own}}, 200},
        Case{"foreign origin",
             appearance.dump(),
             "application/json",
             {{"Origin", "http://evil.example"}},
             403},
        Case{"cross-site fetch",
             appearance.dump(),
             "application/json",
             {{"Sec-Fetch-Site", "cross-site"}},
             403},
        Case{"form post", appearance.dump(), "text/plain", {}, 415},
        Case{"not JSON", "{target", "application/json", {}, 400},
        Case{"no action", R"({"target": "calculate"})", "application/json", {}, 400},
        Case{"unknown target",
             R"({"target": "nowhere", "action": "tap", "args": {}})",
             "application/json",
             {},
             404},
        Case{"stars beyond the control",
             R"({"target": "rating", "action": "send", "args": {"stars": 1e9}})",
             "application/json",
             {},
             400},
        Case{"no rating prompt shown",
             R"({"target": "rating", "action": "send", "args": {"stars": 3}})",
             "application/json",
             {},
             404},
        Case{"too large", std::string(2048, ' ') + appearance.dump(), "application/json", {}, 413},
    };
    for (const auto& [what, body, contentType, headers, status] : cases) {
        auto result = client().Post("/api/ui/action", headers, body, contentType);
        ASSERT_TRUE(result) << what;
        EXPECT_EQ(result->status, status) << what << ": " << result->body;
        // A 200 answer holds the state and not an error, and the body of a 413 answer is left
        // unchecked. The 403 and 415 answers need some error code; which one is fixed for 400 and
        // 404 alone.
        if (status != 200 && status != 413) {
            EXPECT_TRUE(nlohmann::json::parse(result->body)["error"]["code"].is_string()) << what;
        }
        if (status == 400 || status == 404) {
            EXPECT_EQ(nlohmann::json::parse(result->body)["error"]["code"],
                      status == 400 ? "badRequest" : "unknownAction")
                << what;
        }
    }
}

TEST_F(WebServerTest, AnActionReturnsTheNewStateAndRaisesTheVersion) {
    const auto before = nlohmann::json::parse(client().Get("/api/ui")->body);
    // The opposite of the present value is sent, so the action is a real change whatever an
    // earlier test left behind.
    const bool dark = !before["effects"]["darkMode"].get<bool>();
    auto result =
        postAction({{"target", "platform"}, {"action", "appearance"}, {"args", {{"dark", dark}}}});
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200) << result->body;
    const auto after = nlohmann::json::parse(result->body);
    EXPECT_EQ(after["effects"]["darkMode"], dark);
    EXPECT_GT(after["version"].get<long long>(), before["version"].get<long long>());
}

TEST_F(WebServerTest, AlertButtonsAnsweredFromThePage) {
    // The first start shows the privacy notice until it is accepted.
    auto alerts = nlohmann::json::parse(client().Get("/api/ui")->body)["effects"]["alerts"];
    ASSERT_FALSE(alerts.empty());
    const auto id = alerts.back()["id"];
    auto result = postAction(
        {{"target", "platform"}, {"action", "tapAlert"}, {"args", {{"id", id}, {"index", 0}}}});
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200) << result->body;
    const auto after = nlohmann::json::parse(result->body);
    // Other alerts may be open, so the list need not be empty; just the answered one has to be
    // gone.
    for (const auto& alert : after["effects"]["alerts"]) {
        EXPECT_NE(alert["id"], id);
    }
    // The same tap again: the id no longer belongs to an open alert, so a repeated click gets 404
    // and does nothing twice.
    result = postAction(
        {{"target", "platform"}, {"action", "tapAlert"}, {"args", {{"id", id}, {"index", 0}}}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);
}

TEST_F(WebServerTest, ASolvedTriangleIsInTheHistoryFileAtOnce) {
    // Opens the database file anew on each call, so it counts what has been stored and not what
    // the session holds in memory. A store that does not open, or has no such entry yet, counts as
    // 0.
    auto storedEntries = [] {
        auto store = SqliteSettingsStore::open(base_ / "data" / SqliteSettingsStore::fileName);
        auto entries = store ? store->arrayValue("Calculations") : std::nullopt;
        return entries ? entries->size() : 0;
    };
    const std::size_t before = storedEntries();
    const std::array<std::pair<const char*, const char*>, 3> typed = {
        {{"a", "3"}, {"b", "4"}, {"c", "5"}}};
    // Each field is first chosen for editing, then gets its value from the keypad, which is not
    // told the field. The values have one digit each, so one key press is enough. 3, 4 and 5 form
    // a right triangle, as 9 + 16 = 25.
    for (const auto& [key, value] : typed) {
        ASSERT_EQ(postAction({{"target", "calculate"},
                              {"action", "textFieldShouldBeginEditing"},
                              {"args", {{"key", key}}}})
                      ->status,
                  200);
        ASSERT_EQ(postAction({{"target", "calculate"},
                              {"action", "tappedKeypadButtonWithValue"},
                              {"args", {{"value", value}}}})
                      ->status,
                  200);
    }
    ASSERT_EQ(postAction({{"target", "calculate"}, {"action", "tappedCalculateButton"}})->status,
              200);
    // There is no waiting before this read, so the entry must be stored by the time the action is
    // answered.
    EXPECT_EQ(storedEntries(), before + 1);
}

TEST_F(WebServerTest, ServesPageFilesOnly) {
    struct Case {
        const char* path;
        int status;
    };
    const std::array cases = {
        Case{"/", 200},
        Case{"/index.html", 200},
        Case{"/../secret.txt", 404},
        Case{"/%2e%2e/secret.txt", 404},
        Case{"/%2E%2E%2Fsecret.txt", 404},
        Case{"/index.html%00.js", 404},
        Case{"/api/nothing", 404},
    };
    for (const auto& [path, status] : cases) {
        auto result = client().Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, status) << path;
        // Some of the paths contain this word themselves, so an error page that repeats the path
        // would fail here as well as one that leaks the file.
        EXPECT_EQ(result->body.find("secret"), std::string::npos) << path;
    }
    auto page = client().Get("/");
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff");
}

// Page files go out compressed once and carry validators; a current copy gets 304.
TEST_F(WebServerTest, PageFilesAreCompressedAndRevalidated) {
    std::string script(4000, ' ');
    // Written while the server runs, so new files have to be found without a restart. The
    // statement has 19 characters, which with 4000 spaces makes the 4019 bytes expected below.
    std::ofstream(base_ / "web" / "big.js") << "export const x = 1;" << script;
    auto plain = client().Get("/big.js");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status, 200);
    EXPECT_EQ(plain->get_header_value("Content-Encoding"), "");
    EXPECT_EQ(plain->body.size(), script.size() + 19);
    const std::string etag = plain->get_header_value("ETag");
    EXPECT_FALSE(etag.empty());
    EXPECT_FALSE(plain->get_header_value("Last-Modified").empty());

    auto raw = client();
    // The client would otherwise unpack the body, and the size check below would see 4019 bytes
    // instead of the packed size.
    raw.set_decompress(false);
    auto packed = raw.Get("/big.js", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->get_header_value("Content-Encoding"), "gzip");
    EXPECT_LT(packed->body.size(), 200u);
    // Both forms share one tag, so a browser can check its copy with it whichever form it
    // received.
    EXPECT_EQ(packed->get_header_value("ETag"), etag);

    auto again = client().Get("/big.js", {{"If-None-Match", etag}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    EXPECT_TRUE(again->body.empty());
    auto since = client().Get(
        "/big.js", {{"If-Modified-Since", plain->get_header_value("Last-Modified")}});
    ASSERT_TRUE(since);
    EXPECT_EQ(since->status, 304);
}

TEST_F(WebServerTest, ATakenPortIsReportedNotStolen) {
    WebServer second(*session_, StaticFiles(base_ / "web"),
                     WebServerOptions{"127.0.0.1", server_->port(), 1024});
    // Socket options such as SO_REUSEPORT can let two servers share a port and split its
    // connections, so bind() has to fail here and the first server has to go on answering.
    EXPECT_FALSE(second.bind());
    auto result = client().Get("/api/ui");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
}

TEST_F(WebServerTest, EventStreamAnnouncesTheVersion) {
    const auto version = nlohmann::json::parse(client().Get("/api/ui")->body)["version"];
    std::string received;
    auto http = client();
    // The stream stays open, so the receiver ends it by returning false once a blank line closes
    // the first event. Data may arrive in pieces, which is why it is collected first. Stopping
    // this way makes the client report a cancelled request, so the result itself is not checked.
    auto result = http.Get("/api/events", [&](const char* data, std::size_t length) {
        received.append(data, length);
        return received.find("\n\n") == std::string::npos;
    });
    // A new listener is told the present version at once, without waiting for a change; it equals
    // the one read before, as nothing was posted in between.
    EXPECT_EQ(received, "event: version\ndata: " + version.dump() + "\n\n");
}

}  // namespace
}  // namespace tavo
