#pragma once

#include <string_view>

// The parser's headers stay out of the files that only end the process (see TavoProgram.hpp).
namespace CLI {
class App;
}

namespace tavo {

// The flag both programs share: diagnostic lines on stderr.
void addVerboseFlag(CLI::App& app);

// Parses the command line and runs what it names. Returns `exitCode` as the command set it,
// 0 after --help or --version, and 2 for a usage error (the message on stderr).
int parseAndRun(CLI::App& app, int argc, char** argv, const int& exitCode);

// Writes a one-shot command's output to stdout and its messages to stderr, straight to the
// files: a stdio buffer would cost the process a page of memory for one write.
void writeCommandOutput(std::string_view out, std::string_view err);

// Ends a one-shot command's process once its output is written: the knowledge base and the
// other shared state are left to the system rather than freed piece by piece, which costs a
// short run more than reading them did. A sanitizer build ends normally, so that its leak
// check still runs.
[[noreturn]] void endProcess(int exitCode);

}  // namespace tavo
