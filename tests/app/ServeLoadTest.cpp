// Many open pages and slow clients against the web app's server: event streams and half-sent
// requests must hold no thread and starve no request. Loopback only, counts bounded for CI; the
// figures printed are recorded in bench/README.md.
#include "ServeProcess.hpp"
#include "app/web/WebAppSession.hpp"
#include "app/web/WebServer.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace tavo {
namespace {

namespace fs = std::filesystem;
using testing::procEntries;
using testing::ServeProcess;
using Clock = std::chrono::steady_clock;

// One raw loopback connection, for what an HTTP client library will not do: send half a request
// or keep a stream open without reading it.
class RawConnection {
  public:
    explicit RawConnection(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const timeval wait{5, 0};
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
        connected_ =
            ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~RawConnection() { ::close(socket_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool send(const std::string& text) {
        return connected_ && ::send(socket_, text.data(), text.size(), MSG_NOSIGNAL) ==
                                 static_cast<ssize_t>(text.size());
    }
    // What arrives until `until` is in it, the peer closes or 5 s pass.
    std::string receive(std::string_view until) {
        std::string received;
        while (received.find(until) == std::string::npos && receiveMore(received, SIZE_MAX)) {
        }
        return received;
    }
    // One whole response: its head and as many bytes of body as its Content-Length says.
    std::string receiveResponse() {
        std::string received = receive("\r\n\r\n");
        const std::size_t headEnd = received.find("\r\n\r\n");
        const std::size_t field = received.find("Content-Length: ");
        if (headEnd == std::string::npos || field == std::string::npos || field > headEnd) {
            return received;
        }
        const std::size_t total =
            headEnd + 4 +
            std::stoul(received.substr(field + std::string_view("Content-Length: ").size()));
        while (received.size() < total && receiveMore(received, total - received.size())) {
        }
        return received;
    }

  private:
    // Appends what one read gives, at most `most` bytes; false once the peer closes or 5 s pass.
    bool receiveMore(std::string& received, std::size_t most) {
        char buffer[4096];
        const ssize_t length = ::recv(socket_, buffer, std::min(sizeof(buffer), most), 0);
        if (length <= 0) {
            return false;
        }
        received.append(buffer, static_cast<std::size_t>(length));
        return true;
    }

    int socket_;
    bool connected_ = false;
};

std::string request(int port, const std::string& method, const std::string& path) {
    return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n";
}

// How many times the load's counts are run; 1 in CI, 8 for the figures in bench/README.md.
int loadScale() {
    return testing::soakScale();
}

class ServeLoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base_ = fs::temp_directory_path() /
                ("tavo-load-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(base_);
        fs::create_directories(base_ / "web");
        std::ofstream(base_ / "web" / "index.html") << "<!doctype html><title>Tavo</title>";
    }
    void TearDown() override { fs::remove_all(base_); }

    fs::path base_;
};

TEST_F(ServeLoadTest, OpenPagesAndHalfSentRequestsStarveNoAction) {
    constexpr int streamCount = 100;
    constexpr int halfSentCount = 50;
    constexpr int clientCount = 4;
    const int actionsPerClient = 250 * loadScale();

    ServeProcess server(base_ / "data", base_ / "web");
    ASSERT_GT(server.port(), 0);
    const int port = server.port();
    ASSERT_EQ(server.client().Get("/api/ui")->status, 200);
    const int threadsIdle = testing::settledProcEntries(server.pid(), "task");
    const int filesIdle = testing::settledProcEntries(server.pid(), "fd");
    const long memoryIdle = server.residentKiB();

    std::vector<std::unique_ptr<RawConnection>> streams;
    for (int i = 0; i < streamCount; ++i) {
        auto& stream = streams.emplace_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(stream->send(request(port, "GET", "/api/events") + "\r\n"));
        ASSERT_NE(stream->receive("\n\n").find("event: version"), std::string::npos) << i;
    }
    std::vector<std::unique_ptr<RawConnection>> halfSent;
    for (int i = 0; i < halfSentCount; ++i) {
        auto& connection = halfSent.emplace_back(std::make_unique<RawConnection>(port));
        ASSERT_TRUE(connection->send(request(port, "GET", "/api/ui")));
    }
    const auto asked = Clock::now();
    auto answer = server.client().Get("/api/ui");
    const double answerMs = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(procEntries(server.pid(), "task"), threadsIdle) << "open pages hold no thread";

    std::atomic<int> answered = 0;
    std::atomic<int> threadsMost = 0;
    const auto started = Clock::now();
    std::vector<std::thread> clients;
    for (int client = 0; client < clientCount; ++client) {
        clients.emplace_back([&, client] {
            auto http = server.client();
            for (int i = 0; i < actionsPerClient; ++i) {
                // The drawer's state changes with each action, so every stream has news.
                const bool open = (i + client) % 2 == 0;
                if (testing::post(http, "drawer", open ? "openLeftView" : "closeLeftView") == 200) {
                    ++answered;
                }
                if (client == 0 && i % 50 == 0) {
                    const int threads = procEntries(server.pid(), "task");
                    threadsMost = std::max(threadsMost.load(), threads);
                }
            }
        });
    }
    for (auto& client : clients) {
        client.join();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    const long memoryLoaded = server.residentKiB();
    EXPECT_EQ(answered, clientCount * actionsPerClient);
    EXPECT_EQ(threadsMost, threadsIdle) << "the thread count stays flat";
    for (auto& stream : streams) {
        // Every open page hears of the changes.
        EXPECT_NE(stream->receive("\n\n").find("event: version"), std::string::npos);
    }

    streams.clear();
    halfSent.clear();
    // The server notices closed pages within a fraction of a second; wait up to 5 s.
    int files = procEntries(server.pid(), "fd");
    for (int wait = 0; wait < 50 && files > filesIdle; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        files = procEntries(server.pid(), "fd");
    }
    EXPECT_LE(files, filesIdle) << "every connection is closed again";
    EXPECT_EQ(procEntries(server.pid(), "task"), threadsIdle);
    EXPECT_EQ(server.client().Get("/api/ui")->status, 200);
    EXPECT_EQ(server.stop(SIGTERM), 0);
    std::printf(
        "load: %d streams, %d half-sent; GET /api/ui answered in %.1f ms; %d actions from %d "
        "clients in %.2f s; server threads %d; memory %ld KiB idle, %ld KiB loaded\n",
        streamCount, halfSentCount, answerMs, clientCount * actionsPerClient, clientCount, seconds,
        threadsIdle, memoryIdle, memoryLoaded);
}

// The bound on connections and the idle timeout, on a server in this process.
TEST(ServeLimits, ConnectionsBeyondTheBoundAreRefusedAndIdleOnesClosed) {
    const fs::path base = fs::temp_directory_path() / ("tavo-limits-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "web");
    {
        PlatformConfiguration configuration;
        configuration.dataFolder = base;
        WebAppSession session(configuration);
        WebServerOptions options{"127.0.0.1", 0, 1024};
        options.maxConnections = 4;
        // Long enough that the held connections are still open when the extra one comes, also
        // on a busy machine under the sanitizers, where opening them once took over a second.
        options.idleTimeout = std::chrono::seconds(3);
        WebServer server(session, StaticFiles(base / "web"), options);
        ASSERT_TRUE(server.bind());
        std::thread listener([&] { server.listen(); });
        const int port = server.port();

        // Each held connection is answered once first, so the server has surely counted it
        // before the extra one comes: the loop's threads accept connections independently.
        std::vector<std::unique_ptr<RawConnection>> held;
        for (int i = 0; i < 4; ++i) {
            held.push_back(std::make_unique<RawConnection>(port));
            ASSERT_TRUE(held.back()->send(request(port, "GET", "/api/ui") + "\r\n"));
            ASSERT_TRUE(held.back()->receiveResponse().starts_with("HTTP/1.1 200")) << i;
            ASSERT_TRUE(held.back()->send(request(port, "GET", "/api/ui")));
        }
        RawConnection extra(port);
        ASSERT_TRUE(extra.send(request(port, "GET", "/api/ui") + "\r\n"));
        const std::string refused = extra.receive("\r\n\r\n");
        EXPECT_TRUE(refused.starts_with("HTTP/1.1 503")) << refused;

        // Half-sent requests are dropped after the idle timeout; then there is room again.
        for (auto& connection : held) {
            EXPECT_EQ(connection->receive("never"), "");
        }
        // The server counts a connection out just after its socket closes: allow a moment.
        std::string answered;
        for (int attempt = 0; attempt < 20 && !answered.starts_with("HTTP/1.1 200"); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            RawConnection later(port);
            ASSERT_TRUE(later.send(request(port, "GET", "/api/ui") + "\r\n"));
            answered = later.receive("\r\n\r\n");
        }
        EXPECT_TRUE(answered.starts_with("HTTP/1.1 200")) << answered;

        server.stop();
        listener.join();
        session.shutdown();
    }
    fs::remove_all(base);
}

}  // namespace
}  // namespace tavo
