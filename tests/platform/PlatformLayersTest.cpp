#include "platform/EventLogger.hpp"
#include "platform/MainQueue.hpp"
#include "platform/NotificationCenter.hpp"
#include "platform/PropertyList.hpp"
#include "platform/ServiceTestSupport.hpp"
#include "platform/WebClient.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <vector>

namespace tavo {
namespace {

using testing::TempFolder;

TEST(NotificationCenter, DeliversByNameUntilTheRegistrationEnds) {
    NotificationCenter center;
    std::vector<std::string> heard;
    ObserverRegistration menu(center, "didLoadMenu", [&] { heard.push_back("menu"); });
    {
        ObserverRegistration ads(center, "didLoadTavoAds", [&] { heard.push_back("ads"); });
        center.post("didLoadTavoAds");
        center.post("didLoadMenu");
    }
    center.post("didLoadTavoAds");
    ObserverRegistration moved = std::move(menu);
    center.post("didLoadMenu");
    center.post("didLoadVideoTutorialsData");
    EXPECT_EQ(heard, (std::vector<std::string>{"ads", "menu", "menu"}));
}

TEST(NotificationCenter, ObserverMayRemoveItselfWhileNotified) {
    NotificationCenter center;
    int calls = 0;
    NotificationCenter::Token token = 0;
    token = center.addObserver("x", [&] {
        ++calls;
        center.removeObserver(token);
    });
    center.post("x");
    center.post("x");
    EXPECT_EQ(calls, 1);
}

TEST(MainQueue, RunsTasksInOrderIncludingTasksTheyPost) {
    TaskQueue queue;
    std::string order;
    queue.async([&] {
        order += 'a';
        queue.async([&] { order += 'c'; });
    });
    queue.async([&] { order += 'b'; });
    EXPECT_EQ(queue.drain(), 3u);
    EXPECT_EQ(order, "abc");
    EXPECT_EQ(queue.drain(), 0u);
}

TEST(MainQueue, SerialWorkerRunsOnItsOwnThread) {
    std::promise<bool> ranElsewhere;
    auto answer = ranElsewhere.get_future();
    {
        SerialWorker worker;
        auto caller = std::this_thread::get_id();
        worker.async([&] { ranElsewhere.set_value(std::this_thread::get_id() != caller); });
        EXPECT_TRUE(testing::awaitValue(answer));
    }
}

TEST(EventLogger, WritesOneJsonLinePerEvent) {
    TempFolder folder;
    auto file = folder.path() / "sub" / JsonLinesEventLogger::fileName;
    JsonLinesEventLogger logger(file);
    logger.logEvent("tapped_clear", std::nullopt);
    logger.logEvent("tavo_got_error", nlohmann::json{{"error_case", "bad \xff byte"}});
    logger.logEvent("tapped_history_clear", nlohmann::json{{"calc_count", 0}});

    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(lines.size(), 3u);
    const std::regex isoTime(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (const auto& line : lines) {
        EXPECT_TRUE(std::regex_match(line["time"].get<std::string>(), isoTime)) << line;
    }
    EXPECT_EQ(lines[0]["name"], "tapped_clear");
    EXPECT_FALSE(lines[0].contains("parameters")) << "no parameter object at all";
    EXPECT_EQ(lines[1]["parameters"]["error_case"], "bad \xef\xbf\xbd byte");
    EXPECT_EQ(lines[2]["parameters"], nlohmann::json({{"calc_count", 0}}));
}

TEST(EventLogger, LineShape) {
    EXPECT_EQ(eventLine("T", "tapped_clear", std::nullopt),
              R"({"name":"tapped_clear","time":"T"})");
    EXPECT_EQ(eventLine("T", "x", nlohmann::json::object()),
              R"({"name":"x","parameters":{},"time":"T"})");
}

TEST(PropertyList, ConvertsDictionariesAndRefusesWhatJsonCannotHold) {
    const std::string header = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)";
    struct Case {
        std::string body;
        std::optional<nlohmann::json> expected;
    };
    const std::vector<Case> cases = {
        {"<dict><key>apps</key><array><dict><key>n</key><integer>-3</integer>"
         "<key>b</key><true/><key>r</key><real>1.5</real><key>s</key><string>x</string>"
         "</dict></array></dict>",
         nlohmann::json::parse(R"({"apps":[{"n":-3,"b":true,"r":1.5,"s":"x"}]})")},
        {"<dict/>", nlohmann::json::object()},
        {"<dict><key>d</key><date>2020-01-01T00:00:00Z</date></dict>", std::nullopt},
        {"<dict><key>d</key><data>AAEC</data></dict>", std::nullopt},
        {"<array><string>x</string></array>", std::nullopt},
        {"<dict><key>a</key>", std::nullopt},
    };
    for (const auto& [body, expected] : cases) {
        auto result = propertyListDictionaryToJson(header + body + "</plist>");
        EXPECT_EQ(result.json, expected) << body;
        EXPECT_EQ(result.error.empty(), expected.has_value()) << body;
    }
    EXPECT_FALSE(propertyListDictionaryToJson("").json);
    EXPECT_FALSE(propertyListDictionaryToJson("{\"json\": true}").json);
}

TEST(WebAddress, OnlyHttpAndHttpsWithAHost) {
    struct Case {
        const char* url;
        const char* hostAndPort;  // nullptr when refused
        const char* path;
    };
    const std::vector<Case> cases = {
        {"https://example.com", "example.com", "/"},
        {"HTTP://127.0.0.1:8080/config.json?v=1#top", "127.0.0.1:8080", "/config.json?v=1"},
        {"http://host?x=1", "host", "/?x=1"},
        {"javascript:alert(1)", nullptr, nullptr},
        {"data:text/html,<b>x</b>", nullptr, nullptr},
        {"ftp://example.com/file", nullptr, nullptr},
        {"file:///etc/passwd", nullptr, nullptr},
        {"http://", nullptr, nullptr},
        {"https://user:secret@example.com/", nullptr, nullptr},
        {"http://exa mple.com/", nullptr, nullptr},
        {"example.com", nullptr, nullptr},
    };
    for (const auto& [url, hostAndPort, path] : cases) {
        auto address = parseWebAddress(url);
        ASSERT_EQ(address.has_value(), hostAndPort != nullptr) << url;
        if (address) {
            EXPECT_EQ(address->hostAndPort, hostAndPort) << url;
            EXPECT_EQ(address->path, path) << url;
        }
    }
}

TEST(WebClient, AnswersOnItsThreadAndReportsNoAnswerAsAbsent) {
    testing::LocalHttpServer server;
    server.server().Get("/ping", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("gone", "text/plain");
    });
    HttpWebClient client(std::chrono::seconds(5));
    struct Answer {
        std::optional<WebResponse> response;
        bool onCallerThread = true;
    };
    auto ask = [&](const std::string& url) {
        std::promise<Answer> promise;
        auto future = promise.get_future();
        auto caller = std::this_thread::get_id();
        client.get(url, [&promise, caller](std::optional<WebResponse> response) {
            promise.set_value({std::move(response), std::this_thread::get_id() == caller});
        });
        return testing::awaitValue(future);
    };
    auto online = ask(server.url("/ping"));
    ASSERT_TRUE(online.response.has_value()) << "any HTTP answer counts, 404 too";
    EXPECT_EQ(online.response->status, 404);
    EXPECT_EQ(online.response->body, "gone");
    EXPECT_FALSE(online.onCallerThread);
    EXPECT_FALSE(ask(testing::closedAddress()).response.has_value());
    EXPECT_FALSE(ask("javascript:alert(1)").response.has_value());
}

}  // namespace
}  // namespace tavo
