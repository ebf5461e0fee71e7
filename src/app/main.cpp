#include "app/CommandLine.hpp"
#include "app/TavoProgram.hpp"
#include "core/LocalizedString.hpp"
#include "core/StringTableSnapshot.hpp"
#include "knowledge/FormulaSnapshot.hpp"
#include "knowledge/SymbolSnapshot.hpp"
#include "knowledge/TavoFormula.hpp"
#include "knowledge/UnitSnapshot.hpp"

#include <span>

// Each command sets the exit status when it runs; the process ends once its output is written.

int main(int argc, char** argv) {
    tavo::TavoFormula::shared().useSnapshots(tavo::builtInFormulaSnapshots());
    tavo::TavoFormulaSymbol::shared().useSnapshots(tavo::builtInSymbolSnapshots());
    tavo::TavoFormulaUnit::useSnapshotsForShared(tavo::builtInUnitSnapshots());
    tavo::Localization::shared().useSnapshots(tavo::builtInStringTableSnapshots());

    tavo::endProcess(
        tavo::runTavo(TAVO_VERSION, std::span<char*>(argv, static_cast<size_t>(argc))));
}
