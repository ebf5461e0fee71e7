/*
 * Runs the serve command inside the test process with data folders it cannot use, and compares its
 * exit status and its complete stderr text. A table covers paths and settings files that are wrong
 * from the start; a separate block covers a write that fails for lack of room. All folders lie
 * under one temporary base, which is cleared before and after.
 */
#include "app/ServeCommand.hpp"
#include "platform/ServiceTestSupport.hpp"
#include "platform/SqliteSettingsStore.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace tavo {
namespace {

namespace fs = std::filesystem;

// `tavo serve` with a data folder it cannot use stops before it listens: exit status 1 and
// one line on stderr naming the folder and the reason.
TEST(ServeStart, UnusableDataFolderStopsTheStart) {
    const fs::path base =
        fs::temp_directory_path() / ("tavo-serve-start-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
    struct Case {
        std::string what;
        fs::path folder;
        std::function<void()> prepare;
        std::string reason;
    };
    // The order matters: the second case prepares nothing and needs the plain file that the first
    // one leaves behind.
    const std::vector<Case> cases = {
        {"a file", base / "plain-file", [&] { std::ofstream(base / "plain-file") << "x"; },
         "Not a directory"},
        {"below a file", base / "plain-file" / "tavo", [] {}, "Not a directory"},
        {"settings file is a folder", base / "settings-folder",
         [&] { fs::create_directories(base / "settings-folder" / SqliteSettingsStore::fileName); },
         "settings.sqlite: unable to open database file"},
        {"settings file is no database", base / "garbage",
         [&] {
             fs::create_directories(base / "garbage");
             // This file can be opened, unlike the folder in the case before; it is refused only
             // once SQLite reads it and finds no database header.
             std::ofstream(base / "garbage" / SqliteSettingsStore::fileName)
                 << std::string(4096, 'x');
         },
         "settings.sqlite: file is not a database"},
    };
    for (const auto& [what, folder, prepare, reason] : cases) {
        // Runs just before its own case, so each folder is set up only when its turn comes.
        prepare();
        ServeOptions options;
        options.dataDir = folder;
        // Should the check let the folder pass, the server must not start listening.
        options.port = 99999;
        ::testing::internal::CaptureStderr();
        const int status = runServe(options);
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1) << what;
        EXPECT_EQ(printed, "tavo serve: cannot keep the app's data in " + folder.string() + ": " +
                               reason + "\n")
            << what;
    }
    {
        // A disk that takes no more bytes.
        testing::ScopedFileSizeLimit full(1024);
        ServeOptions options;
        // Nothing is in the way of this folder; what fails is writing past the 1024 bytes, and the
        // reason is the system's text for EFBIG.
        options.dataDir = base / "full";
        // Above 65535, the highest port there is, for the same reason as in the loop.
        options.port = 99999;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(runServe(options), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "tavo serve: cannot keep the app's data in " + (base / "full").string() +
                      ": File too large\n");
    }
    fs::remove_all(base);
}

}  // namespace
}  // namespace tavo
