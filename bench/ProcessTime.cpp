// Wall time of whole processes: runs a program many times, each start to exit, and prints the
// median with the 10th and 90th percentiles. The median is the figure to compare: on a shared
// virtual machine a few runs are always slow, and they would move a mean. Several programs,
// separated by "--", are run in turn, one run of each per round, so that all of them meet the
// same moments of a machine whose speed varies; each gets a line of its own.
//   process_time RUNS PROGRAM [ARGUMENTS...] [-- PROGRAM [ARGUMENTS...]]...
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

// Closes the file actions when done with them.
class QuietOutput {
  public:
    QuietOutput() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
    }
    ~QuietOutput() { posix_spawn_file_actions_destroy(&actions_); }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

    const posix_spawn_file_actions_t* get() const { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_{};
};

// Milliseconds from spawning the program to reaping it; negative when it could not start.
double timedRun(char** argv, const QuietOutput& output) {
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], output.get(), nullptr, argv, environ) != 0) {
        return -1;
    }
    int status = 0;
    waitpid(child, &status, 0);
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc >= 3 ? std::atoi(argv[1]) : 0;
    if (runs < 1) {
        std::fprintf(stderr, "usage: process_time RUNS PROGRAM [ARGUMENTS...] [-- PROGRAM...]\n");
        return 2;
    }
    // Each program's arguments, ended by a null pointer where the "--" after them stood.
    std::vector<char**> programs{argv + 2};
    for (int index = 2; index < argc; ++index) {
        if (std::string_view(argv[index]) == "--") {
            argv[index] = nullptr;
            programs.push_back(argv + index + 1);
        }
    }
    for (char** program : programs) {
        if (*program == nullptr) {
            std::fprintf(stderr, "process_time: a \"--\" without a program after it\n");
            return 2;
        }
    }
    const QuietOutput output;
    std::vector<std::vector<double>> times(programs.size());
    for (std::vector<double>& each : times) {
        each.reserve(static_cast<std::size_t>(runs));
    }
    for (int run = 0; run < runs; ++run) {
        for (std::size_t program = 0; program < programs.size(); ++program) {
            const double milliseconds = timedRun(programs[program], output);
            if (milliseconds < 0) {
                std::fprintf(stderr, "process_time: cannot start %s\n", programs[program][0]);
                return 1;
            }
            times[program].push_back(milliseconds);
        }
    }
    for (std::size_t program = 0; program < programs.size(); ++program) {
        std::vector<double>& sorted = times[program];
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&sorted](double fraction) {
            return sorted[static_cast<std::size_t>(fraction *
                                                   static_cast<double>(sorted.size() - 1))];
        };
        if (programs.size() > 1) {
            std::printf("%s: ", programs[program][0]);
        }
        std::printf("median %.2f ms  (p10 %.2f, p90 %.2f)\n", at(0.5), at(0.1), at(0.9));
    }
    return 0;
}
