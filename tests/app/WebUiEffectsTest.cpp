/*
 * Queues links, alerts, notices, sheets and share requests, reads them back through state() as
 * JSON, and answers them through handleAction() with the ids that state() reported. An effect
 * stays in the state until an answer, a dismissal or the end of its time removes it. The bool from
 * handleAction() tells whether the answer was accepted, so a stale id, a bad index or a value of
 * the wrong type can be checked without looking inside. Every test builds its own WebUiEffects, so
 * no effects or ids carry over between them.
 */
#include "app/web/WebUiEffects.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace tavo {
namespace {

using namespace std::chrono_literals;

TEST(WebUiEffects, OpensOnlyWebLinks) {
    WebUiEffects effects;
    struct Case {
        const char* url;
        bool opened;
    };
    const std::array cases = {
        Case{"https://example.com/a?b=c", true},
        Case{"HTTP://example.com", true},
        Case{"javascript:alert(1)", false},
        Case{"JavaScript:alert(1)", false},
        Case{"data:text/html,<script>alert(1)</script>", false},
        Case{"file:///etc/passwd", false},
        Case{"tavo-pro://open", false},
        Case{" https://example.com", false},
        Case{"", false},
    };
    std::vector<std::string> expected;
    for (const auto& [url, opened] : cases) {
        EXPECT_EQ(effects.canOpenUrl(url), opened) << url;
        // openUrl() is called for the refused links too. The comparison of queues below therefore
        // shows that it applies the check itself and does not rely on the caller asking
        // canOpenUrl() first.
        effects.openUrl(url);
        if (opened) {
            expected.push_back(url);
        }
    }
    std::vector<std::string> queued;
    // The named copy keeps the JSON array alive for the whole loop.
    const auto state = effects.state();
    for (const auto& item : state["openUrls"]) {
        queued.push_back(item["url"].get<std::string>());
    }
    EXPECT_EQ(queued, expected);
}

TEST(WebUiEffects, TappingAnAlertRunsItsHandlerAfterTakingItAway) {
    WebUiEffects effects;
    std::vector<std::string> taps;
    Alert first;
    first.title = "First";
    first.actions.push_back({"Later", AlertActionStyle::cancel, [&] { taps.push_back("later"); }});
    first.actions.push_back(
        {"Next", AlertActionStyle::defaultStyle, [&] {
             // This handler runs inside handleAction() and changes the list of alerts from there,
             // so the first alert has to be out of the list before the handler is called.
             taps.push_back("next");
             Alert second;
             second.message = "Second";
             // An action may have no handler. Tapping it must still take the alert away and count
             // as handled, which the last tap of this test checks.
             second.actions.push_back({"OK", AlertActionStyle::destructive, {}});
             effects.presentAlert(std::move(second));
         }});
    effects.presentAlert(std::move(first));

    auto shown = effects.state()["alerts"];
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["title"], "First");
    EXPECT_TRUE(shown[0]["message"].is_null());
    EXPECT_EQ(shown[0]["actions"][0]["style"], "cancel");
    const auto id = shown[0]["id"].get<long long>();

    // There are two actions, so index 2 is one past the end. A refused tap must neither run a
    // handler nor remove the alert: the tap with index 1 that follows still finds it.
    EXPECT_FALSE(effects.handleAction("tapAlert", {{"id", id}, {"index", 2}}));
    EXPECT_FALSE(effects.handleAction("tapAlert", {{"id", id + 100}, {"index", 0}}));
    EXPECT_FALSE(effects.handleAction("tapAlert", {{"id", id}, {"index", -1}}));
    EXPECT_TRUE(taps.empty());

    EXPECT_TRUE(effects.handleAction("tapAlert", {{"id", id}, {"index", 1}}));
    EXPECT_EQ(taps, std::vector<std::string>{"next"});
    shown = effects.state()["alerts"];
    // One alert is left, not two and not none: the first is gone and the one its handler presented
    // survived the removal.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["message"], "Second");
    EXPECT_EQ(shown[0]["actions"][0]["style"], "destructive");
    // A second tap on the first alert finds it gone.
    EXPECT_FALSE(effects.handleAction("tapAlert", {{"id", id}, {"index", 0}}));
    EXPECT_TRUE(effects.handleAction("tapAlert", {{"id", shown[0]["id"]}, {"index", 0}}));
    EXPECT_TRUE(effects.state()["alerts"].empty());
}

TEST(WebUiEffects, NoticesLeaveTheStateWhenTheirTimeIsUp) {
    // The clock is a local variable captured by reference, so moving it forward makes time pass at
    // once and without sleeping.
    auto now = WebUiEffects::Clock::time_point{};
    WebUiEffects effects([&] { return now; });
    TransientNotice notice;
    notice.text = "Saved";
    effects.showTransientNotice(notice);  // 3 s visible and 2 s fading
    now += 4900ms;
    auto notices = effects.state()["notices"];
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]["text"], "Saved");
    EXPECT_NEAR(notices[0]["secondsLeft"].get<double>(), 0.1, 1e-6);
    // Exactly 5 s after the start the notice is gone, so the end of its time is not part of it;
    // 100 ms earlier it was still listed.
    now += 100ms;
    EXPECT_TRUE(effects.state()["notices"].empty());

    // The clock stands still from here on, so only the dismissal can remove this notice, and the
    // second dismissal with the same id finds nothing.
    effects.showTransientNotice(notice);
    const auto id = effects.state()["notices"][0]["id"];
    EXPECT_TRUE(effects.handleAction("dismissNotice", {{"id", id}}));
    EXPECT_FALSE(effects.handleAction("dismissNotice", {{"id", id}}));
    EXPECT_TRUE(effects.state()["notices"].empty());
}

TEST(WebUiEffects, SheetsAreReplacedByIdentifierAndDismissed) {
    WebUiEffects effects;
    effects.presentSheet({"rating",
                          "solution",
                          SheetStyle::overCurrentContext,
                          SheetTransition::crossDissolve,
                          true,
                          {{"stars", 0}}});
    effects.presentSheet(
        {"manual", "toolbar", SheetStyle::formSheet, SheetTransition::coverVertical, true, {}});
    // Presenting "rating" again drops the earlier sheet and puts the new one at the end. The order
    // goes from rating, manual to manual, rating, and the content now holds 4 stars.
    effects.presentSheet({"rating",
                          "solution",
                          SheetStyle::overCurrentContext,
                          SheetTransition::crossDissolve,
                          true,
                          {{"stars", 4}}});
    auto sheets = effects.state()["sheets"];
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0]["identifier"], "manual");
    EXPECT_EQ(sheets[1]["content"]["stars"], 4);
    EXPECT_EQ(sheets[1]["style"], "overCurrentContext");
    effects.dismissSheet("manual", true);
    sheets = effects.state()["sheets"];
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]["identifier"], "rating");
}

TEST(WebUiEffects, PageAnswersClearPendingEffects) {
    WebUiEffects effects;
    effects.presentShareSheet({{"title", "Solution"}});
    effects.openUrl("https://example.com");
    auto state = effects.state();
    const auto shareId = state["share"][0]["id"];
    const auto urlId = state["openUrls"][0]["id"];
    // The id of a link does not answer a share request. This needs ids that differ between the two
    // kinds; if each counted on its own, both could hold the same number and the answer would be
    // accepted.
    EXPECT_FALSE(effects.handleAction("shareDone", {{"id", urlId}}));
    EXPECT_TRUE(effects.handleAction("shareDone", {{"id", shareId}}));
    EXPECT_TRUE(effects.handleAction("urlOpened", {{"id", urlId}}));
    state = effects.state();
    EXPECT_TRUE(state["share"].empty());
    EXPECT_TRUE(state["openUrls"].empty());

    EXPECT_FALSE(effects.isDarkMode());
    // A string in place of the boolean is refused instead of being converted.
    EXPECT_FALSE(effects.handleAction("appearance", {{"dark", "yes"}}));
    EXPECT_TRUE(effects.handleAction("appearance", {{"dark", true}}));
    EXPECT_TRUE(effects.isDarkMode());
    EXPECT_FALSE(effects.handleAction("shake", {{"id", 1}}));
}

}  // namespace
}  // namespace tavo
