#include "platform/ResourceBundle.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace tavo {
namespace {

TEST(ResourceBundle, FindsDataFilesAndRefusesPaths) {
    const ResourceBundle& bundle = ResourceBundle::shared();
    ASSERT_TRUE(bundle.dataDirectory().has_value());
    EXPECT_TRUE(bundle.path("en", "json", "strings").has_value());
    EXPECT_TRUE(bundle.read("en", "json", "strings").has_value());
    EXPECT_FALSE(bundle.path("missing", "json", "strings").has_value());
    EXPECT_FALSE(bundle.path("../strings/en", "json").has_value());
    EXPECT_FALSE(bundle.path("en", "json", "..").has_value());
    EXPECT_FALSE(bundle.path("strings", "").has_value()) << "a folder is no resource";
}

// Whole files come back byte for byte, whatever their size says: a file of the kernel reports
// none and still has content.
TEST(ResourceBundle, ReadsWholeFiles) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("tavo-read-" + std::to_string(::getpid()) + ".bin");
    std::string content(70'000, 'x');
    content[0] = '\0';
    content.back() = '\n';
    std::ofstream(path, std::ios::binary) << content;
    EXPECT_EQ(readFile(path), content);
    std::filesystem::remove(path);

    const auto status = readFile("/proc/self/status");
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(status->find("Pid:"), std::string::npos);
    EXPECT_FALSE(readFile(path).has_value()) << "a missing file";
}

// Only the very bytes count: a difference in the last byte of a file read in several pieces, a
// different length, a kernel file that announces no size but has content, a folder.
TEST(ResourceBundle, TellsWhetherAFileHoldsExactlyAText) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("tavo-holds-" + std::to_string(::getpid()) + ".bin");
    std::string content(20'000, 'x');
    content[0] = '\0';
    std::ofstream(path, std::ios::binary) << content;
    std::string firstByteChanged = content;
    firstByteChanged.front() = 'x';
    std::string lastByteChanged = content;
    lastByteChanged.back() = 'y';
    struct Case {
        std::string_view label;
        std::string expected;
        bool holds;
    };
    const Case cases[] = {
        {"the same bytes", content, true},
        {"the first byte differs", firstByteChanged, false},
        {"the last byte differs", lastByteChanged, false},
        {"one byte shorter", content.substr(1), false},
        {"one byte longer", content + "x", false},
        {"nothing", "", false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(fileHolds(path, test.expected), test.holds) << test.label;
    }
    std::filesystem::remove(path);
    EXPECT_FALSE(fileHolds(path, content)) << "a missing file";
    std::ofstream(path, std::ios::binary).close();
    EXPECT_TRUE(fileHolds(path, "")) << "an empty file holds the empty text";
    std::filesystem::remove(path);
    EXPECT_FALSE(fileHolds("/proc/self/status", "")) << "a kernel file";
    EXPECT_FALSE(fileHolds(std::filesystem::temp_directory_path(), "")) << "a folder";
}

// A file whose identity is the one recorded when its text was read is taken as holding that text
// without a read; any write to it, even of the same length with its times set back, gives it
// another identity and leaves the answer to the bytes. A file read while it changes, or changed
// only a moment before, has no identity to record.
TEST(ResourceBundle, TakesAFileOfTheRecordedIdentityAsHoldingItsText) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("tavo-identity-" + std::to_string(::getpid()) + ".bin");
    std::ofstream(path, std::ios::binary) << "abc";
    const std::optional<FileIdentity> taken = fileIdentity(path);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->size, 3u);
    EXPECT_TRUE(fileHolds(path, "xyz", taken)) << "the identity stands for the text, unread";
    EXPECT_FALSE(fileHolds(path, "abcd", taken)) << "a text of another length is read";
    EXPECT_FALSE(fileHolds(path, "xyz", std::nullopt)) << "no identity recorded: compared";

    // Rewritten with text of the same length, then its time of writing set back to the
    // recorded one: still another identity, since the system sets the time of any change itself.
    std::ofstream(path, std::ios::binary) << "abd";
    const timespec times[2] = {
        {0, UTIME_OMIT},
        {taken->modifiedNanoseconds / 1'000'000'000, taken->modifiedNanoseconds % 1'000'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    ASSERT_EQ(fileIdentity(path)->modifiedNanoseconds, taken->modifiedNanoseconds);
    EXPECT_NE(fileIdentity(path), taken);
    EXPECT_FALSE(fileHolds(path, "abc", taken)) << "the changed file is compared";
    EXPECT_TRUE(fileHolds(path, "abd", taken));

    const int64_t now = fileIdentity(path)->changedNanoseconds;
    const auto read = [] {};
    EXPECT_TRUE(settledIdentity(path, now, 0, read).has_value());
    EXPECT_FALSE(settledIdentity(path, now, 1'000'000'000, read).has_value())
        << "changed a moment ago";
    EXPECT_FALSE(
        settledIdentity(path, now + 5'000'000'000, 0,
                        [&] { std::ofstream(path, std::ios::binary | std::ios::app) << "more"; })
            .has_value())
        << "changed while it was read";
    std::filesystem::remove(path);
    EXPECT_FALSE(fileIdentity(path).has_value()) << "a missing file";
    EXPECT_FALSE(fileIdentity(std::filesystem::temp_directory_path()).has_value()) << "a folder";
    EXPECT_FALSE(settledIdentity(path, now, 0, read).has_value());
}

}  // namespace
}  // namespace tavo
