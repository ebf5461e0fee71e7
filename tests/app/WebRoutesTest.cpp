#include "app/web/WebRoutes.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace tavo {
namespace {

using namespace std::string_literals;

// The path rules see every decoded byte: what a C-string decoding would cut off at a NUL must
// reach them, so that "/index.html%00.js" is refused rather than served as index.html.
TEST(WebRoutes, DecodesEscapesAndKeepsWhatThePathRulesRefuse) {
    struct Case {
        const char* raw;
        std::string decoded;
    };
    const std::array cases = {
        Case{"/index.html", "/index.html"},
        Case{"/%2e%2e/secret.txt", "/../secret.txt"},
        Case{"/%2E%2E%2Fsecret.txt", "/../secret.txt"},
        Case{"/index.html%00.js", "/index.html\0.js"s},
        Case{"/a%20b", "/a b"},
        Case{"/a+b", "/a+b"},
        Case{"/%zz", "/%zz"},
        Case{"/%4", "/%4"},
        Case{"/%", "/%"},
    };
    for (const auto& [raw, decoded] : cases) {
        EXPECT_EQ(decodePath(raw), decoded) << raw;
    }
}

}  // namespace
}  // namespace tavo
