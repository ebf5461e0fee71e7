// What `tavo solve` reads before it calculates, and nothing else: the string table, the unit
// and symbol files and the formula file of the triangle, read the way `tavo` reads them.
// Timed as a whole process next to `bench_nothing` (bench/process-time), the difference is the
// cost of the reading in a fresh process, memory and all. With --parse it parses the formula
// file, the symbol file, the unit file and the string table as it would without the snapshots
// built in.
#include "core/LocalizedString.hpp"
#include "core/StringTableSnapshot.hpp"
#include "knowledge/FormulaSnapshot.hpp"
#include "knowledge/SymbolSnapshot.hpp"
#include "knowledge/TavoFormula.hpp"
#include "knowledge/TavoFormulaSymbol.hpp"
#include "knowledge/TavoFormulaUnit.hpp"
#include "knowledge/UnitSnapshot.hpp"

#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
    constexpr const char* topic = "Arbitrary Triangle";
    tavo::TavoFormula& formulas = tavo::TavoFormula::shared();
    if (argc < 2 || std::string_view(argv[1]) != "--parse") {
        formulas.useSnapshots(tavo::builtInFormulaSnapshots());
        tavo::TavoFormulaSymbol::shared().useSnapshots(tavo::builtInSymbolSnapshots());
        tavo::Localization::shared().useSnapshots(tavo::builtInStringTableSnapshots());
        tavo::TavoFormulaUnit::useSnapshotsForShared(tavo::builtInUnitSnapshots());
    }
    const bool texts = !tavo::LocalizedString(tavo::catalog::yourInput).empty();
    const bool units = !tavo::TavoFormulaUnit::shared().units.empty();
    tavo::TavoFormulaSymbol::shared().loadSymbols(topic);
    formulas.loadFormulas(topic);
    // Like `tavo`, it leaves what it read to the system.
    std::_Exit(texts && units && !formulas.formulas.empty() ? 0 : 1);
}
