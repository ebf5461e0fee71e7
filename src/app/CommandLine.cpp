#include "app/CommandLine.hpp"

#include "platform/Log.hpp"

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
