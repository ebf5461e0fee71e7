/*
 * Checks what the web server lets through: which Host, Origin and Sec-Fetch-Site values a request
 * may carry, what the content security policy allows, and which URL paths lead to a file.
 * RequestGuard::refusal gives a value when it refuses and nothing when it accepts;
 * StaticFiles::resolve works the other way round and gives a path on success. For the path rules a
 * fixture builds a small web folder, with some files that must stay out of reach.
 */
#include "app/web/RequestGuard.hpp"
#include "app/web/StaticFiles.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace tavo {
namespace {

namespace fs = std::filesystem;

TEST(RequestGuard, AcceptsOnlyOwnHostsAndOrigins) {
    const RequestGuard guard("127.0.0.1", 8080);
    struct Case {
        const char* method;
        const char* host;
        // nullopt stands for a header that was not sent, which does not lead to a refusal here.
        // The text "null" is a real Origin value, sent by browsers for opaque origins, and is
        // refused.
        std::optional<std::string_view> origin;
        std::optional<std::string_view> fetchSite;
        bool refused;
    };
    const std::array cases = {
        Case{"GET", "127.0.0.1:8080", std::nullopt, std::nullopt, false},
        Case{"GET", "localhost:8080", std::nullopt, std::nullopt, false},
        Case{"GET", "LOCALHOST:8080", std::nullopt, std::nullopt, false},
        Case{"GET", "[::1]:8080", std::nullopt, std::nullopt, false},
        // DNS rebinding: a name of the attacker's that now points at us.
        Case{"GET", "evil.example:8080", std::nullopt, std::nullopt, true},
        Case{"GET", "127.0.0.1.evil.example:8080", std::nullopt, std::nullopt, true},
        Case{"GET", "localhost.evil:8080", std::nullopt, std::nullopt, true},
        Case{"GET", "127.0.0.1:9090", std::nullopt, std::nullopt, true},
        Case{"GET", "127.0.0.1", std::nullopt, std::nullopt, true},
        Case{"GET", "", std::nullopt, std::nullopt, true},
        Case{"GET", "256.0.0.1:8080", std::nullopt, std::nullopt, true},
        Case{"GET", "127.0.0.1:8080x", std::nullopt, std::nullopt, true},
        Case{"POST", "127.0.0.1:8080", "http://127.0.0.1:8080", "same-origin", false},
        Case{"POST", "localhost:8080", "http://localhost:8080", std::nullopt, false},
        Case{"POST", "127.0.0.1:8080", std::nullopt, std::nullopt, false},
        Case{"POST", "127.0.0.1:8080", "http://evil.example", std::nullopt, true},
        Case{"POST", "127.0.0.1:8080", "http://localhost:8080", std::nullopt, true},
        Case{"POST", "127.0.0.1:8080", "https://127.0.0.1:8080", std::nullopt, true},
        Case{"POST", "127.0.0.1:8080", "null", std::nullopt, true},
        Case{"POST", "127.0.0.1:8080", std::nullopt, "cross-site", true},
        Case{"POST", "127.0.0.1:8080", std::nullopt, "same-site", true},
        Case{"GET", "127.0.0.1:8080", "http://evil.example", std::nullopt, true},
    };
    for (const auto& [method, host, origin, fetchSite, refused] : cases) {
        EXPECT_EQ(guard.refusal(method, host, origin, fetchSite).has_value(), refused)
            << method << " Host " << host << " Origin " << origin.value_or("-") << " site "
            << fetchSite.value_or("-");
    }
}

TEST(RequestGuard, ANamedHostIsItsOwnAndPortEightyMayBeLeftOut) {
    // 80 is the default port of HTTP, which clients leave out of Host, so "tavo.lan" means the
    // same as "tavo.lan:80".
    const RequestGuard named("tavo.lan", 80);
    EXPECT_FALSE(named.refusal("GET", "tavo.lan", std::nullopt, std::nullopt));
    EXPECT_FALSE(named.refusal("GET", "TAVO.lan:80", std::nullopt, std::nullopt));
    EXPECT_TRUE(named.refusal("GET", "other.lan", std::nullopt, std::nullopt));
}

TEST(RequestGuard, PolicyAllowsOnlyOwnScriptsAndTheVideoEmbeds) {
    const std::string policy(contentSecurityPolicy());
    // The semicolon right behind 'self' is part of the check: a further source in the directive
    // would stand before it and break the match.
    EXPECT_NE(policy.find("script-src 'self';"), std::string::npos);
    EXPECT_NE(policy.find("frame-src https://www.youtube-nocookie.com;"), std::string::npos);
    EXPECT_NE(policy.find("default-src 'none'"), std::string::npos);
    EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
}

class StaticFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base_ =
            fs::temp_directory_path() /
            ("tavo-static-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was broken off may have left this folder behind, and create_symlink throws if
        // its link already exists.
        fs::remove_all(base_);
        fs::create_directories(base_ / "web" / "src");
        fs::create_directories(base_ / "web" / "node_modules" / "katex" / "dist");
        fs::create_directories(base_ / "web" / "node_modules" / "other");
        write(base_ / "web" / "index.html", "<!doctype html>");
        write(base_ / "web" / "src" / "app.js", "export {}");
        write(base_ / "web" / ".hidden", "x");
        write(base_ / "web" / "node_modules" / "katex" / "dist" / "katex.mjs", "export {}");
        write(base_ / "web" / "node_modules" / "other" / "index.js", "x");
        write(base_ / "secret.txt", "secret");
        fs::create_symlink(base_ / "secret.txt", base_ / "web" / "link.txt");
    }
    void TearDown() override { fs::remove_all(base_); }

    // The stream does not create missing folders and reports no error here, so the
    // create_directories calls have to come first.
    static void write(const fs::path& path, const std::string& text) {
        std::ofstream(path) << text;
    }

    fs::path base_;
};

TEST_F(StaticFilesTest, ServesOnlyPlainPathsInsideTheFolder) {
    const StaticFiles files(base_ / "web");
    struct Case {
        const char* path;
        const char* served;  // relative to the web folder; nullptr when refused
    };
    // Several refused paths point at files that exist, so the refusal has to come from the path
    // rules and not from a missing file. "/src/../index.html" would even end inside the folder.
    // "/link.txt" looks plain, but the link leads to secret.txt outside it.
    const std::array cases = {
        Case{"/", "index.html"},
        Case{"/index.html", "index.html"},
        Case{"/src/app.js", "src/app.js"},
        Case{"/node_modules/katex/dist/katex.mjs", "node_modules/katex/dist/katex.mjs"},
        Case{"/node_modules/other/index.js", nullptr},
        Case{"/../secret.txt", nullptr},
        Case{"/src/../../secret.txt", nullptr},
        Case{"/src/../index.html", nullptr},
        Case{"/./index.html", nullptr},
        Case{"//etc/passwd", nullptr},
        Case{"/src//app.js", nullptr},
        Case{"/src/", nullptr},
        Case{"/src", nullptr},
        Case{"/.hidden", nullptr},
        Case{"/link.txt", nullptr},
        Case{"/..\\secret.txt", nullptr},
        Case{"/index.html\n", nullptr},
        Case{"index.html", nullptr},
        Case{"/missing.js", nullptr},
    };
    // The temporary folder may itself be reached through a symbolic link, so the expected paths
    // are built on the resolved root.
    const fs::path root = fs::canonical(base_ / "web");
    for (const auto& [path, served] : cases) {
        const auto file = files.resolve(path);
        if (served == nullptr) {
            EXPECT_FALSE(file) << path << " gave " << file.value_or("");
        } else {
            // The optional is compared as it is: an empty one differs from any path, so a wrong
            // refusal fails here without being dereferenced.
            EXPECT_EQ(file, root / served) << path;
        }
    }
}

TEST(StaticFiles, ContentTypesByExtension) {
    EXPECT_EQ(StaticFiles::contentType("a/index.html"), "text/html; charset=utf-8");
    EXPECT_EQ(StaticFiles::contentType("app.js"), "application/javascript; charset=utf-8");
    EXPECT_EQ(StaticFiles::contentType("KaTeX_Main-Regular.woff2"), "font/woff2");
    EXPECT_EQ(StaticFiles::contentType("notes.txt"), "application/octet-stream");
}

}  // namespace
}  // namespace tavo
