/*
 * Turns a command line into one command's run, printed output and an exit code. runTavo first asks
 * plainSolveWords whether the line is a bare `solve` and, if so, calls runSolve without building a
 * parser. Otherwise commandsNamedBy picks the commands to register, tavoProgram builds the parser
 * with them, and the callback of the command that was parsed does the work. Option values travel
 * from the parser to the callbacks through shared option objects, and the exit code through a
 * reference to runTavo's own variable, which has to outlive the parser.
 */
#include "app/TavoProgram.hpp"

#include "app/CommandLine.hpp"
#include "app/EvalCommand.hpp"
#include "app/ServeCommand.hpp"
#include "app/ServeLauncher.hpp"
#include "app/SolveCommand.hpp"

#include "numbers/TextReplace.hpp"
#include "platform/Log.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavo {
namespace {

// commandsNamedBy looks for these names later in the line. A command registered in tavoProgram but
// absent here would go unnoticed after `solve` or `eval`, and the parser would then be built
// without it.
constexpr std::array<std::string_view, 3> kCommandNames{"solve", "eval", "serve"};

bool isCommandName(std::string_view word) {
    return std::find(kCommandNames.begin(), kCommandNames.end(), word) != kCommandNames.end();
}

// The KEY=TEXT words of a `solve` line that holds nothing else; absent for any other line. The
// parser reads a word as an option where it starts with "-" and ends a command's words at "++".
std::optional<std::vector<std::string>> plainSolveWords(std::span<char*> arguments) {
    // A `solve` answer also proves that a word follows the program's name and that one of them is
    // "solve", so the search below starts inside the span and always finds it.
    if (commandsNamedBy(arguments) != CommandChoice::solve) {
        return std::nullopt;
    }
    auto word = std::find_if(arguments.begin() + 1, arguments.end(),
                             [](const char* w) { return std::string_view(w) == "solve"; });
    std::vector<std::string> assignments;
    // The increment steps over "solve" itself. With nothing after it the result is an empty list,
    // not an absent one, so a bare `tavo solve` takes the short way too.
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

// For example, `tavo --verbose solve a=3` gives solve, `tavo solve a=3 eval` gives all because of
// the later name, and `tavo --version` gives all because the word is no command.
CommandChoice commandsNamedBy(std::span<char*> arguments) {
    // The first word is the program's name.
    const auto words = arguments.empty() ? arguments : arguments.subspan(1);
    auto command = words.begin();
    // Any other option stops the loop, is taken for the command's name and so ends at the last
    // return with all commands.
    while (command != words.end() && std::string_view(*command) == "--verbose") {
        ++command;
    }
    if (command == words.end()) {
        return CommandChoice::all;
    }
    const std::string_view name = *command;
    // The search does not know which words are option values, so `solve --unit eval` also counts
    // as naming two commands. That only registers more than needed. std::next is valid because the
    // end was ruled out above.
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

// The callbacks keep a reference to `exitCode`, so the caller's variable must live at least as
// long as the returned app.
std::unique_ptr<CLI::App> tavoProgram(std::string_view version, CommandChoice choice,
                                      int& exitCode) {
    auto app = std::make_unique<CLI::App>("Tavo: a step-by-step solver for the arbitrary triangle",
                                          "tavo");
    app->set_version_flag("--version", "tavo " + std::string(version));
    addVerboseFlag(*app);
    // Zero commands must be allowed, or a bare `tavo` would end in a parser error instead of
    // reaching the help callback below.
    app->require_subcommand(0, 1);
    // Lets an option that a command does not know go up to the program, as in `tavo solve a=3
    // --verbose`. Subcommands copy this setting when they are created, so it must come before they
    // are added.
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
    // The callback holds a plain pointer because the app owns the callback; an owning pointer
    // would keep the app alive forever. The object stays in place when the unique_ptr is returned.
    app->callback([program = app.get()] {
        if (program->get_subcommands().empty()) {
            std::cout << program->help();
        }
    });
    return app;
}

void addSolveCommand(CLI::App& app, int& exitCode) {
    // The parser writes into these fields long after this function has returned. The callback's
    // copy of the shared pointer keeps them alive as long as the command.
    auto options = std::make_shared<SolveOptions>();
    CLI::App* solve = app.add_subcommand("solve", "Solve a triangle from the values you know");
    solve->add_option("values", options->assignments,
                      "KEY=TEXT for each known value; keys: alpha beta gamma a b c h_a h_b h_c U A "
                      "(angles in degrees; texts like 5, 2.5, 3/4, 2π)");
    auto* places = solve->add_option("--places", options->places,
                                     "Decimal places of the results, 0 to 15 (default 2)");
    auto* exact = solve->add_flag("--exact", options->exact, "Exact fractions, no rounding");
    // Rounding and exact fractions contradict each other, so a line with both is a parse error and
    // runSolve is not reached.
    places->excludes(exact);
    solve->add_option("--unit", options->unit, "Length unit key, e.g. cm or ft (default m)");
    solve->add_option("--lang", options->language, "Language of the texts, e.g. en or de");
    solve->add_option("--format", options->format, "Output: text, markdown or json")
        ->check(CLI::IsMember({"text", "markdown", "json"}));
    solve->add_option("--svg", options->svgPath, "Write the drawing of the triangle as SVG");
    solve->callback([options, &exitCode] {
        const CommandOutput output = runSolve(*options);
        std::cout << output.out;
        std::cerr << output.err;
        exitCode = output.exitCode;
    });
}

void addEvalCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<EvalOptions>();
    CLI::App* eval = app.add_subcommand(
        "eval", "Evaluate one formula's LaTeX text with the given values, as the solver does");
    eval->add_option("latex", options->latex,
                     "The formula, e.g. 'c=\\sqrt{a^{2}+b^{2}}' (put -- before a text that "
                     "starts with -)")
        ->required();
    // Positional words are filled in the order of registration: in `eval 'c=a+b' a=3 b=4` the
    // first goes to `latex` and the other two here. Swapping the two options would change what the
    // words mean.
    eval->add_option("values", options->assignments, "KEY=NUMBER for each symbol key");
    eval->add_option("--type", options->type, "Equation (default), Relation or none")
        ->check(CLI::IsMember({"Equation", "Relation", "none"}));
    // One word, split here: a list option would also take the values that follow it.
    auto givenWord = std::make_shared<std::string>();
    eval->add_option("--given", *givenWord,
                     "The formula's given keys as one comma-separated word; a Relation puts the "
                     "first in for x");
    // A `--verbose` after `eval` lands here, since a command's own options are tried before the
    // program's; one before `eval` belongs to the program.
    eval->add_flag("--verbose", options->verbose, "Print the text of every reduction cycle");
    eval->callback([options, givenWord, &exitCode] {
        // The split has to wait for the callback, because the word is still empty while the
        // options are being registered.
        options->given = nonEmptyPieces(*givenWord, ',');
        const CommandOutput output = runEval(*options);
        std::cout << output.out;
        std::cerr << output.err;
        exitCode = output.exitCode;
    });
}

void addServeLauncher(CLI::App& app, int& exitCode) {
    CLI::App* command = app.add_subcommand("serve", std::string(serveDescription));
    // Parsing stops at the first word this command does not know and the rest is kept for
    // remaining(). The next two calls make sure that nothing is known: without them the program
    // would take its own options out of the words, and `--help` would be answered here.
    command->prefix_command();
    command->fallthrough(false);
    command->set_help_flag();
    command->callback([command, &exitCode] { exitCode = launchServe(command->remaining()); });
}

int runTavo(std::string_view version, std::span<char*> arguments) {
    if (auto assignments = plainSolveWords(arguments)) {
        // Only --verbose may stand before the command here.
        if (std::string_view(arguments[1]) == "--verbose") {
            // The parser, which normally handles the flag, does not run on this path, so logging
            // is switched on by hand and before the calculation starts.
            Log::shared().setEnabled(true);
        }
        SolveOptions options;
        options.assignments = std::move(*assignments);
        const CommandOutput output = runSolve(options);
        writeCommandOutput(output.out, output.err);
        return output.exitCode;
    }
    int exitCode = 0;
    const auto app = tavoProgram(version, commandsNamedBy(arguments), exitCode);
    return parseAndRun(*app, static_cast<int>(arguments.size()), arguments.data(), exitCode);
}

}  // namespace tavo
