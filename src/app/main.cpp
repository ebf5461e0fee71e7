#include "platform/Log.hpp"

#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"Tavo: a step-by-step solver for the arbitrary triangle", "tavo"};
    app.set_version_flag("--version", std::string("tavo ") + TAVO_VERSION);
    bool verbose = false;
    app.add_flag("--verbose", verbose, "Write diagnostic lines to stderr");
    app.require_subcommand(0, 1);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // CLI11 reports --help and --version as a "parse error" with exit code 0.
        const int code = app.exit(error);
        return code == 0 ? 0 : 2;
    }
    if (verbose) {
        tavo::Log::shared().setEnabled(true);
    }
    if (app.get_subcommands().empty()) {
        std::cout << app.help();
    }
    return 0;
}
