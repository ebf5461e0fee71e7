#include "app/TavoProgram.hpp"

#include "app/CommandLine.hpp"
#include "app/EvalCommand.hpp"
#include "app/ServeLauncher.hpp"
#include "app/SolveCommand.hpp"

#include "platform/Log.hpp"

#include <algorithm>
#include <array>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace tavo {
namespace {

constexpr std::array<std::string_view, 3> kCommandNames{"solve", "eval", "serve"};

bool isCommandName(std::string_view word) {
    return std::find(kCommandNames.begin(), kCommandNames.end(), word) != kCommandNames.end();
}

// The KEY=TEXT words of a `solve` line that holds nothing else; absent for any other line. The
// parser reads a word as an option where it starts with "-" and ends a command's words at "++".
std::optional<std::vector<std::string>> plainSolveWords(std::span<char*> arguments) {
    if (commandsNamedBy(arguments) != CommandChoice::solve) {
        return std::nullopt;
    }
    auto word = std::find_if(arguments.begin() + 1, arguments.end(),
                             [](const char* w) { return std::string_view(w) == "solve"; });
    std::vector<std::string> assignments;
    for (++word; word != arguments.end(); ++word) {
        const std::string_view text = *word;
        if (text.starts_with('-') || text == "++") {
            return std::nullopt;
        }
        assignments.emplace_back(text);
    }
    return assignments;
}

}  // namespace

CommandChoice commandsNamedBy(std::span<char*> arguments) {
    // The first word is the program's name.
    const auto words = arguments.empty() ? arguments : arguments.subspan(1);
    auto command = words.begin();
    while (command != words.end() && std::string_view(*command) == "--verbose") {
        ++command;
    }
    if (command == words.end()) {
        return CommandChoice::all;
    }
    const std::string_view name = *command;
    const bool anotherNamedLater = std::any_of(
        std::next(command), words.end(), [](const char* word) { return isCommandName(word); });
    if (anotherNamedLater) {
        return CommandChoice::all;
    }
    if (name == "solve") {
        return CommandChoice::solve;
    }
    if (name == "eval") {
        return CommandChoice::eval;
    }
    return CommandChoice::all;
}

std::unique_ptr<CLI::App> tavoProgram(std::string_view version, CommandChoice choice,
                                      int& exitCode) {
    auto app = std::make_unique<CLI::App>("Tavo: a step-by-step solver for the arbitrary triangle",
                                          "tavo");
    app->set_version_flag("--version", "tavo " + std::string(version));
    addVerboseFlag(*app);
    app->require_subcommand(0, 1);
    app->fallthrough();
    if (choice == CommandChoice::all || choice == CommandChoice::solve) {
        addSolveCommand(*app, exitCode);
    }
    if (choice == CommandChoice::all || choice == CommandChoice::eval) {
        addEvalCommand(*app, exitCode);
    }
    if (choice == CommandChoice::all) {
        addServeLauncher(*app, exitCode);
    }
    app->callback([program = app.get()] {
        if (program->get_subcommands().empty()) {
            std::cout << program->help();
        }
    });
    return app;
}

int runTavo(std::string_view version, std::span<char*> arguments) {
    if (auto assignments = plainSolveWords(arguments)) {
        // Only --verbose may stand before the command here.
        if (std::string_view(arguments[1]) == "--verbose") {
            Log::shared().setEnabled(true);
        }
        SolveOptions options;
        options.assignments = std::move(*assignments);
        const CommandOutput output = runSolve(options);
        std::cout << output.out;
        std::cerr << output.err;
        return output.exitCode;
    }
    int exitCode = 0;
    const auto app = tavoProgram(version, commandsNamedBy(arguments), exitCode);
    return parseAndRun(*app, static_cast<int>(arguments.size()), arguments.data(), exitCode);
}

}  // namespace tavo
