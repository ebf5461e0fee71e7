/*
 * Gives each test an empty data folder of its own: SetUp notes the bundle's current directory,
 * then switches it to a folder named after the suite and test, and TearDown switches back before
 * deleting the folder. Tests fill it through writeResource before the code under test reads.
 */
#pragma once

#include "platform/ResourceBundle.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace tavo::testing {

// Points the resource bundle at a fresh temporary folder for one test and back afterwards.
class TempDataFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = ResourceBundle::shared().dataDirectory();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  (std::string("tavo-knowledge-") + info->test_suite_name() + "-" + info->name());
        // Clears what an interrupted earlier run may have left under the same name.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        ResourceBundle::shared().setDataDirectory(folder_);
    }

    void TearDown() override {
        if (previous_) {
            ResourceBundle::shared().setDataDirectory(*previous_);
        }
        std::filesystem::remove_all(folder_);
    }

    void writeResource(std::string_view name, std::string_view content) const {
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return; an existing one is overwritten.
        std::ofstream(folder_ / (std::string(name) + ".json")) << content;
    }

    void removeResource(std::string_view name) const {
        std::filesystem::remove(folder_ / (std::string(name) + ".json"));
    }

  private:
    std::optional<std::filesystem::path> previous_;
    std::filesystem::path folder_;
};

}  // namespace tavo::testing
