#include "app/EvalCommand.hpp"

#include "latex/TavoFormulaCalculation.hpp"
#include "numbers/DecimalFormat.hpp"
#include "platform/Log.hpp"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

namespace tavo {
namespace {

CommandOutput usage(std::string message) {
    return {"", "tavo eval: " + message + "\n", 2};
}

bool isKey(std::string_view key) {
    if (key.empty()) {
        return false;
    }
    for (const char c : key) {
        const bool word =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!word) {
            return false;
        }
    }
    return true;
}

std::optional<FormulaValues> readValues(const std::vector<std::string>& assignments,
                                        std::string& error) {
    FormulaValues values;
    for (const std::string& assignment : assignments) {
        const size_t equals = assignment.find('=');
        const std::string key = assignment.substr(0, equals);
        if (equals == std::string::npos || !isKey(key)) {
            error = fmt::format("\"{}\" is not KEY=NUMBER (keys are letters, digits and _)",
                                assignment);
            return std::nullopt;
        }
        const std::optional<double> value =
            parseDouble(std::string_view(assignment).substr(equals + 1));
        if (!value) {
            error = fmt::format("\"{}\" is not a number", assignment.substr(equals + 1));
            return std::nullopt;
        }
        if (!values.emplace(key, *value).second) {
            error = fmt::format("{} is given twice", key);
            return std::nullopt;
        }
    }
    return values;
}

// The shortest text that reads back to the same double.
std::string resultText(double x) {
    if (std::isnan(x)) {
        return "NaN";
    }
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x);
    return error == std::errc{} ? std::string(buffer.data(), end) : formatG(x);
}

}  // namespace

CommandOutput runEval(const EvalOptions& options) {
    if (options.type != "Equation" && options.type != "Relation" && options.type != "none") {
        return usage("--type is Equation, Relation or none");
    }
    std::string error;
    const auto values = readValues(options.assignments, error);
    if (!values) {
        return usage(error);
    }
    CommandOutput output;
    std::optional<double> result;
    {
        std::optional<ScopedLogCapture> capture;
        if (options.verbose) {
            capture.emplace();
        }
        result =
            TavoFormulaCalculation().evaluate(options.type, options.given, options.latex, *values);
        if (capture) {
            for (const std::string& line : capture->lines()) {
                output.out += line + "\n";
            }
        }
    }
    if (!result) {
        output.err = "No result: the text does not reduce to one number.\n";
        output.exitCode = 1;
        return output;
    }
    output.out += resultText(*result) + "\n";
    return output;
}

}  // namespace tavo
