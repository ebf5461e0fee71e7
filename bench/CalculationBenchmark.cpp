// Times whole calculations as the calculate action runs them, and the pieces of one: parsing the
// typed texts, deriving the values and the two consistency checks. In the same run, muParser
// parses and evaluates each of the thirty formulas of the evaluator benchmark, the yardstick
// the calculation is read against.

#include "TriangleFormulas.hpp"
#include "core/TavoStringOutput.hpp"
#include "input/TavoInputManager.hpp"
#include "knowledge/TavoFormulaCheck.hpp"
#include "numbers/TavoMathOperation.hpp"
#include "platform/Log.hpp"
#include "solver/TavoArbitraryTriangle.hpp"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>

#include <map>
#include <string>
#include <vector>

namespace {

using Typed = std::map<std::string, std::string>;

// Every key of fieldKeys() is set to nullopt first, so the request names the untyped fields too;
// the typed texts then replace their own entries.
tavo::InputFields fields(const Typed& typed) {
    tavo::InputFields result;
    for (const std::string& key : tavo::TavoArbitraryTriangle::fieldKeys()) {
        result[key] = std::nullopt;
    }
    for (const auto& [key, text] : typed) {
        result[key] = text;
    }
    return result;
}

// The request and the calculation are built before the loop and stay out of the time. Each capture
// below brings its own set of typed fields.
void runCalculation(benchmark::State& state, const Typed& typed) {
    tavo::Log::shared().setEnabled(false);
    const tavo::InputFields request = fields(typed);
    const tavo::TavoCalculation calculation = tavo::triangleCalculation();
    for (auto _ : state) {
        benchmark::DoNotOptimize(calculation.runCalculation(request, 2, false));
        // Both objects are shared by the whole process. Putting them back after each round keeps
        // one round's state out of the next, and the time this takes is counted.
        tavo::TavoStringOutput::shared().reset();
        tavo::TavoMathOperation::shared().withFraction = false;
    }
}

// By the law of cosines cos(gamma) = (25 + 64 - 49) / 80 = 0.5, so gamma is 60 degrees. Several
// sets below describe this same triangle through other values.
BENCHMARK_CAPTURE(runCalculation, three_sides, Typed{{"a", "5"}, {"b", "8"}, {"c", "7"}});
BENCHMARK_CAPTURE(runCalculation, two_sides_included_angle,
                  Typed{{"a", "5"}, {"b", "8"}, {"gamma", "60"}});
BENCHMARK_CAPTURE(runCalculation, two_angles_side,
                  Typed{{"alpha", "38.2"}, {"beta", "81.8"}, {"c", "7"}});
BENCHMARK_CAPTURE(runCalculation, two_sides_other_angle,
                  Typed{{"a", "7"}, {"b", "8"}, {"alpha", "60"}});
// Two triangles fit: the derivation runs twice.
BENCHMARK_CAPTURE(runCalculation, two_triangles, Typed{{"a", "5"}, {"b", "7"}, {"alpha", "40"}});
// The heights of the triangle 5, 8, 7 with area 17.3205: 2 * 17.3205 / 5 = 6.9282, and likewise
// over 8 and 7.
BENCHMARK_CAPTURE(runCalculation, three_heights,
                  Typed{{"h_a", "6.9282"}, {"h_b", "4.33013"}, {"h_c", "4.94872"}});
// Again 5, 8, 7: the area and the angle give a * b = 2 * 17.3205 / sin(60) = 40, and with the
// perimeter a + b = 13, which leaves c = 7.
BENCHMARK_CAPTURE(runCalculation, perimeter_area_angle,
                  Typed{{"U", "20"}, {"A", "17.3205"}, {"gamma", "60"}});
BENCHMARK_CAPTURE(runCalculation, all_eleven,
                  Typed{{"a", "5"},
                        {"b", "8"},
                        {"c", "7"},
                        {"alpha", "38.2132"},
                        {"beta", "81.7868"},
                        {"gamma", "60"},
                        {"h_a", "6.9282"},
                        {"h_b", "4.33013"},
                        {"h_c", "4.94872"},
                        {"U", "20"},
                        {"A", "17.3205"}});

// The pieces of the three-sides calculation.

tavo::InputRequest threeSidesRequest() {
    tavo::InputRequest request;
    // The lists line up by position: the first text, 5, goes with the first tag and with "a = %0".
    // An entry added to one list needs its partners in the other two.
    request.texts = {"5", "8", "7"};
    request.tags = {12, 14, 16};
    request.inputFormat = {"a = %0", "b = %0", "c = %0"};
    request.subcategory = "Geometry";
    request.topic = "Arbitrary Triangle";
    return request;
}

tavo::ValuesMap threeSides() {
    tavo::ValuesMap values;
    for (const auto& [key, value] : std::map<std::string, double>{{"a", 5}, {"b", 8}, {"c", 7}}) {
        // Each value gets a digit of its own, so no two keys and no two calls of this function
        // share one.
        auto digit = std::make_shared<tavo::Digit>();
        digit->z = value;
        values[key] = digit;
    }
    return values;
}

void parseInputs(benchmark::State& state) {
    tavo::Log::shared().setEnabled(false);
    const tavo::InputRequest request = threeSidesRequest();
    for (auto _ : state) {
        // A new parser each round keeps earlier rounds out of the result; its construction is part
        // of the time.
        tavo::TavoInputManager parser;
        benchmark::DoNotOptimize(parser.processInputs(request));
        tavo::TavoStringOutput::shared().reset();
    }
}
BENCHMARK(parseInputs);

void deriveValues(benchmark::State& state) {
    tavo::Log::shared().setEnabled(false);
    // The eleven keys of the triangle without the three given sides.
    const std::vector<std::string> searched{"alpha", "beta", "gamma", "h_a",
                                            "h_b",   "h_c",  "U",     "A"};
    for (auto _ : state) {
        // The derivation writes into this map, so it has to start from the bare sides every round;
        // otherwise later rounds would find the results already there.
        tavo::ValuesMap values = threeSides();
        tavo::TavoArbitraryTriangle solver;
        benchmark::DoNotOptimize(solver.deriveValues(values, {"a", "b", "c"}, searched, 2, false,
                                                     tavo::TavoArbitraryTriangle::boundsTable()));
        tavo::TavoStringOutput::shared().reset();
    }
}
BENCHMARK(deriveValues);

void contradictionCheckOfInputs(benchmark::State& state) {
    tavo::Log::shared().setEnabled(false);
    // Nothing is derived beforehand: the map holds only a, b and c. The check leaves it unchanged,
    // so one map serves all rounds.
    const tavo::ValuesMap values = threeSides();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tavo::TavoFormulaCheck::firstContradiction(
            values, 2, "Geometry", "Arbitrary Triangle", 0.1));
    }
}
BENCHMARK(contradictionCheckOfInputs);

void contradictionCheckOfResults(benchmark::State& state) {
    tavo::Log::shared().setEnabled(false);
    tavo::ValuesMap values = threeSides();
    tavo::TavoArbitraryTriangle solver;
    // Run once, outside the timed loop, to fill the map in place; the return value is not needed.
    // The check below takes the same arguments as the one on the inputs, so the two times differ
    // through the values in the map.
    solver.deriveValues(values, {"a", "b", "c"},
                        {"alpha", "beta", "gamma", "h_a", "h_b", "h_c", "U", "A"}, 2, false,
                        tavo::TavoArbitraryTriangle::boundsTable());
    tavo::TavoStringOutput::shared().reset();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tavo::TavoFormulaCheck::firstContradiction(
            values, 2, "Geometry", "Arbitrary Triangle", 0.1));
    }
}
BENCHMARK(contradictionCheckOfResults);

// muParser with the degree functions the formulas use.
double sinDegrees(double x) {
    // Degrees become radians first: 30 * pi / 180 = 0.5236, whose sine is 0.5.
    return std::sin(x * M_PI / 180);
}
double cosDegrees(double x) {
    return std::cos(x * M_PI / 180);
}
double arcsinDegrees(double x) {
    // An argument outside -1 to 1 gives NaN, which the conversion to degrees passes on.
    return std::asin(x) * 180 / M_PI;
}
double arccosDegrees(double x) {
    return std::acos(x) * 180 / M_PI;
}

// Parses and evaluates the formula from its text every time, as the evaluator does.
void muParserFormula(benchmark::State& state, const char* expression) {
    // DefineVar keeps a pointer to a writable double, and kValues is constant, hence the copy. The
    // map is declared before the parser and its nodes do not move, so the pointers hold as long as
    // the parser lives.
    std::map<std::string, double> variables(tavo::bench::kValues.begin(),
                                            tavo::bench::kValues.end());
    mu::Parser parser;
    for (auto& [name, value] : variables) {
        parser.DefineVar(name, &value);
    }
    // These names must match those in the plain texts of kFormulas; muParser throws on a function
    // it does not know.
    parser.DefineFun("sind", sinDegrees);
    parser.DefineFun("cosd", cosDegrees);
    parser.DefineFun("arcsind", arcsinDegrees);
    parser.DefineFun("arccosd", arccosDegrees);
    for (auto _ : state) {
        // Setting the expression discards the bytecode of the previous round. Without this line
        // Eval would parse once and afterwards time only the bytecode.
        parser.SetExpr(expression);
        benchmark::DoNotOptimize(parser.Eval());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // These join the benchmarks registered by the macros above, and must be added before the run
    // starts.
    for (const tavo::bench::Formula& formula : tavo::bench::kFormulas) {
        benchmark::RegisterBenchmark((std::string("muparser/") + formula.name).c_str(),
                                     muParserFormula, formula.plain);
    }
    benchmark::Initialize(&argc, argv);
    // Initialize takes out the options it knows; whatever is left over ends the program with an
    // error.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
