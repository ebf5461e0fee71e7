// `tavo` registers only the command a line names, and runs a line of `solve` and KEY=TEXT words
// without the parser; every line must read as it does with all commands registered: the same
// output, messages, exit code and diagnostics switched on or not. (`serve` lines replace the
// process and are left to the program tests.)

#include "app/CommandLine.hpp"
#include "app/TavoProgram.hpp"
#include "platform/Log.hpp"

#include <gtest/gtest.h>
#include <CLI/CLI.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace tavo {
namespace {

struct Outcome {
    std::string out;
    std::string err;
    bool diagnostics = false;  // whether the line switched the diagnostic lines on
    int exitCode = 0;
};

std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words{"tavo"};
    std::istringstream stream(line);
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

// The line run as `tavo` runs it, or through the parser with every command registered.
Outcome runLine(std::vector<std::string> words, bool asTavo) {
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    const bool logging = Log::shared().enabled();
    Outcome result;
    // The lines themselves depend on what earlier runs left in the caches; they are not kept.
    Log::shared().setSink([](std::string_view) {});
    Log::shared().setEnabled(false);
    // Taken from the files: a plain solve writes to them directly, the parser through the
    // streams.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    if (asTavo) {
        result.exitCode = runTavo("9.9.9", argv);
    } else {
        int exitCode = 0;
        const auto app = tavoProgram("9.9.9", CommandChoice::all, exitCode);
        result.exitCode = parseAndRun(*app, static_cast<int>(argv.size()), argv.data(), exitCode);
    }
    result.out = testing::internal::GetCapturedStdout();
    result.err = testing::internal::GetCapturedStderr();
    result.diagnostics = Log::shared().enabled();
    Log::shared().setSink({});
    Log::shared().setEnabled(logging);
    return result;
}

TEST(TavoProgram, ANamedCommandAloneReadsTheLineAsAllCommands) {
    struct Case {
        const char* line;
        CommandChoice choice;
    };
    const std::vector<Case> cases{
        {"", CommandChoice::all},
        {"--help", CommandChoice::all},
        {"-h", CommandChoice::all},
        {"--version", CommandChoice::all},
        {"--verbose", CommandChoice::all},
        {"--help solve", CommandChoice::all},
        {"--version eval 1", CommandChoice::all},
        {"--verbose=1 solve a=5", CommandChoice::all},
        {"-- solve a=5", CommandChoice::all},
        {"bogus a=5", CommandChoice::all},
        {"Solve a=5", CommandChoice::all},
        {"solve a=5 eval", CommandChoice::all},
        {"eval 1 solve", CommandChoice::all},
        {"solve a=5 serve", CommandChoice::all},
        {"solve a=5 b=8 c=7", CommandChoice::solve},
        {"--verbose solve a=5 b=8 c=7", CommandChoice::solve},
        {"solve a=5 ++ b=8 c=7", CommandChoice::solve},
        {"solve a=5 b=8 c=7 --places 3", CommandChoice::solve},
        {"solve a=5 b=8 c=7 -- --places", CommandChoice::solve},
        {"solve a=5 b=8 alpha=30 --format markdown --places 3", CommandChoice::solve},
        {"solve", CommandChoice::solve},
        {"solve --help", CommandChoice::solve},
        {"solve a=5 -h", CommandChoice::solve},
        {"solve a=5 b=8 --version", CommandChoice::solve},
        {"solve --bogus a=5", CommandChoice::solve},
        {"solve a=5 b=8 c=7 --places", CommandChoice::solve},
        {"solve --places 3 --exact a=1", CommandChoice::solve},
        {"solve --format xml a=1", CommandChoice::solve},
        {"solve x", CommandChoice::solve},
        {"solve a=1 b=1 c=5", CommandChoice::solve},
        {"eval c=\\sqrt{a^{2}+b^{2}} a=3 b=4", CommandChoice::eval},
        {"--verbose eval 1+1", CommandChoice::eval},
        {"eval", CommandChoice::eval},
        {"eval --help", CommandChoice::eval},
        {"eval --type Foo 1", CommandChoice::eval},
        {"eval -- -1+2", CommandChoice::eval},
        {"eval a a=x", CommandChoice::eval},
        {"eval 1 2 3 --given", CommandChoice::eval},
    };
    for (const auto& [line, choice] : cases) {
        std::vector<std::string> words = wordsOf(line);
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        ASSERT_EQ(commandsNamedBy(argv), choice) << line;
        const Outcome all = runLine(words, false);
        const Outcome chosen = runLine(words, true);
        EXPECT_EQ(chosen.out, all.out) << line;
        EXPECT_EQ(chosen.err, all.err) << line;
        EXPECT_EQ(chosen.diagnostics, all.diagnostics) << line;
        EXPECT_EQ(chosen.exitCode, all.exitCode) << line;
    }
}

}  // namespace
}  // namespace tavo
