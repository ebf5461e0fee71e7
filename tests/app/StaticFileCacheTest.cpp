/*
 * Checks how page files are loaded, kept and offered to browsers. A fixture writes real files into
 * a temporary folder, StaticFileCache loads them with their validators and, for text, a gzip form,
 * and gunzip unpacks that form again to show that nothing was lost. The decisions on 304 answers
 * and on Accept-Encoding need no file and are tried on tables of header values.
 */
#include "app/web/StaticFileCache.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace tavo {
namespace {

namespace fs = std::filesystem;

std::string gunzip(const std::string& data) {
    z_stream stream{};
    // 15 is the largest window, and the added 16 tells zlib to expect a gzip header and trailer
    // instead of its own.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) {
        return {};
    }
    std::string out(1 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH wants the whole result in one call. Data that is cut short or unpacks to more than
    // the 1 MiB buffer does not reach Z_STREAM_END and comes back as "(broken)".
    int result = inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : std::string("(broken)");
}

class StaticFileCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tavo-files-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path write(const std::string& name, const std::string& content) {
        std::ofstream(dir_ / name, std::ios::binary) << content;
        return dir_ / name;
    }
    fs::path dir_;
};

TEST_F(StaticFileCacheTest, CompressesTextOnceAndLeavesFontsAlone) {
    // 200 lines of 60 bytes make 12,000 bytes, and such repetition must pack into fewer than
    // 1,200.
    std::string script;
    for (int i = 0; i < 200; ++i) {
        script += "export function typeset(element, latex) { return element; }\n";
    }
    StaticFileCache cache;
    auto first = cache.load(write("app.js", script));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->content, script);
    EXPECT_LT(first->gzipped.size(), script.size() / 10);
    EXPECT_EQ(gunzip(first->gzipped), script);
    EXPECT_EQ(cache.load(dir_ / "app.js"), first) << "loaded and compressed once";

    // 500 equal letters would pack very well, so an empty gzipped shows that the kind of file
    // decides, not the gain.
    auto font = cache.load(write("KaTeX_Main-Regular.woff2", std::string(500, 'x')));
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->gzipped.empty()) << "fonts are compressed already";
    EXPECT_FALSE(cache.load(dir_ / "missing.js"));
}

TEST_F(StaticFileCacheTest, AChangedFileIsLoadedAgainWithNewValidators) {
    StaticFileCache cache;
    auto before = cache.load(write("index.html", "<p>one</p>"));
    // The earlier result is still read after this load, so it must stay usable when its file is
    // replaced.
    auto after = cache.load(write("index.html", "<p>one, two</p>"));
    ASSERT_TRUE(before && after);
    EXPECT_EQ(after->content, "<p>one, two</p>");
    EXPECT_NE(after->etag, before->etag);
    EXPECT_EQ(after->lastModified.size(), std::string("Wed, 16 Dec 2026 03:40:00 GMT").size())
        << after->lastModified;
    EXPECT_TRUE(after->lastModified.ends_with(" GMT"));
}

TEST_F(StaticFileCacheTest, ValidatorsDecideNotModified) {
    StaticFile file;
    file.etag = "\"1a-00ff\"";
    file.lastModified = "Wed, 16 Dec 2026 03:40:00 GMT";
    struct Case {
        const char* ifNoneMatch;
        const char* ifModifiedSince;
        bool notModified;
    };
    // A W/ prefix does not spoil a match, and one matching tag in a list is enough. In the last
    // case the browser's date is a day older than the file's, so the file is sent again.
    const std::array cases = {
        Case{"", "", false},
        Case{"\"1a-00ff\"", "", true},
        Case{"W/\"1a-00ff\"", "", true},
        Case{"\"other\", \"1a-00ff\"", "", true},
        Case{"*", "", true},
        Case{"\"other\"", "Wed, 16 Dec 2026 03:40:00 GMT", false},  // the tag wins
        Case{"", "Wed, 16 Dec 2026 03:40:00 GMT", true},
        Case{"", "Tue, 15 Dec 2026 03:40:00 GMT", false},
    };
    for (const auto& [ifNoneMatch, ifModifiedSince, notModified] : cases) {
        EXPECT_EQ(file.notModified(ifNoneMatch, ifModifiedSince), notModified)
            << ifNoneMatch << " | " << ifModifiedSince;
    }
}

TEST(StaticFileCache, AcceptEncoding) {
    struct Case {
        const char* header;
        bool gzip;
    };
    const std::array cases = {
        Case{"gzip, deflate, br", true}, Case{"br", false},          Case{"", false},
        Case{"gzip;q=0", false},         Case{"gzip;q=0.5, br", true}, Case{"br, gzip", true},
    };
    for (const auto& [header, gzip] : cases) {
        EXPECT_EQ(StaticFileCache::acceptsGzip(header), gzip) << header;
    }
}

}  // namespace
}  // namespace tavo
