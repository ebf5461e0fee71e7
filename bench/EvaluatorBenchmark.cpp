// Evaluates triangle formulas from their LaTeX text, as the solver does for every derived value:
// number substitution, clean-up and reduction cycles, each time from the start.

#include "latex/TavoFormulaCalculation.hpp"
#include "platform/Log.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace {

// One triangle, its values consistent to about ten places.
const tavo::FormulaValues kValues{
    {"a", 5.2},
    {"b", 6.7},
    {"c", 8.1},
    {"alpha", 39.741820305187},
    {"beta", 55.462078356781},
    {"gamma", 84.796101338032},
    {"h_a", 6.672384136062},
    {"h_b", 5.178566792168},
    {"h_c", 4.283505865126},
    {"U", 20},
    {"A", 17.348198753761},
};

struct Formula {
    const char* name;
    const char* latex;
};

constexpr std::array kFormulas{
    Formula{"cosines_a", "a=\\sqrt{b^{2}+c^{2}-2\\cdot b\\cdot c\\cdot\\cos(alpha)}"},
    Formula{"cosines_b", "b=\\sqrt{a^{2}+c^{2}-2\\cdot a\\cdot c\\cdot\\cos(beta)}"},
    Formula{"cosines_c", "c=\\sqrt{a^{2}+b^{2}-2\\cdot a\\cdot b\\cdot\\cos(gamma)}"},
    Formula{"arccos_alpha", "alpha=\\arccos(\\frac{b^{2}+c^{2}-a^{2}}{2\\cdot b\\cdot c})"},
    Formula{"arccos_beta", "beta=\\arccos(\\frac{a^{2}+c^{2}-b^{2}}{2\\cdot a\\cdot c})"},
    Formula{"arccos_gamma", "gamma=\\arccos(\\frac{a^{2}+b^{2}-c^{2}}{2\\cdot a\\cdot b})"},
    Formula{"angle_sum_alpha", "alpha=180-beta-gamma"},
    Formula{"angle_sum_beta", "beta=180-alpha-gamma"},
    Formula{"angle_sum_gamma", "gamma=180-alpha-beta"},
    Formula{"sines_a", "a=\\frac{b\\cdot\\sin(alpha)}{\\sin(beta)}"},
    Formula{"sines_b", "b=\\frac{a\\cdot\\sin(beta)}{\\sin(alpha)}"},
    Formula{"sines_c", "c=\\frac{a\\cdot\\sin(gamma)}{\\sin(alpha)}"},
    Formula{"arcsin_alpha", "alpha=\\arcsin(\\frac{a\\cdot\\sin(beta)}{b})"},
    Formula{"arcsin_beta", "beta=\\arcsin(\\frac{b\\cdot\\sin(alpha)}{a})"},
    Formula{"height_a", "h_a=b\\cdot\\sin(gamma)"},
    Formula{"height_b", "h_b=c\\cdot\\sin(alpha)"},
    Formula{"height_c", "h_c=a\\cdot\\sin(beta)"},
    Formula{"height_from_area", "h_a=\\frac{2\\cdot A}{a}"},
    Formula{"perimeter", "U=a+b+c"},
    Formula{"side_from_perimeter", "c=U-a-b"},
    Formula{"heron", "A=\\frac{1}{4}\\cdot\\sqrt{(a+b+c)\\cdot(-a+b+c)\\cdot(a-b+c)\\cdot(a+b-c)}"},
    Formula{
        "heron_half_perimeter",
        "A=\\sqrt{\\frac{U}{2}\\cdot(\\frac{U}{2}-a)\\cdot(\\frac{U}{2}-b)\\cdot(\\frac{U}{2}-c)}"},
    Formula{"area_ab_gamma", "A=\\frac{1}{2}\\cdot a\\cdot b\\cdot\\sin(gamma)"},
    Formula{"area_bc_alpha", "A=\\frac{1}{2}\\cdot b\\cdot c\\cdot\\sin(alpha)"},
    Formula{"area_ac_beta", "A=\\frac{1}{2}\\cdot a\\cdot c\\cdot\\sin(beta)"},
    Formula{"area_height_a", "A=\\frac{1}{2}\\cdot a\\cdot h_a"},
    Formula{"area_height_b", "A=\\frac{1}{2}\\cdot b\\cdot h_b"},
    Formula{"side_from_area_a", "a=\\frac{2\\cdot A}{h_a}"},
    Formula{"side_from_area_b", "b=\\frac{2\\cdot A}{h_b}"},
    Formula{"side_from_area_c", "c=\\frac{2\\cdot A}{h_c}"},
};

void evaluateFormula(benchmark::State& state, const char* latex) {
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
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kFormulas.size()));
}

}  // namespace

int main(int argc, char** argv) {
    tavo::Log::shared().setEnabled(false);
    for (const Formula& formula : kFormulas) {
        benchmark::RegisterBenchmark(formula.name, evaluateFormula, formula.latex);
    }
    benchmark::RegisterBenchmark("all_formulas", evaluateAll);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
