#include "CompilationCorpus.hpp"

#include "knowledge/TavoFormula.hpp"
#include "numbers/TavoMathOperation.hpp"
#include "core/TavoStringOutput.hpp"
#include "solver/TavoArbitraryTriangle.hpp"

#include <fmt/format.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace tavo {
namespace {

constexpr std::string_view kTriangleTopic = "Arbitrary Triangle";
constexpr std::array<const char*, 11> kTriangleKeys{"alpha", "beta", "gamma", "a", "b", "c",
                                                    "h_a",   "h_b",  "h_c",   "U", "A"};

struct Input {
    std::map<std::string, std::string> typed;
    int places = 2;
    bool exact = false;
};

CalculationResult solve(const Input& input) {
    InputFields fields;
    for (const char* key : kTriangleKeys) {
        fields[key] = std::nullopt;
    }
    for (const auto& [key, text] : input.typed) {
        fields[key] = text;
    }
    TavoArbitraryTriangle solver;
    CalculationResult result = solver.solve(fields, input.exact ? 0 : input.places, input.exact);
    // As the command line leaves the shared state after a calculation.
    TavoStringOutput::shared().reset();
    TavoMathOperation::shared().withFraction = false;
    return result;
}

// The triangle's inputs: the examples of the documentation first, so that the patterns of what
// is typed most take the first of a formula's few places for compilations; then every three of
// the eleven values of a few triangles, typed to six significant digits, the places they leave
// taken by what every other input meets.
void solveTriangles() {
    const std::array<Input, 7> examples{
        Input{{{"a", "5"}, {"b", "8"}, {"c", "7"}}},
        Input{{{"a", "3/4"}, {"b", "1"}, {"gamma", "90"}}, 0, true},
        Input{{{"alpha", "30"}, {"beta", "60"}, {"c", "2"}}, 3},
        Input{{{"a", "3"}, {"b", "4"}, {"c", "7"}}},
        Input{{{"a", "5"}, {"b", "7"}, {"alpha", "40"}}},
        Input{{{"a", "5"}, {"b", "7"}, {"alpha", "60"}}},
        Input{{{"a", "3"}, {"b", "4"}, {"c", "5"}}},
    };
    for (const Input& input : examples) {
        solve(input);
    }
    // Acute, obtuse, and two triangles from two sides and an angle.
    const std::array<Input, 3> triangles{
        Input{{{"a", "5"}, {"b", "8"}, {"c", "7"}}},
        Input{{{"a", "3"}, {"b", "5"}, {"c", "7"}}},
        Input{{{"a", "5"}, {"b", "7"}, {"alpha", "40"}}},
    };
    for (const Input& triangle : triangles) {
        for (const SolvedFigure& figure : solve(triangle).figures) {
            for (size_t i = 0; i < kTriangleKeys.size(); ++i) {
                for (size_t j = i + 1; j < kTriangleKeys.size(); ++j) {
                    for (size_t k = j + 1; k < kTriangleKeys.size(); ++k) {
                        Input input;
                        for (const size_t index : {i, j, k}) {
                            const auto value = figure.values.find(kTriangleKeys[index]);
                            if (value != figure.values.end()) {
                                input.typed[kTriangleKeys[index]] =
                                    fmt::format("{:.6g}", value->second);
                            }
                        }
                        solve(input);
                    }
                }
            }
        }
    }
}

}  // namespace

void compileAhead(std::vector<Formula>& formulas) {
    if (formulas.empty() || formulas.front().topic != kTriangleTopic) {
        return;
    }
    // The solver takes its formulas from the shared catalogue: they are lent to it for the run.
    for (Formula& formula : formulas) {
        formula.caches->compiled.compileOnFirstUse();
    }
    TavoFormula& catalogue = TavoFormula::shared();
    catalogue.formulas = std::move(formulas);
    catalogue.currentTopic = std::string(kTriangleTopic);
    solveTriangles();
    formulas = catalogue.formulas.takeOwned();
    catalogue.currentTopic.reset();
}

}  // namespace tavo
