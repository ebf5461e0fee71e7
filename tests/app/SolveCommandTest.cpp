/*
 * Runs the solve command in-process through runSolve and checks the exit code, the text for stdout
 * and the text for stderr that it gives back. The options helper builds the input from KEY=TEXT
 * words, and tests set further fields on the result. Whole outputs are compared with golden files,
 * other messages and drawings in place. The expected codes are 0 for a solved triangle, 1 for
 * values that give none or a drawing that cannot be written, and 2 for wrong usage.
 */
#include "app/SolveCommand.hpp"

#include "platform/ResourceBundle.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tavo {
namespace {

// Golden files pin the command's output; TAVO_UPDATE_GOLDEN=1 rewrites them after a deliberate
// change.
void expectGolden(const std::string& name, const std::string& actual) {
    const std::filesystem::path path = std::filesystem::path(TAVO_GOLDEN_DIR) / name;
    // In update mode the file is written and then still read back and compared, so a write that
    // failed shows up as a missing or differing file.
    if (std::getenv("TAVO_UPDATE_GOLDEN") != nullptr) {
        // The temporary stream is closed at the end of this statement, so the text is written out
        // before readFile opens the file.
        std::ofstream(path, std::ios::binary) << actual;
    }
    const auto expected = readFile(path);
    // A failed ASSERT leaves this helper but not the test that called it, so the remaining golden
    // cases still run.
    ASSERT_TRUE(expected.has_value()) << "missing golden file " << path;
    EXPECT_EQ(actual, *expected) << "output differs from " << path;
}

SolveOptions options(std::vector<std::string> assignments, std::string format = "text") {
    SolveOptions solveOptions;
    solveOptions.assignments = std::move(assignments);
    solveOptions.format = std::move(format);
    return solveOptions;
}

TEST(SolveCommand, GoldenOutputs) {
    struct Case {
        const char* golden;
        SolveOptions options;
        int exitCode;
    };
    // Sides 3/4 and 1 with a right angle between them give c = √(9/16 + 1) = 5/4, a result that
    // needs no rounding.
    SolveOptions exact = options({"a=3/4", "b=1", "gamma=90"}, "markdown");
    exact.exact = true;
    // With 30° and 60° the third angle is 90°, so for c=2 side a is 1 and b is √3, or 1.732 at
    // three places.
    SolveOptions centimetres = options({"alpha=30", "beta=60", "c=2"});
    centimetres.places = 3;
    centimetres.unit = "cm";
    // From a=5, b=7, alpha=40 follows sin β = 7·sin 40°/5 ≈ 0.90, so β is about 64° or 116°. Both
    // leave room for a third angle: two triangles, code 0. With alpha=60 the sine would be 1.21,
    // so there is none. Sides 3, 4 and 7 lie flat, as 3 + 4 = 7, and are refused with code 1.
    const std::vector<Case> cases{
        {"solve_sides.txt", options({"a=5", "b=8", "c=7"}), 0},
        {"solve_sides.json", options({"a=5", "b=8", "c=7"}, "json"), 0},
        {"solve_exact.md", exact, 0},
        {"solve_angles_cm.txt", centimetres, 0},
        {"solve_side_sum.json", options({"a=3", "b=4", "c=7"}, "json"), 1},
        {"solve_two_triangles.txt", options({"a=5", "b=7", "alpha=40"}), 0},
        {"solve_two_triangles.md", options({"a=5", "b=7", "alpha=40"}, "markdown"), 0},
        {"solve_two_triangles.json", options({"a=5", "b=7", "alpha=40"}, "json"), 0},
        {"solve_no_triangle.txt", options({"a=5", "b=7", "alpha=60"}), 1},
        {"solve_no_triangle.md", options({"a=5", "b=7", "alpha=60"}, "markdown"), 1},
        {"solve_no_triangle.json", options({"a=5", "b=7", "alpha=60"}, "json"), 1},
    };
    for (const auto& c : cases) {
        const CommandOutput output = runSolve(c.options);
        EXPECT_EQ(output.exitCode, c.exitCode) << c.golden << ": " << output.err;
        expectGolden(c.golden, output.out);
    }
}

TEST(SolveCommand, RefusedInputGoesToStderrWithTheRowsToFix) {
    const CommandOutput output = runSolve(options({"a=3", "b=4", "c=7"}));
    EXPECT_EQ(output.exitCode, 1);
    EXPECT_TRUE(output.out.empty());
    EXPECT_NE(output.err.find("Check: a, b"), std::string::npos) << output.err;

    // In JSON the refusal goes to stdout, so a caller can parse the answer there. Field a is named
    // for "2,5", while b=4 is not.
    const CommandOutput parsed = runSolve(options({"a=2,5", "b=4"}, "json"));
    const auto json = nlohmann::json::parse(parsed.out);
    EXPECT_EQ(json["errorKey"], "inputParameterError");
    EXPECT_EQ(json["errorFields"], nlohmann::json::array({"a"}));
    EXPECT_EQ(json["errorTags"], nlohmann::json::array({12}));
    EXPECT_FALSE(json["message"].get<std::string>().empty());
}

TEST(SolveCommand, NoTriangleSaysWhyOnStderr) {
    const CommandOutput output = runSolve(options({"a=5", "b=7", "alpha=60"}));
    EXPECT_EQ(output.exitCode, 1);
    // 7·sin 60°/5 = 7·0.866/5 ≈ 1.212, shown as 1.21. The whole text is compared, down to the last
    // line break.
    EXPECT_EQ(output.err,
              "No triangle has these values: the step “Angle beta” needs an angle whose sine is "
              "(b· sin(α))/a ≈ 1.21, but a sine lies between −1 and 1.\nCheck: a, alpha, b\n");
}

TEST(SolveCommand, SecondTriangleDrawnBesideTheFirst) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("tavo-svg-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(folder);
    SolveOptions two = options({"a=5", "b=7", "alpha=40"});
    two.svgPath = (folder / "t.svg").string();
    const CommandOutput output = runSolve(two);
    EXPECT_EQ(output.exitCode, 0) << output.err;
    const auto first = readFile(folder / "t.svg");
    const auto second = readFile(folder / "t-2.svg");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->find("<svg"), std::string::npos);
    EXPECT_NE(*first, *second);
    std::filesystem::remove_all(folder);
}

TEST(SolveCommand, UsageErrors) {
    SolveOptions both = options({"a=1"});
    both.places = 2;
    both.exact = true;
    SolveOptions badUnit = options({"a=1"});
    badUnit.unit = "parsec";
    SolveOptions badLanguage = options({"a=1"});
    badLanguage.language = "../x";
    const auto withPlaces = [](int places) {
        // A complete triangle, so that the number of places is the one thing left to refuse; -1
        // and 16 lie just outside the range.
        SolveOptions placed = options({"a=5", "b=8", "c=7"});
        placed.places = places;
        return placed;
    };
    const std::vector<std::pair<SolveOptions, std::string>> cases{
        {options({"a3"}), "expected KEY=TEXT"},
        {options({"q=3"}), "unknown key \"q\""},
        {options({"a=3", "a=4"}), "given twice"},
        {both, "exclude each other"},
        {badUnit, "unknown unit \"parsec\""},
        {badLanguage, "no texts for the language"},
        {options({"a=1"}, "yaml"), "--format"},
        {withPlaces(-1), "--places takes 0 to 15, got -1"},
        {withPlaces(16), "--places takes 0 to 15, got 16"},
        {withPlaces(400), "--places takes 0 to 15, got 400"},
    };
    for (const auto& [solveOptions, message] : cases) {
        const CommandOutput output = runSolve(solveOptions);
        EXPECT_EQ(output.exitCode, 2) << message;
        EXPECT_NE(output.err.find(message), std::string::npos) << output.err;
    }
}

// The triangle 5, 8, 7 has 60° between a and b, so its area is ½·5·8·sin 60° = 10·√3 ≈ 17.3205.
// With no places, 17 is left behind an ≈ sign.
TEST(SolveCommand, PlacesFromNoneToFifteen) {
    struct Case {
        int places;
        const char* area;  // the end of the area's step
    };
    // Beyond 12 places the evaluator's intermediate results set the digits.
    for (const auto& [places, area] :
         {Case{0, "\\approx 17 \\text{m}^{2}"}, Case{15, " = 17.320508075688 \\text{m}^{2}"}}) {
        SolveOptions placed = options({"a=5", "b=8", "c=7"}, "json");
        placed.places = places;
        const CommandOutput output = runSolve(placed);
        ASSERT_EQ(output.exitCode, 0) << places << ": " << output.err;
        const auto json = nlohmann::json::parse(output.out);
        std::string areaStep;
        for (const auto& step : json["solutionSteps"]) {
            if (step["title"] == "Area") {
                areaStep = step["latexString"];
            }
        }
        // Without an "Area" step the string stays empty and this check fails, so a renamed title
        // cannot pass unnoticed.
        EXPECT_TRUE(areaStep.ends_with(area)) << places << ": " << areaStep;
    }
}

TEST(SolveCommand, WritesTheDrawing) {
    const std::string path = ::testing::TempDir() + "tavo_triangle.svg";
    SolveOptions withDrawing = options({"a=5", "b=8", "c=7"});
    withDrawing.svgPath = path;
    EXPECT_EQ(runSolve(withDrawing).exitCode, 0);
    const auto svg = readFile(path);
    ASSERT_TRUE(svg.has_value());
    EXPECT_NE(svg->find(">a = 5.0</text>"), std::string::npos);
    std::remove(path.c_str());

    withDrawing.svgPath = "/nonexistent-folder/x.svg";
    const CommandOutput failed = runSolve(withDrawing);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("Could not write"), std::string::npos);
}

}  // namespace
}  // namespace tavo
