#include "app/CommandLine.hpp"

#include "platform/Log.hpp"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace tavo {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakCheckAtExit = true;
#elif defined(__has_feature)
constexpr bool kLeakCheckAtExit = __has_feature(address_sanitizer);
#else
constexpr bool kLeakCheckAtExit = false;
#endif

// Writes the whole text, or as much as the file takes before an error.
void writeWhole(int file, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(file, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
}

}  // namespace

void addVerboseFlag(CLI::App& app) {
    app.add_flag_callback(
        "--verbose", [] { Log::shared().setEnabled(true); },
        "Write diagnostic lines to stderr (TAVO_LOG=1 does the same)");
}

int parseAndRun(CLI::App& app, int argc, char** argv, const int& exitCode) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version arrive here too, with exit code 0.
        return app.exit(error) == 0 ? 0 : 2;
    }
    return exitCode;
}

void writeCommandOutput(std::string_view out, std::string_view err) {
    writeWhole(STDOUT_FILENO, out);
    writeWhole(STDERR_FILENO, err);
}

void endProcess(int exitCode) {
    if (kLeakCheckAtExit) {
        std::exit(exitCode);
    }
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

}  // namespace tavo
