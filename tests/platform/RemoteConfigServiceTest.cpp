/*
 * Runs HttpRemoteConfigService against a real HTTP server on the loopback address. The fixture
 * serves a document and status that a test can swap, counts the requests that arrive and supplies
 * the clock the service reads, so expiry and throttling are tested by moving a number instead of
 * waiting. Two helpers turn the callback-style fetch and activate into blocking calls. A fetched
 * document becomes visible through value() only after activate, and many checks rest on that
 * order.
 */
#include "platform/RemoteConfigService.hpp"
#include "platform/ServiceTestSupport.hpp"
#include "platform/SqliteSettingsStore.hpp"

#include <gtest/gtest.h>

#include <atomic>

namespace tavo {
namespace {

using namespace std::chrono_literals;
using Status = RemoteConfigFetchStatus;

struct FetchAnswer {
    // A wait that times out returns a default FetchAnswer, so the start value is a status that no
    // test expects and a missing answer cannot pass as a real one.
    Status status = Status::noFetchYet;
    std::optional<std::string> error;
    bool onServiceThread = false;
};

FetchAnswer fetch(RemoteConfigService& service, std::chrono::seconds expiration) {
    std::promise<FetchAnswer> promise;
    auto future = promise.get_future();
    auto caller = std::this_thread::get_id();
    service.fetch(expiration, [&](Status status, std::optional<std::string> error) {
        // True when the completion runs on a thread other than the one that called fetch.
        promise.set_value({status, std::move(error), std::this_thread::get_id() != caller});
    });
    return testing::awaitValue(future);
}

// Blocks until the completion has run and returns its flag, which tells whether the active values
// changed; the error is dropped.
bool activate(RemoteConfigService& service) {
    std::promise<bool> promise;
    auto future = promise.get_future();
    service.activate(
        [&](bool changed, const std::optional<std::string>&) { promise.set_value(changed); });
    return testing::awaitValue(future);
}

// Serves a configurable document and counts the requests.
class RemoteConfigServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_.server().Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            ++requests_;
            // The handler runs on a server thread while serve() runs on the test's thread. One
            // lock over both fields keeps a status from being sent with the document of another
            // case.
            std::lock_guard lock(mutex_);
            res.status = status_;
            res.set_content(document_, "application/json");
        });
    }

    void serve(std::string document, int status = 200) {
        std::lock_guard lock(mutex_);
        document_ = std::move(document);
        status_ = status;
    }

    std::unique_ptr<HttpRemoteConfigService> makeService(SettingsStore& store) {
        // The clock is read through the fixture at each call, so a test can move now_ after the
        // service was built. now_ is atomic because the service also works on a thread of its own.
        return std::make_unique<HttpRemoteConfigService>(store, server_.url("/config"), 5s,
                                                         [this] { return now_.load(); });
    }

    testing::LocalHttpServer server_;
    std::mutex mutex_;
    std::string document_;
    int status_ = 200;
    std::atomic<int> requests_{0};
    std::atomic<std::chrono::system_clock::time_point> now_{
        std::chrono::system_clock::time_point(1'700'000'000s)};
};

TEST_F(RemoteConfigServiceTest, FetchedValuesShowOnlyAfterActivationAndSurviveRestarts) {
    testing::TempFolder folder;
    auto store = SqliteSettingsStore::open(folder.path() / SqliteSettingsStore::fileName);
    serve(R"({"apps": "{\"apps\": []}", "videoTutorials": {"AT": {"en": ["x"]}}})");
    {
        auto service = makeService(*store);
        auto answer = fetch(*service, 21600s);
        EXPECT_EQ(answer.status, Status::success);
        EXPECT_FALSE(answer.error);
        EXPECT_TRUE(answer.onServiceThread);
        EXPECT_EQ(service->value("apps"), "") << "not active before activation";
        EXPECT_TRUE(activate(*service));
        EXPECT_FALSE(activate(*service)) << "nothing new the second time";
        // The "apps" member is a JSON string, so its content comes back character for character,
        // with the space after the colon. "videoTutorials" is an object and comes back as compact
        // JSON without the spaces it was served with.
        EXPECT_EQ(service->value("apps"), R"({"apps": []})") << "a string member is the text";
        EXPECT_EQ(service->value("videoTutorials"), R"({"AT":{"en":["x"]}})");
        EXPECT_EQ(service->value("ads"), "");
    }
    // The first service is gone by now and this one never fetches or activates, so its value can
    // only come from the store.
    auto restarted = makeService(*store);
    EXPECT_EQ(restarted->value("apps"), R"({"apps": []})");
}

TEST_F(RemoteConfigServiceTest, ValuesYoungerThanTheExpirationAreReused) {
    InMemorySettingsStore store;
    auto service = makeService(store);
    serve(R"({"apps": "first"})");
    EXPECT_EQ(fetch(*service, 21600s).status, Status::success);
    serve(R"({"apps": "second"})");
    // The values are now 21599 s old, one second short of the expiration: fetch reports success
    // without a request, and "second" stays unseen on the server. One more second makes the age
    // equal to the expiration, which already counts as expired.
    now_ = now_.load() + 21599s;
    EXPECT_EQ(fetch(*service, 21600s).status, Status::success);
    EXPECT_EQ(requests_, 1);
    now_ = now_.load() + 1s;
    EXPECT_EQ(fetch(*service, 21600s).status, Status::success);
    EXPECT_EQ(requests_, 2);
    activate(*service);
    EXPECT_EQ(service->value("apps"), "second");
}

TEST_F(RemoteConfigServiceTest, FailuresKeepTheValuesAndReportAnError) {
    InMemorySettingsStore store;
    auto service = makeService(store);
    serve(R"({"apps": "good"})");
    fetch(*service, 0s);
    activate(*service);
    struct Case {
        std::string document;
        int status;
    };
    // The three ways to fail: a body that does not parse, valid JSON whose top level is no object,
    // and a usable document under an error status. The expiration of 0 s makes each round ask the
    // server again instead of reusing "good".
    const std::vector<Case> failures = {
        {"not json", 200},
        {R"(["an", "array"])", 200},
        {R"({"apps": "from an error page"})", 500},
    };
    for (const auto& [document, status] : failures) {
        serve(document, status);
        auto answer = fetch(*service, 0s);
        EXPECT_EQ(answer.status, Status::failure) << document;
        EXPECT_TRUE(answer.error.has_value()) << document;
        // Activating after a failed fetch must not bring in anything from the rejected document.
        activate(*service);
        EXPECT_EQ(service->value("apps"), "good") << document;
    }
}

TEST_F(RemoteConfigServiceTest, WithoutAnAddressEveryFetchFails) {
    InMemorySettingsStore store;
    for (std::optional<std::string> address :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        HttpRemoteConfigService service(store, address);
        auto answer = fetch(service, 0s);
        EXPECT_EQ(answer.status, Status::failure);
        EXPECT_TRUE(answer.error.has_value());
    }
    HttpRemoteConfigService unreachable(store, testing::closedAddress(), 5s);
    EXPECT_EQ(fetch(unreachable, 0s).status, Status::failure);
}

TEST_F(RemoteConfigServiceTest, MinimumFetchIntervalThrottles) {
    InMemorySettingsStore store;
    auto service = makeService(store);
    serve(R"({"apps": "x"})");
    EXPECT_EQ(fetch(*service, 0s).status, Status::success);
    EXPECT_EQ(fetch(*service, 0s).status, Status::success) << "an interval of 0 never throttles";
    service->setMinimumFetchInterval(60s);
    auto throttled = fetch(*service, 0s);
    EXPECT_EQ(throttled.status, Status::throttled);
    EXPECT_FALSE(throttled.error);
    // Exactly 60 s after the last successful fetch the interval is over. The count of 3 below is
    // the two fetches before the interval was set plus this one; the throttled call sent no
    // request.
    now_ = now_.load() + 60s;
    EXPECT_EQ(fetch(*service, 0s).status, Status::success);
    EXPECT_EQ(requests_, 3);
}

}  // namespace
}  // namespace tavo
