#include "platform/Log.hpp"

#include <gtest/gtest.h>

namespace tavo {
namespace {

struct CountsFormatting {
    int* formatted;
};

}  // namespace
}  // namespace tavo

template <>
struct fmt::formatter<tavo::CountsFormatting> : fmt::formatter<std::string_view> {
    auto format(const tavo::CountsFormatting& value, format_context& context) const {
        ++*value.formatted;
        return fmt::formatter<std::string_view>::format("counted", context);
    }
};

namespace tavo {
namespace {

TEST(Log, SilentLogBuildsNoLine) {
    Log::shared().setEnabled(false);
    int formatted = 0;
    logLine("value {}", CountsFormatting{&formatted});
    EXPECT_EQ(formatted, 0);
}

TEST(Log, CaptureCollectsLinesAndRestoresSilence) {
    Log::shared().setEnabled(false);
    int formatted = 0;
    {
        ScopedLogCapture capture;
        logLine("cycle {}: {}", 1, "a+b");
        logLine("value {}", CountsFormatting{&formatted});
        EXPECT_EQ(capture.lines(), (std::vector<std::string>{"cycle 1: a+b", "value counted"}));
    }
    EXPECT_EQ(formatted, 1);
    EXPECT_FALSE(Log::shared().enabled());
}

}  // namespace
}  // namespace tavo
