#pragma once

#include <memory>
#include <span>
#include <string_view>

// The command-line parser's headers start the C++ streams in each file that includes them, which
// costs every start of `tavo`; only the files that build the parser include them.
namespace CLI {
class App;
}

namespace tavo {

// Which of the program's commands a command line needs registered: registering an option costs
// a one-shot run more than reading it does, so a line that names `solve` or `eval` gets that
// command alone. All of them where the rest of the line could reach another: no command named,
// the program's own help or version, any other option before the command, `serve` (which hands
// over to a program of its own), an unknown word, or another command's name later in the line.
enum class CommandChoice { all, solve, eval };

CommandChoice commandsNamedBy(std::span<char*> arguments);

// The `tavo` command line with the chosen commands; each command's callback prints its output
// and sets `exitCode`.
std::unique_ptr<CLI::App> tavoProgram(std::string_view version, CommandChoice choice,
                                      int& exitCode);

// Registers `tavo solve`, `tavo eval` and `tavo serve` (which hands every word after it, --help
// included, to the web app's program); each callback prints the output and sets `exitCode`.
void addSolveCommand(CLI::App& app, int& exitCode);
void addEvalCommand(CLI::App& app, int& exitCode);
void addServeLauncher(CLI::App& app, int& exitCode);

// Runs a command line as `tavo` does and returns its exit code. `solve` followed by nothing but
// KEY=TEXT words, the most frequent line, runs without the parser, which would only collect the
// same words; every other line goes through tavoProgram with the commands it names.
int runTavo(std::string_view version, std::span<char*> arguments);

}  // namespace tavo
