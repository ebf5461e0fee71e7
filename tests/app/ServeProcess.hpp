#pragma once

// A real `tavo-serve` child process for the app tests that load it.

#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace tavo::testing {

namespace fs = std::filesystem;

// A running `tavo-serve --port 0`, its port read from the line it prints at start.
class ServeProcess {
  public:
    ServeProcess(const fs::path& dataDir, const fs::path& webDir) {
        int output[2];
        if (::pipe(output) != 0) {
            return;
        }
        ::setenv("TAVO_WEB_DIR", webDir.c_str(), 1);
        const std::string data = dataDir.string();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(output[1], STDOUT_FILENO);
            ::close(output[0]);
            ::close(output[1]);
            ::execl(TAVO_SERVE_PROGRAM, "tavo-serve", "--port", "0", "--lang", "en", "--data-dir",
                    data.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(output[1]);
        std::string line;
        char c = 0;
        while (::read(output[0], &c, 1) == 1 && c != '\n') {
            line += c;
        }
        ::close(output[0]);
        const auto colon = line.rfind(':');
        if (line.starts_with("Tavo is running at") && colon != std::string::npos) {
            port_ = std::atoi(line.c_str() + colon + 1);
        }
    }

    ~ServeProcess() { stop(SIGTERM); }
    ServeProcess(const ServeProcess&) = delete;
    ServeProcess& operator=(const ServeProcess&) = delete;

    int port() const { return port_; }
    pid_t pid() const { return pid_; }

    // The server's resident memory in KiB, from /proc.
    long residentKiB() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("VmRSS:")) {
                return std::atol(line.c_str() + 6);
            }
        }
        return -1;
    }

    // Ends the process with `signal` and returns how it ended.
    int stop(int signal) {
        if (pid_ <= 0) {
            return 0;
        }
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

    httplib::Client client() const {
        httplib::Client http("127.0.0.1", port_);
        http.set_connection_timeout(5);
        http.set_read_timeout(20);
        return http;
    }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

inline int post(httplib::Client& http, const std::string& target, const std::string& action,
         const nlohmann::json& args = nlohmann::json::object()) {
    const nlohmann::json body = {{"target", target}, {"action", action}, {"args", args}};
    auto result = http.Post("/api/ui/action", body.dump(), "application/json");
    return result ? result->status : -1;
}

// How many times the soak's counts are run; 1 in CI, more for the figures in bench/README.md.
inline int soakScale() {
    const char* scale = std::getenv("TAVO_SOAK_SCALE");
    return scale != nullptr && std::atoi(scale) > 0 ? std::atoi(scale) : 1;
}

// How many entries a folder of /proc/<pid> holds: "task" counts threads, "fd" open files and
// sockets.
inline int procEntries(pid_t pid, const char* folder) {
    int count = 0;
    std::error_code error;
    for (fs::directory_iterator entry("/proc/" + std::to_string(pid) + "/" + folder, error), end;
         !error && entry != end; entry.increment(error)) {
        ++count;
    }
    return count;
}

// The same once it has stayed so for 200 ms (waiting at most 5 s): the services start some of
// their threads and files while the first page is built, which may go on after it is answered.
inline int settledProcEntries(pid_t pid, const char* folder) {
    int count = procEntries(pid, folder);
    for (int same = 0, tries = 0; same < 10 && tries < 250; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const int now = procEntries(pid, folder);
        same = now == count ? same + 1 : 0;
        count = now;
    }
    return count;
}

}  // namespace tavo::testing
