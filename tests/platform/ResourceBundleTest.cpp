#include "platform/ResourceBundle.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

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

}  // namespace
}  // namespace tavo
