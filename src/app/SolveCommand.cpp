#include "app/SolveCommand.hpp"

#include "charts/ChartJson.hpp"
#include "charts/ChartSvg.hpp"
#include "core/FieldTags.hpp"
#include "core/LocalizedString.hpp"
#include "core/PlainLatex.hpp"
#include "core/TavoStringOutput.hpp"
#include "input/ErrorManager.hpp"
#include "knowledge/TavoFormula.hpp"
#include "knowledge/TavoFormulaUnit.hpp"
#include "numbers/TavoMathOperation.hpp"
#include "platform/HeapPrefault.hpp"
#include "platform/ResourceBundle.hpp"
#include "solver/TavoArbitraryTriangle.hpp"
#include "solver/TriangleDifference.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <memory>

namespace tavo {
namespace {

// Runs a solver that outlives the request, so that its values can be read afterwards.
class KeptSolver : public FigureSolver {
  public:
    explicit KeptSolver(std::shared_ptr<TavoArbitraryTriangle> solver)
        : solver_(std::move(solver)) {}
    CalculationResult solve(const InputFields& fields, int decimalPlaces,
                            bool withFraction) override {
        return solver_->solve(fields, decimalPlaces, withFraction);
    }

  private:
    std::shared_ptr<TavoArbitraryTriangle> solver_;
};

std::string joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string text;
    for (const std::string& item : items) {
        if (!text.empty()) {
            text += separator;
        }
        text += item;
    }
    return text;
}

constexpr int kMostPlaces = 15;

// About what a solve of one or two triangles adds to the heap once its assignments are read: the
// texts, units and symbols, the compiled forms of the formulas the check evaluates (18 KB), and
// the solve's values and texts. Mapped at once, these pages spare a short process a page fault
// each.
constexpr size_t kSolveHeap = 80 * 1024;

CommandOutput usage(std::string message) {
    return {"", "tavo solve: " + message + "\n", 2};
}

// The typed fields, every key of the triangle present; absent when not given.
std::optional<InputFields> readAssignments(const std::vector<std::string>& assignments,
                                           std::string& error) {
    const auto& keys = TavoArbitraryTriangle::fieldKeys();
    InputFields fields;
    for (const std::string& key : keys) {
        fields[key] = std::nullopt;
    }
    for (const std::string& assignment : assignments) {
        const size_t equals = assignment.find('=');
        if (equals == std::string::npos) {
            error = fmt::format("expected KEY=TEXT, got \"{}\"", assignment);
            return std::nullopt;
        }
        const std::string key = assignment.substr(0, equals);
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            error = fmt::format("unknown key \"{}\"; the keys are {}", key, joined(keys, ", "));
            return std::nullopt;
        }
        if (fields[key]) {
            error = fmt::format("\"{}\" is given twice", key);
            return std::nullopt;
        }
        fields[key] = assignment.substr(equals + 1);
    }
    return fields;
}

// Each line of a step's text that holds more than spaces, without its leading spaces, indented.
void appendStepLines(std::string& out, const SolutionStep& step, std::string& converted) {
    std::string_view text = step.text;
    if (step.kind != SolutionStep::Kind::message) {
        converted.clear();
        appendPlainStepText(converted, step.text);
        text = converted;
    }
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        if (const size_t first = line.find_first_not_of(' '); first != std::string_view::npos) {
            out.append("  ").append(line.substr(first)).append("\n");
        }
        start = end + 1;
    }
}

std::string textReport(const SolutionSteps& steps) {
    std::string out;
    std::string converted;
    for (const SolutionStep& step : steps) {
        if (!step.title.empty()) {
            if (!out.empty()) {
                out += '\n';
            }
            out.append(step.title).append("\n");
        }
        appendStepLines(out, step, converted);
    }
    return out;
}

std::string markdownReport(const SolutionSteps& steps) {
    std::string out;
    for (const SolutionStep& step : steps) {
        if (!step.title.empty()) {
            out += (out.empty() ? "" : "\n") + std::string("**") + step.title + "**\n\n";
        }
        if (step.kind == SolutionStep::Kind::message) {
            out += step.text + "\n";
            continue;
        }
        // One inline formula per line: inline math has no line breaks.
        std::string latex = TavoStringOutput::normalizeLatex(step.text);
        size_t start = 0;
        while (start <= latex.size()) {
            size_t end = latex.find("\\\\", start);
            end = end == std::string::npos ? latex.size() : end;
            std::string line = latex.substr(start, end - start);
            std::erase(line, '\n');
            const auto first = line.find_first_not_of(' ');
            if (first != std::string::npos) {
                out += "$" + line.substr(first) + "$  \n";
            }
            start = end + 2;
        }
    }
    return out;
}

std::vector<std::string> keysOfTags(const std::vector<int>& tags) {
    std::vector<std::string> keys;
    const auto tagOfKey = fieldTags(TavoArbitraryTriangle::fieldKeys());
    for (int tag : tags) {
        for (const auto& [key, keyTag] : tagOfKey) {
            if (keyTag == tag) {
                keys.push_back(key);
            }
        }
    }
    return keys;
}

// "t.svg" for the first drawing, "t-2.svg" beside it for the second, and so on.
std::string drawingPath(const std::string& path, size_t index) {
    if (index == 0) {
        return path;
    }
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string suffix = "-" + std::to_string(index + 1);
    return hasExtension ? path.substr(0, dot) + suffix + path.substr(dot) : path + suffix;
}

std::vector<std::vector<ChartGroup>> drawingsOf(const std::vector<SolvedFigure>& figures) {
    std::vector<std::vector<ChartGroup>> drawings;
    for (const SolvedFigure& figure : figures) {
        drawings.push_back(figure.chartSteps);
    }
    return drawings;
}

void writeDrawings(const std::vector<std::vector<ChartGroup>>& drawings, const std::string& path,
                   CommandOutput& output) {
    for (size_t index = 0; index < drawings.size(); ++index) {
        if (drawings[index].empty()) {
            output.err += "No drawing: the triangle's sides and angle alpha were not all found.\n";
            continue;
        }
        const std::string file = drawingPath(path, index);
        std::ofstream stream(file, std::ios::binary | std::ios::trunc);
        stream << renderChartSvg(drawings[index].front());
        if (!stream) {
            output.err += fmt::format("Could not write the drawing to {}\n", file);
            output.exitCode = 1;
        }
    }
}

// The steps of every figure; where more than one fits, a first line says how they differ and
// each figure gets a heading.
std::string figuresReport(const CalculationResult& result, bool markdown, int places, bool exact) {
    const auto report = [markdown](const SolutionSteps& steps) {
        return markdown ? markdownReport(steps) : textReport(steps);
    };
    const std::vector<SolvedFigure>& figures = result.figures;
    if (figures.size() < 2) {
        return report(*result.solutionSteps);
    }
    std::string out;
    if (const std::string headline = twoTrianglesHeadline(figures, places, exact);
        !headline.empty()) {
        out += headline + "\n";
    }
    for (size_t index = 0; index < figures.size(); ++index) {
        const std::string heading = triangleHeading(index, figures.size());
        out += "\n" + (markdown ? "## " + heading + "\n\n" : heading + "\n\n") +
               report(figures[index].solutionSteps);
    }
    return out;
}

CommandOutput failureOutput(const CalculationResult& result, const SolveOptions& options) {
    const std::string& errorKey = *result.errorKey;
    const std::vector<int> tags = result.errorTags.value_or(std::vector<int>{});
    const std::vector<std::string> fields = keysOfTags(tags);
    const std::string message = ErrorManager::message(errorKey);
    if (options.format == "json") {
        nlohmann::json object{{"errorKey", errorKey},
                              {"errorTags", tags},
                              {"errorFields", fields},
                              {"message", message}};
        // The derivation up to the step where no triangle could go on.
        if (result.solutionSteps) {
            object["solutionSteps"] = toJson(*result.solutionSteps);
        }
        return {object.dump(2) + "\n", "", 1};
    }
    std::string err = message + "\n";
    if (!fields.empty()) {
        err += "Check: " + joined(fields, ", ") + "\n";
    }
    std::string out;
    if (result.solutionSteps) {
        out = options.format == "markdown" ? markdownReport(*result.solutionSteps)
                                           : textReport(*result.solutionSteps);
    }
    return {out, err, 1};
}

}  // namespace

CommandOutput runSolve(const SolveOptions& options) {
    // A double carries about 15 significant decimal digits; more places would mean nothing, and
    // 10^places must stay a number for the rounding.
    if (options.places && (*options.places < 0 || *options.places > kMostPlaces)) {
        return usage(fmt::format("--places takes 0 to {}, got {}", kMostPlaces, *options.places));
    }
    if (options.places && options.exact) {
        return usage("--places and --exact exclude each other");
    }
    if (options.format != "text" && options.format != "markdown" && options.format != "json") {
        return usage("--format is text, markdown or json");
    }
    std::string error;
    const auto fields = readAssignments(options.assignments, error);
    if (!fields) {
        return usage(error);
    }
    prefaultHeap(kSolveHeap);
    // The caches of the formulas built into the program, which the check writes.
    for (const FormulaFileSnapshot& snapshot : TavoFormula::shared().snapshots()) {
        prefaultWritable(snapshot.builtCaches.data(), snapshot.builtCaches.size_bytes());
    }
    const std::string language = options.language.empty() ? "en" : options.language;
    if (!ResourceBundle::shared().path(language, "json", "strings")) {
        return usage(fmt::format("no texts for the language \"{}\"", language));
    }
    Localization::shared().setLanguage(language);
    TavoFormulaUnit& units = TavoFormulaUnit::shared();
    if (!options.unit.empty()) {
        std::vector<std::string> known;
        for (const Unit& unit : units.units) {
            known.push_back(unit.key);
        }
        if (std::find(known.begin(), known.end(), options.unit) == known.end()) {
            return usage(fmt::format("unknown unit \"{}\"; the units are {}", options.unit,
                                     joined(known, ", ")));
        }
        units.selectUnit(options.unit);
    } else {
        units.targetUnit.reset();
    }

    auto solver = std::make_shared<TavoArbitraryTriangle>();
    const TavoCalculation calculation([solver] { return std::make_unique<KeptSolver>(solver); });
    const int places = options.exact ? 0 : options.places.value_or(2);
    const CalculationResult result = calculation.runCalculation(*fields, places, options.exact);
    // Leave the shared state as the app's calculate action does after a calculation.
    TavoStringOutput::shared().reset();
    TavoMathOperation::shared().withFraction = false;

    if (result.failed()) {
        return failureOutput(result, options);
    }
    CommandOutput output;
    const std::vector<SolvedFigure>& figures = result.figures;
    if (options.format == "json") {
        nlohmann::json values = nlohmann::json::object();
        for (const auto& [key, digit] : solver->solvedValues) {
            if (digit && digit->value()) {
                values[key] = *digit->value();
            }
        }
        nlohmann::json triangles = nlohmann::json::array();
        for (const SolvedFigure& figure : figures) {
            triangles.push_back({{"values", figure.values},
                                 {"solutionSteps", toJson(figure.solutionSteps)},
                                 {"chartSteps", toJson(figure.chartSteps)}});
        }
        const nlohmann::json object{{"solutionSteps", toJson(*result.solutionSteps)},
                                    {"chartSteps", toJson(*result.chartSteps)},
                                    {"values", values},
                                    {"triangles", triangles}};
        output.out = object.dump(2) + "\n";
    } else {
        output.out = figuresReport(result, options.format == "markdown", places, options.exact);
    }
    if (!options.svgPath.empty()) {
        writeDrawings(figures.empty() ? std::vector<std::vector<ChartGroup>>{*result.chartSteps}
                                      : drawingsOf(figures),
                      options.svgPath, output);
    }
    return output;
}

}  // namespace tavo
