#include "app/CommandLine.hpp"

#include "platform/Log.hpp"

namespace tavo {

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

}  // namespace tavo
