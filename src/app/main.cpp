#include "app/EvalCommand.hpp"
#include "app/ServeCommand.hpp"
#include "app/SolveCommand.hpp"
#include "platform/Log.hpp"

#include <CLI/CLI.hpp>

#include <iostream>

// Each command registers itself with the parser and sets the exit status when it runs.

int main(int argc, char** argv) {
    CLI::App app{"Tavo: a step-by-step solver for the arbitrary triangle", "tavo"};
    app.set_version_flag("--version", std::string("tavo ") + TAVO_VERSION);
    app.add_flag_callback(
        "--verbose", [] { tavo::Log::shared().setEnabled(true); },
        "Write diagnostic lines to stderr (TAVO_LOG=1 does the same)");
    app.require_subcommand(0, 1);
    app.fallthrough();

    int exitCode = 0;
    tavo::addSolveCommand(app, exitCode);
    tavo::addEvalCommand(app, exitCode);
    tavo::addServeCommand(app, exitCode);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version arrive here too, with exit code 0.
        const int code = app.exit(error);
        return code == 0 ? 0 : 2;
    }
    if (app.get_subcommands().empty()) {
        std::cout << app.help();
    }
    return exitCode;
}
