#include "app/CommandLine.hpp"
#include "app/EvalCommand.hpp"
#include "app/ServeLauncher.hpp"
#include "app/SolveCommand.hpp"
#include "core/LocalizedString.hpp"
#include "core/StringTableSnapshot.hpp"
#include "knowledge/FormulaSnapshot.hpp"
#include "knowledge/SymbolSnapshot.hpp"
#include "knowledge/TavoFormula.hpp"

#include <iostream>

// Each command registers itself with the parser and sets the exit status when it runs.

int main(int argc, char** argv) {
    CLI::App app{"Tavo: a step-by-step solver for the arbitrary triangle", "tavo"};
    app.set_version_flag("--version", std::string("tavo ") + TAVO_VERSION);
    tavo::addVerboseFlag(app);
    app.require_subcommand(0, 1);
    app.fallthrough();

    tavo::TavoFormula::shared().useSnapshots(tavo::builtInFormulaSnapshots());
    tavo::TavoFormulaSymbol::shared().useSnapshots(tavo::builtInSymbolSnapshots());
    tavo::Localization::shared().useSnapshots(tavo::builtInStringTableSnapshots());

    int exitCode = 0;
    tavo::addSolveCommand(app, exitCode);
    tavo::addEvalCommand(app, exitCode);
    tavo::addServeLauncher(app, exitCode);
    app.callback([&app] {
        if (app.get_subcommands().empty()) {
            std::cout << app.help();
        }
    });
    tavo::endProcess(tavo::parseAndRun(app, argc, argv, exitCode));
}
