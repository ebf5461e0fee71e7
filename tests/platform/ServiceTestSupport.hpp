#pragma once

#include "platform/EventLogger.hpp"
#include "platform/MainQueue.hpp"
#include "platform/Platform.hpp"
#include "platform/RecordingUiEffects.hpp"
#include "platform/SettingsStore.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace tavo::testing {

// The answer of SQLite's integrity check of the file: "ok" for an intact file.
inline std::string integrityCheck(const std::filesystem::path& file) {
    std::string answer = "cannot open";
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(database, "PRAGMA integrity_check", -1, &check, nullptr);
        answer = sqlite3_step(check) == SQLITE_ROW
                     ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                     : sqlite3_errmsg(database);
        sqlite3_finalize(check);
    }
    sqlite3_close(database);
    return answer;
}

// Lowers the largest file this process may write, as a full disk would, for its lifetime;
// a write beyond it fails with EFBIG instead of stopping the process.
class ScopedFileSizeLimit {
  public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

// A fresh folder under the system's temp folder for one test, removed afterwards.
class TempFolder {
  public:
    TempFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                (std::string("tavo-services-") + std::to_string(::getpid()) + "-" +
                 info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Gives the shared platform fresh recording layers and an empty in-memory store for one
// test, and empties the main queue before and after.
class PlatformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MainQueue::shared().drain();
        auto ui = std::make_unique<RecordingUiEffects>();
        auto events = std::make_unique<RecordingEventLogger>();
        auto store = std::make_unique<InMemorySettingsStore>();
        ui_ = ui.get();
        events_ = events.get();
        settings_ = store.get();
        Platform& platform = Platform::shared();
        platform.setUi(std::move(ui));
        platform.setAnalytics(std::move(events));
        platform.setSettings(std::move(store));
        platform.setBundleIdentifier("app.tavo.ArbitraryTriangle");
    }

    void TearDown() override { MainQueue::shared().drain(); }

    RecordingUiEffects& ui() { return *ui_; }
    RecordingEventLogger& events() { return *events_; }
    SettingsStore& settings() { return *settings_; }

  private:
    RecordingUiEffects* ui_ = nullptr;
    RecordingEventLogger* events_ = nullptr;
    SettingsStore* settings_ = nullptr;
};

// An HTTP server on 127.0.0.1 at a free port, serving until the object goes away.
class LocalHttpServer {
  public:
    LocalHttpServer() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Requests queue in the listening socket already; this only keeps stop() from racing
        // the start of the loop.
        for (int attempt = 0; attempt < 2000 && !server_.is_running(); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~LocalHttpServer() {
        server_.stop();
        thread_.join();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& server() { return server_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// An address where nothing listens: a port that was free a moment ago.
inline std::string closedAddress() {
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
}

// Waits (bounded) for a value handed over from another thread.
template <typename T>
T awaitValue(std::future<T>& future) {
    if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "no answer from the other thread";
        return T{};
    }
    return future.get();
}

// Drains the main queue until `done` holds, for answers that arrive from other threads.
inline bool drainMainQueueUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        MainQueue::shared().drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace tavo::testing
