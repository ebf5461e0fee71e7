// Wall time of whole processes: runs a program many times, each start to exit, and prints the
// median with the 10th and 90th percentiles. The median is the figure to compare: on a shared
// virtual machine a few runs are always slow, and they would move a mean.
//   process_time RUNS PROGRAM [ARGUMENTS...]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
        std::fprintf(stderr, "usage: process_time RUNS PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const QuietOutput output;
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(runs));
    for (int run = 0; run < runs; ++run) {
        const double milliseconds = timedRun(argv + 2, output);
        if (milliseconds < 0) {
            std::fprintf(stderr, "process_time: cannot start %s\n", argv[2]);
            return 1;
        }
        times.push_back(milliseconds);
    }
    std::sort(times.begin(), times.end());
    const auto at = [&times](double fraction) {
        return times[static_cast<std::size_t>(fraction * static_cast<double>(times.size() - 1))];
    };
    std::printf("median %.2f ms  (p10 %.2f, p90 %.2f)\n", at(0.5), at(0.1), at(0.9));
    return 0;
}
