#include "app/CommandLine.hpp"
#include "app/ServeCommand.hpp"

// The web app's program, started by `tavo serve` with the words that followed it.

int main(int argc, char** argv) {
    CLI::App app{std::string(tavo::serveDescription), "tavo serve"};
    tavo::addVerboseFlag(app);
    int exitCode = 0;
    tavo::addServeOptions(app, exitCode);
    return tavo::parseAndRun(app, argc, argv, exitCode);
}
