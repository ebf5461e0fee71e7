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

}  // namespace
}  // namespace tavo
