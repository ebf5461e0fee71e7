/*
 * Tests the eval command at two levels: runEval with options filled in directly, and the command
 * line as CLI11 parses it. Both compare the printed text and the exit code, where 0 means a
 * result, 1 an expression that gave none and 2 malformed input.
 */
#include "app/EvalCommand.hpp"
#include "app/TavoProgram.hpp"

#include <CLI/CLI.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tavo {
namespace {

EvalOptions evalOptions(std::string latex, std::vector<std::string> assignments = {}) {
    EvalOptions options;
    options.latex = std::move(latex);
    options.assignments = std::move(assignments);
    return options;
}

TEST(EvalCommand, PrintsTheShortestTextOrExplainsWhy) {
    // Only b has a value, and 16 is 4 squared: x stands for the given key b. A case further down
    // lists c before b and expects 1 + 1 = 2, so the first key listed is the one used.
    EvalOptions relation = evalOptions("y=x^{2}", {"b=4"});
    relation.type = "Relation";
    relation.given = {"b", "c"};
    EvalOptions none = evalOptions("a+1", {"a=2"});
    none.type = "none";
    struct Case {
        const char* name;
        EvalOptions options;
        std::string out;
        int exitCode;
    };
    // NaN and the largest double that stands for 1/0 count as results with exit code 0. A missing
    // value ends with 1, a malformed or repeated assignment with 2.
    const std::vector<Case> cases{
        {"equation", evalOptions("c=\\sqrt{a^{2}+b^{2}}", {"a=3", "b=4"}), "5\n", 0},
        {"twelve places", evalOptions("\\frac{1}{3}"), "0.333333333333\n", 0},
        {"all digits", evalOptions("0.1234567890123456"), "0.1234567890123456\n", 0},
        {"NaN", evalOptions("\\sqrt{-4}"), "NaN\n", 0},
        {"carried infinity", evalOptions("\\frac{1}{0}"), "1.7976931348623157e+308\n", 0},
        {"negative value", evalOptions("a-b", {"a=1", "b=3.5"}), "-2.5\n", 0},
        {"relation", relation, "16\n", 0},
        {"no substitution", none, "", 1},
        {"missing value", evalOptions("a+b", {"a=1"}), "", 1},
        {"empty text", evalOptions(""), "", 1},
        {"not KEY=NUMBER", evalOptions("a", {"a"}), "", 2},
        {"bad number", evalOptions("a", {"a=1,5"}), "", 2},
        {"bad key", evalOptions("a", {"a b=1"}), "", 2},
        {"key twice", evalOptions("a", {"a=1", "a=2"}), "", 2},
    };
    for (const auto& [name, options, out, exitCode] : cases) {
        const CommandOutput output = runEval(options);
        EXPECT_EQ(output.out, out) << name;
        EXPECT_EQ(output.exitCode, exitCode) << name;
        // The error text must be empty exactly when the exit code is 0, so each failure has to
        // give a reason.
        EXPECT_EQ(output.err.empty(), exitCode == 0) << name << ": " << output.err;
    }
}

TEST(EvalCommand, VerbosePrintsEveryCycleBeforeTheResult) {
    EvalOptions options = evalOptions("c=a\\cdot(b+1)", {"a=2", "b=3"});
    options.verbose = true;
    const CommandOutput output = runEval(options);
    // The 8 appears twice, once as the last cycle and once as the result. The "c=" in front is not
    // printed.
    EXPECT_EQ(output.out, "2*(3+1)\n2*(4)\n2*4\n8\n8\n");
}

TEST(EvalCommand, ParsesItsCommandLine) {
    struct Case {
        std::vector<std::string> args;  // after "eval"
        std::string out;
        int exitCode;
    };
    // The word "--" ends the options, so "-3^{2}" is read as the expression; the power binds
    // before the sign, which gives -9.
    const std::vector<Case> cases{
        {{"x+1", "b=2", "--type", "Relation", "--given", "b,c"}, "3\n", 0},
        // --given takes one word: the values may follow it.
        {{"x+1", "--type", "Relation", "--given", "b", "b=4"}, "5\n", 0},
        {{"x+1", "--given", "c,b", "b=4", "c=1", "--type", "Relation"}, "2\n", 0},
        {{"--", "-3^{2}"}, "-9\n", 0},
        {{"1+1", "--type", "Formula"}, "", 2},
        {{}, "", 2},
    };
    for (const auto& [args, out, exitCode] : cases) {
        // A new parser for each case, so no option carries over from the one before.
        CLI::App app;
        int commandExit = 0;
        addEvalCommand(app, commandExit);
        std::vector<std::string> argv{"eval"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::reverse(argv.begin(), argv.end());  // CLI11 takes the arguments last to first
        testing::internal::CaptureStdout();
        int status = 0;
        // The parse error is caught here so that the loop goes on and the capture begun above is
        // always ended below.
        try {
            app.parse(argv);
            status = commandExit;
        } catch (const CLI::ParseError&) {
            status = 2;
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), out) << args.size();
        EXPECT_EQ(status, exitCode) << args.size();
    }
}

}  // namespace
}  // namespace tavo
