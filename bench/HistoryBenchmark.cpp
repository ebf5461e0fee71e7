// Cost of writing the history through to the settings file: every change rewrites the whole
// list as one committed transaction.
#include "history/CalcManager.hpp"
#include "platform/SqliteSettingsStore.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

std::filesystem::path benchFolder() {
    // The process id keeps two runs at the same time apart, while every call within one process
    // gives the same path, so the clean-up finds the folder.
    return std::filesystem::temp_directory_path() /
           ("tavo-history-bench-" + std::to_string(::getpid()));
}

tavo::Calculation entry(std::size_t index) {
    tavo::Calculation calculation;
    // The index goes into both the text and the value of a, so entries with different indexes
    // differ and filling the list meets no duplicates.
    calculation._latexString = "a = " + std::to_string(index) + ", b = 8, c = 7";
    calculation.inputParameters = {{"a", std::to_string(index)}, {"b", "8"}, {"c", "7"}};
    calculation.setupParameter = {{"appKey", "AT"}};
    return calculation;
}

// Solving an entry of the history again: it moves to the top (two writes).
void BM_AddDuplicateCalculation(benchmark::State& state) {
    // The library may call this function several times to settle the iteration count; each call
    // must start from an empty history.
    std::filesystem::remove_all(benchFolder());
    auto store = tavo::SqliteSettingsStore::open(benchFolder() / "settings.sqlite");
    tavo::CalcManager manager(*store);
    auto length = static_cast<std::size_t>(state.range(0));
    for (std::size_t index = 0; index < length; ++index) {
        manager.addCalculation(entry(index), true);
    }
    for (auto _ : state) {
        // The last entry moves to the top, so the next round finds another one at the end and the
        // length stays the same: with 10 entries the first comes round again after ten rounds.
        manager.addCalculation(manager.calculations().back(), true);
    }
    std::filesystem::remove_all(benchFolder());
}
BENCHMARK(BM_AddDuplicateCalculation)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// Loading the history at start-up.
void BM_LoadCalculations(benchmark::State& state) {
    std::filesystem::remove_all(benchFolder());
    auto store = tavo::SqliteSettingsStore::open(benchFolder() / "settings.sqlite");
    {
        // The filling manager is gone before the timing starts, so the loop gets its entries from
        // the store alone.
        tavo::CalcManager manager(*store);
        for (std::size_t index = 0; index < static_cast<std::size_t>(state.range(0)); ++index) {
            manager.addCalculation(entry(index), false);
        }
    }
    for (auto _ : state) {
        tavo::CalcManager manager(*store);
        benchmark::DoNotOptimize(manager.calculations().data());
    }
    // The store is still open here; POSIX allows its files to be unlinked all the same.
    std::filesystem::remove_all(benchFolder());
}
BENCHMARK(BM_LoadCalculations)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
