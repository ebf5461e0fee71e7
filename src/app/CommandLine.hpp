#pragma once

#include <CLI/CLI.hpp>

namespace tavo {

// The flag both programs share: diagnostic lines on stderr.
void addVerboseFlag(CLI::App& app);

// Parses the command line and runs what it names. Returns `exitCode` as the command set it,
// 0 after --help or --version, and 2 for a usage error (the message on stderr).
int parseAndRun(CLI::App& app, int argc, char** argv, const int& exitCode);

}  // namespace tavo
