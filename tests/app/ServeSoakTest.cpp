// The web app as a separate `tavo-serve` process under load and under SIGKILL. Counts and
// times are bounded for CI; the figures printed are recorded in bench/README.md.
#include "ServeProcess.hpp"
#include "platform/ServiceTestSupport.hpp"
#include "platform/SqliteSettingsStore.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tavo {
namespace {

using testing::post;
using testing::ServeProcess;
using testing::soakScale;
namespace fs = std::filesystem;
using Inputs = std::map<std::string, std::string>;

// Types the inputs with the keypad and solves them; the status of the calculate request, or
// the first failed one.
int calculate(httplib::Client& http, const Inputs& inputs) {
    // Clearing first keeps digits of the previous triangle out of this one. From here on each
    // request is sent only while the status is still 200, so the first failure falls through to
    // the return.
    int status = post(http, "calculate", "handleClearAllButton");
    for (const auto& [key, text] : inputs) {
        if (status == 200) {
            // Selects the field that the keypad taps after it go to; the taps carry only a digit
            // and no key.
            status = post(http, "calculate", "textFieldShouldBeginEditing", {{"key", key}});
        }
        // One request per digit: "10" is sent as "1" and then "0".
        for (char digit : text) {
            if (status == 200) {
                status = post(http, "calculate", "tappedKeypadButtonWithValue",
                              {{"value", std::string(1, digit)}});
            }
        }
    }
    return status == 200 ? post(http, "calculate", "tappedCalculateButton") : status;
}

// Index 0 gives 10, 11, 12 and index 1 gives 11, 12, 13. The sides always form a valid triangle
// and differ for each index, so a lost, doubled or misplaced history entry shows up when the lists
// are compared.
Inputs triangle(int index) {
    return {{"a", std::to_string(10 + index)},
            {"b", std::to_string(11 + index)},
            {"c", std::to_string(12 + index)}};
}

// The inputs of every stored calculation, newest first.
std::vector<Inputs> storedHistory(const fs::path& dataDir) {
    std::vector<Inputs> history;
    // Reads the server's settings file directly, so the tests call this only after the process has
    // ended. A store that does not open or has no such array gives an empty history.
    auto store = SqliteSettingsStore::open(dataDir / SqliteSettingsStore::fileName);
    auto entries = store ? store->arrayValue("Calculations") : std::nullopt;
    for (const auto& entry : entries.value_or(PropertyArray{})) {
        Inputs inputs;
        if (const auto* dictionary = entry.asDictionary()) {
            if (auto found = dictionary->find("inputParameters"); found != dictionary->end()) {
                for (const auto& [key, text] : *found->second.asDictionary()) {
                    inputs[key] = *text.asString();
                }
            }
        }
        // An entry without input parameters is still added, as an empty map, so it counts towards
        // the size and fails the comparison instead of vanishing.
        history.push_back(std::move(inputs));
    }
    return history;
}

// Gives each test its own folder, named after the process and the test, with a minimal page in
// "web" for the server to deliver. The "data" folder is not made here; its path is handed to the
// server.
class ServeSoakTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base_ = fs::temp_directory_path() /
                ("tavo-soak-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(base_);
        fs::create_directories(base_ / "web");
        std::ofstream(base_ / "web" / "index.html") << "<!doctype html><title>Tavo</title>";
    }
    void TearDown() override { fs::remove_all(base_); }

    fs::path base_;
};


// One client solves triangles while three others send what cannot disturb the inputs: state
// reads, appearance changes, the drawer, and actions that must be refused without effect.
TEST_F(ServeSoakTest, ParallelClientsLeaveTheServerAnsweringAndTheHistoryExact) {
    const int calculations = 40 * soakScale();
    const int noiseRequests = 300 * soakScale();
    ServeProcess server(base_ / "data", base_ / "web");
    ASSERT_GT(server.port(), 0);
    {
        auto http = server.client();
        ASSERT_EQ(post(http, "app", "didBecomeActive"), 200);
    }
    const long memoryAtStart = server.residentKiB();
    long memoryWarm = 0;
    const auto started = std::chrono::steady_clock::now();
    // Shared by the three noise threads and, for the requests, the solving client, hence atomic.
    std::atomic<int> requests = 0;
    std::atomic<int> unexpected = 0;
    std::vector<std::thread> noise;
    for (int client = 0; client < 3; ++client) {
        // The client number is captured by value because the loop changes it while the thread
        // runs; the rest is captured by reference and outlives the join below.
        noise.emplace_back([&, client] {
            auto http = server.client();
            for (int index = 0; index < noiseRequests; ++index) {
                int status = 0;
                int expected = 200;
                // Adding the client number shifts the cycle, so the three clients start with
                // different requests: a state read, an appearance change and a drawer action.
                switch ((index + client) % 5) {
                    case 0: {
                        auto result = http.Get("/api/ui");
                        // No response at all becomes -1, which matches neither 200, 400 nor 404
                        // and so counts as unexpected.
                        status = result ? result->status : -1;
                        break;
                    }
                    case 1:
                        // A client comes here at every fifth index, so the index is odd and even
                        // in turn and the appearance really flips each time.
                        status = post(http, "platform", "appearance", {{"dark", index % 2 == 0}});
                        break;
                    case 2:
                        status = post(http, "drawer", index % 2 ? "openLeftView" : "closeLeftView");
                        break;
                    case 3:
                        status = post(http, "rating", "send", {{"stars", 1e9}});
                        // A refusal is the right answer here: a 200 would count as unexpected.
                        expected = 400;
                        break;
                    default:
                        status = post(http, "manual", "close");
                        expected = 404;
                        break;
                }
                ++requests;
                if (status != expected) {
                    ++unexpected;
                }
            }
        });
    }
    std::vector<Inputs> solved;
    {
        auto http = server.client();
        for (int index = 0; index < calculations; ++index) {
            const int status = calculate(http, triangle(index));
            // With two-digit sides: one clear, three field selections, six digits and one
            // calculate.
            requests += 11;
            if (status != 200) {
                // An ASSERT would return from the test while the noise threads are still joinable,
                // which ends the whole program; so note the failure and go on to the join.
                ADD_FAILURE() << "calculation " << index << " answered " << status;
                break;
            }
            // Put in front, to match the newest-first order of the stored history.
            solved.insert(solved.begin(), triangle(index));
            // With 40 calculations this is taken after the eleventh, so growth after the warm-up
            // can be told from growth before it.
            if (index == calculations / 4) {
                memoryWarm = server.residentKiB();
            }
        }
    }
    for (auto& thread : noise) {
        thread.join();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const long memoryAfter = server.residentKiB();
    EXPECT_EQ(unexpected, 0);
    {
        auto http = server.client();
        auto state = http.Get("/api/ui");
        ASSERT_TRUE(state);
        EXPECT_EQ(state->status, 200) << "still answering";
    }
    // The raw wait status: 0 means a normal exit with code 0, not death by the signal. It also
    // makes sure the process is gone before its file is read.
    EXPECT_EQ(server.stop(SIGTERM), 0);

    auto history = storedHistory(base_ / "data");
    ASSERT_EQ(history.size(), solved.size() + 1) << "the solved triangles and the sample";
    // The sample is the oldest entry and so the last; leaving it out must give exactly the solved
    // triangles in order.
    EXPECT_EQ(std::vector<Inputs>(history.begin(), history.end() - 1), solved);
    EXPECT_EQ(history.back(), (Inputs{{"a", "5"}, {"b", "8"}, {"c", "7"}}));
    std::printf(
        "soak: %d requests from 4 clients in %.2f s; server memory %ld KiB at start, %ld "
        "KiB after a quarter, %ld KiB at the end\n",
        requests.load(), seconds, memoryAtStart, memoryWarm, memoryAfter);
}

// Calculations stream in while the server is killed: every calculation that was answered is
// in the history file afterwards, and the file is intact.
TEST_F(ServeSoakTest, KilledServerKeepsEveryAnsweredCalculation) {
    std::vector<Inputs> answered;  // the writer's until it is joined
    {
        ServeProcess server(base_ / "data", base_ / "web");
        ASSERT_GT(server.port(), 0);
        std::atomic<bool> stop = false;
        // The main thread watches this count because it must not touch the vector while the writer
        // is changing it.
        std::atomic<int> answeredCount = 0;
        // Ends the wait below if a calculation fails early; the count would then never reach 8.
        std::atomic<bool> writerEnded = false;
        std::thread writer([&] {
            auto http = server.client();
            for (int index = 0; !stop; ++index) {
                if (calculate(http, triangle(index)) != 200) {
                    break;
                }
                answered.insert(answered.begin(), triangle(index));
                ++answeredCount;
            }
            writerEnded = true;
        });
        while (answeredCount < 8 && !writerEnded) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The kill comes before the stop flag, so it can hit a calculation under way. Setting the
        // flag first could let the writer finish and leave an idle server to kill. The writer ends
        // in any case, as its next request fails.
        const int status = server.stop(SIGKILL);
        stop = true;
        writer.join();
        // Shows that the server died of the signal and had not already exited by itself. Checked
        // after the join, since a failed ASSERT returns at once.
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_GE(answered.size(), 8u) << "the calculations before the kill were answered";
    }
    EXPECT_EQ(testing::integrityCheck(base_ / "data" / SqliteSettingsStore::fileName), "ok");

    auto history = storedHistory(base_ / "data");
    // The calculation under way when the kill came may or may not have been stored.
    ASSERT_GE(history.size(), answered.size() + 1);
    // With 8 answered calculations, 9 entries are those and the sample; a tenth can only be the
    // one under way.
    ASSERT_LE(history.size(), answered.size() + 2);
    // Either 0 or 1. That entry would be the newest, so the comparison skips it at the front and
    // the sample at the back.
    const std::size_t unanswered = history.size() - answered.size() - 1;
    EXPECT_EQ(std::vector<Inputs>(history.begin() + static_cast<std::ptrdiff_t>(unanswered),
                                  history.end() - 1),
              answered);
}

}  // namespace
}  // namespace tavo
