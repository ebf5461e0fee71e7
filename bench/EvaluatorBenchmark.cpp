// Evaluates triangle formulas from their LaTeX text, as the solver does for every derived value:
// number substitution, clean-up and reduction cycles, each time from the start.

#include "TriangleFormulas.hpp"
#include "latex/CompiledFormula.hpp"
#include "latex/TavoFormulaCalculation.hpp"
#include "platform/Log.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using tavo::bench::Formula;
using tavo::bench::kFormulas;
using tavo::bench::kValues;

void evaluateFormula(benchmark::State& state, const char* latex) {
    // Made once outside the loop, so the time is that of evaluate alone.
    const tavo::TavoFormulaCalculation calculation;
    for (auto _ : state) {
        benchmark::DoNotOptimize(calculation.evaluate("Equation", {}, latex, kValues));
    }
}

void evaluateAll(benchmark::State& state) {
    const tavo::TavoFormulaCalculation calculation;
    for (auto _ : state) {
        for (const Formula& formula : kFormulas) {
            benchmark::DoNotOptimize(calculation.evaluate("Equation", {}, formula.latex, kValues));
        }
    }
    // One iteration covers the whole set, so the items are single formulas: 10 iterations over 30
    // formulas count as 300. The reported rate can then be compared with that of
    // evaluateAllCompiled.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kFormulas.size()));
}

// The same set replayed from the compiled forms, after the evaluations that compile them.
void evaluateAllCompiled(benchmark::State& state) {
    std::vector<tavo::CompiledFormula> compiled;
    for (const Formula& formula : kFormulas) {
        compiled.emplace_back("Equation", std::vector<std::string>{}, formula.latex);
        // These uses come before the timed loop, which keeps the cost of the first evaluations and
        // of compiling out of the figure.
        for (int use = 0; use < 3; ++use) {
            (void)compiled.back().evaluate(kValues);
        }
    }
    for (auto _ : state) {
        // Taken by reference, so that every round goes on with the objects warmed up above instead
        // of copying them.
        for (tavo::CompiledFormula& formula : compiled) {
            benchmark::DoNotOptimize(formula.evaluate(kValues));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kFormulas.size()));
}

}  // namespace

int main(int argc, char** argv) {
    // Switched off once for all benchmarks of this program, before the first is registered, so
    // that none of them times logging.
    tavo::Log::shared().setEnabled(false);
    for (const Formula& formula : kFormulas) {
        // The LaTeX text is handed on as the second argument of evaluateFormula, giving each
        // formula a line of its own in the report.
        benchmark::RegisterBenchmark(formula.name, evaluateFormula, formula.latex);
    }
    benchmark::RegisterBenchmark("all_formulas", evaluateAll);
    benchmark::RegisterBenchmark("all_formulas_compiled", evaluateAllCompiled);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
