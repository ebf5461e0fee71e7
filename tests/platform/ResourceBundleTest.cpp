#include "platform/ResourceBundle.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tavo
