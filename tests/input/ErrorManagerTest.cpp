/*
 * Checks how an error key becomes a message, and how showing an error marks the given input
 * fields, writes a diagnostic line, logs an event and puts up a notice. A key can carry parameters
 * after section signs, which message() fills into the localized text. The language belongs to the
 * shared Localization, so the fixture sets English before each test, and the test that switches to
 * German sets English again at its end.
 */
#include "core/LocalizedString.hpp"
#include "input/ErrorManager.hpp"
#include "platform/Log.hpp"
#include "platform/ServiceTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tavo {
namespace {

class ErrorManagerTest : public testing::PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        Localization::shared().setLanguage("en");
    }
};

TEST_F(ErrorManagerTest, MessagesTakeTheirParameters) {
    struct Case {
        std::string errorKey;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"xMustBeGreaterThanY\u00a7a + b\u00a7c",
         "a + b must be greater than c to form a triangle."},
        {"xMustBeGreaterThanY\u00a7a\u00a7b\u00a7c\u00a7d",
         "%0 must be greater than %1 to form a triangle."},
        {"xMustBeGreaterThanY\u00a7b + c", "b + c must be greater than %1 to form a triangle."},
        {"\u00a7\u00a7xMustBeGreaterThanY\u00a7\u00a7a\u00a7b\u00a7",
         "a must be greater than b to form a triangle."},
        {"notEnoughInputValues", "Not enough input values to calculate the triangle."},
        {"noSuchKey\u00a7x", "noSuchKey"},
        {"\u00a7", ""},
        {"", ""},
    };
    for (const auto& [errorKey, message] : cases) {
        EXPECT_EQ(ErrorManager::message(errorKey), message) << errorKey;
    }
}

TEST_F(ErrorManagerTest, EveryErrorKeyHasAnEnglishAndAGermanMessage) {
    const std::vector<std::string_view> keys = {
        errorkey::notEnoughInputValues,
        errorkey::inputParameterError,
        errorkey::fractionIncomplete,
        errorkey::inputZeroInDenominator,
        errorkey::toManyNaturalConstantsInSubstring,
        errorkey::naturalConstantInWrongPositionOfSubstring,
        errorkey::toManyVariablesInSubstring,
        errorkey::oppositionError,
        errorkey::symbolRuleError,
        errorkey::valueOutOfRange,
        errorkey::xMustBeGreaterThanY,
        errorkey::noTriangle,
    };
    // The keys whose messages take parameters.
    const std::vector<std::string_view> withParameters = {
        errorkey::oppositionError, errorkey::xMustBeGreaterThanY, errorkey::noTriangle};
    for (const char* language : {"en", "de"}) {
        Localization::shared().setLanguage(language);
        for (auto key : keys) {
            const std::string& text = LocalizedString(key);
            // A lookup that finds no text returns the key itself, so equality here means a missing
            // translation.
            EXPECT_NE(text, key) << language << ": " << key;
            // Comparing the two conditions catches both a parameter message that lost its %0 and a
            // plain message that gained one.
            EXPECT_EQ(text.find("%0") != std::string::npos,
                      std::find(withParameters.begin(), withParameters.end(), key) !=
                          withParameters.end())
                << language << ": " << key;
        }
    }
    Localization::shared().setLanguage("en");
}

TEST_F(ErrorManagerTest, ShowErrorMarksLogsAndShowsTheNotice) {
    struct Case {
        std::string errorKey;
        SystemColor color;
        std::string diagnostic;
    };
    // The missing-values key is marked orange and has its own wording; the other keys are red and
    // are logged raw, parameters included.
    const std::vector<Case> cases = {
        {"notEnoughInputValues", SystemColor::orange, "INPUT: NOT ENOUGH INPUT VALUES"},
        {"xMustBeGreaterThanY\u00a7a + b\u00a7c", SystemColor::red,
         "INPUT ERROR: xMustBeGreaterThanY\u00a7a + b\u00a7c"},
        {"inputParameterError", SystemColor::red, "INPUT ERROR: inputParameterError"},
    };
    for (const auto& [errorKey, color, diagnostic] : cases) {
        std::vector<InputTextField> fields = {{"a", "", {}}, {"b", "", {}}, {"c", "", {}}};
        // A new capture in each round keeps the diagnostics of earlier rounds out of the exact
        // comparison below.
        ScopedLogCapture log;
        ErrorManager::shared().showError(errorKey, {&fields[0], &fields[1], &fields[2]});
        for (const auto& field : fields) {
            EXPECT_EQ(field.errorHighlight, Color::named(color)) << errorKey;
        }
        EXPECT_EQ(log.lines(), std::vector<std::string>{diagnostic});
        auto logged = events().events().back();
        EXPECT_EQ(logged.name, "tavo_got_error");
        EXPECT_EQ(logged.parameters, nlohmann::json({{"error_case", errorKey}}));
        const TransientNotice& notice = ui().notices.back();
        EXPECT_EQ(notice.text, ErrorManager::message(errorKey));
    }
    // The look of the notice is checked once, on the one left by the last case.
    const TransientNotice& notice = ui().notices.back();
    EXPECT_EQ(notice.visibleSeconds, 3);
    EXPECT_EQ(notice.fadeSeconds, 2);
    EXPECT_EQ(notice.fontName, "Avenir-Book");
    EXPECT_EQ(notice.fontSize, 14);
    EXPECT_EQ(notice.background, Color::named(SystemColor::label, 0.8));
    EXPECT_EQ(notice.textColor, Color::named(SystemColor::tertiarySystemGroupedBackground));
}

// The message of an empty key is empty, so no notice appears, yet the field still turns red and
// the event is still logged.
TEST_F(ErrorManagerTest, EmptyKeyMarksAndLogsButShowsNothing) {
    InputTextField field{"a", "x", {}};
    ErrorManager::shared().showError("", {&field});
    EXPECT_EQ(field.errorHighlight, Color::named(SystemColor::red));
    EXPECT_EQ(events().names(), "tavo_got_error");
    EXPECT_TRUE(ui().notices.empty());
}

}  // namespace
}  // namespace tavo
