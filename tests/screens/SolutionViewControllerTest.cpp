/*
 * Drives the solution page through the complete main screen: a test builds the screens, types
 * values on the input page, taps calculate, and then reads the page's state or the recorded
 * alerts, sheets and calls. Input and result pages belong to one toolbar controller, so show()
 * must come before any access to them. Dialogs for video consent go through the main queue and
 * appear only after it is drained. Sharing needs both a rendered image and a confirmed notice, and
 * the tests cover both orders.
 */
#include "charts/ChartData.hpp"
#include "screens/AppToolbarController.hpp"
#include "screens/ColorManager.hpp"
#include "screens/ScreenTestSupport.hpp"
#include "screens/SolutionViewController.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace tavo {
namespace {

// Holds the screens on top of the services of ScreenTest and offers short cuts for common steps.
class SolutionScreenTest : public testing::ScreenTest {
  protected:
    // The two appearance calls are made by hand, in the order in which a platform would send them.
    void show() {
        toolbar_ = makeMainScreen(environment());
        toolbar_->viewWillAppear();
        toolbar_->viewDidAppear();
    }
    // Dereferences toolbar_, which is null until show() has run.
    AppPageTabBarController& pages() { return *toolbar_->pageTabBarController(); }
    SolutionViewController& solution() { return *pages().solutionViewController(); }

    // Three sides fix one triangle: 5, 8 and 7 put 60° opposite c, since (25 + 64 - 49) / 80 =
    // 0.5. A failed assertion here returns only from this helper, and the calling test goes on.
    void solveTriangle() {
        auto& input = pages().calculateViewController();
        testing::typeInto(input, "a", "5");
        testing::typeInto(input, "b", "8");
        testing::typeInto(input, "c", "7");
        input.tappedCalculateButton();
        ASSERT_FALSE(solution().solutionSteps.empty());
    }

    // Writes straight into the active values, which skips fetch and activate, and then applies
    // them. The links must be the text of a JSON array: ["x"] becomes {"AT": {"en": ["x"]}}, where
    // "en" matches the language that the fixture reports.
    void setVideos(const std::string& links) {
        service_.active["videoTutorials"] = R"({"AT": {"en": )" + links + "}}";
        environment().remoteConfig.applyAll();
    }

    // Counts since the last SetUp, which installs a fresh recorder.
    std::size_t countCalls(const std::string& kind) {
        const auto& calls = ui().calls;
        return static_cast<std::size_t>(std::count_if(
            calls.begin(), calls.end(), [&](const auto& call) { return call.kind == kind; }));
    }

    // As a member of the derived class it is destroyed before the services in the base class, so
    // the screens go before what they were built on.
    std::shared_ptr<AppToolbarController> toolbar_;
};

TEST_F(SolutionScreenTest, AnEmptyScreenHasOneEmptySectionAndNoButtons) {
    show();
    // Selecting the page in code works although its tab is disabled; the same wish sent as a user
    // action is refused below.
    pages().selectPage(1);
    EXPECT_EQ(solution().layout().numberOfSections(), 1);
    EXPECT_EQ(solution().layout().numberOfRows(0), 0u);
    EXPECT_FALSE(solution().tabItem().enabled);
    EXPECT_TRUE(solution().isShareButtonHidden());
    EXPECT_TRUE(solution().isManualButtonHidden());
    EXPECT_EQ(solution().tabItem().title, "Result");
    EXPECT_FALSE(pages().handleAction("selectPage", {{"index", 1}})) << "a disabled tab";

    // The tap is logged even when there is nothing to share, but no notice or overlay may follow.
    solution().shareSolution();
    EXPECT_EQ(newEvents().back(), "tavo_tapped_share");
    EXPECT_TRUE(ui().alerts.empty()) << "nothing to share";
    EXPECT_FALSE(solution().isBusyOverlayShown());
    solution().showManual();
    EXPECT_TRUE(ui().sheets.empty());
}

TEST_F(SolutionScreenTest, DrawingAndVideoRowsAndTheirHeights) {
    // The third link is no video. It still gets a tile, but with the player hidden, so tiles keep
    // the positions of the links.
    setVideos(R"(["https://www.youtube.com/watch?v=abcdefghijk&t=90s",
                  "https:youtube.com/shorts/abcdefghijk", "https://example.com/x"])");
    show();
    solveTriangle();
    solution().setViewSize(300, 400);
    SolutionLayout layout = solution().layout();
    ASSERT_EQ(layout.numberOfSections(), 3);
    EXPECT_EQ(layout.sectionKind(1), SolutionRowKind::drawing);
    EXPECT_EQ(layout.sectionKind(2), SolutionRowKind::videoStrip);
    double ratio = solution().chartSteps[0].front()->frameRatio;
    // A drawing fills the width of the view, and its height follows from the ratio of width to
    // height.
    EXPECT_DOUBLE_EQ(solution().rowHeight(1, 0), 300 / ratio);
    // This first request fixes the strip's height. It has to come before the view is resized, or
    // the check for the kept value would prove nothing.
    EXPECT_EQ(solution().rowHeight(2, 0), 400);
    solution().setViewSize(300, 500);
    EXPECT_EQ(solution().rowHeight(2, 0), 400) << "measured once and kept";
    EXPECT_EQ(solution().rowHeight(0, 0), stepRowHeight(solution().solutionSteps[0]));

    auto strip = solution().state()["sections"][2]["rows"][0];
    // The tile side is 95% of the kept height of 400, that is 380, and not of the new view height.
    EXPECT_EQ(strip["tileSide"], 400 * 0.95);
    EXPECT_EQ(strip["tiles"][0]["options"]["start"], 90);
    EXPECT_EQ(strip["tiles"][1]["videoId"], "abcdefghijk");
    EXPECT_EQ(strip["tiles"][2]["playerHidden"], true);
    EXPECT_EQ(strip["coverHidden"], false);
    EXPECT_EQ(strip["privacySymbol"], "lock.fill");
}

TEST_F(SolutionScreenTest, VideoConsentAcceptAndDecline) {
    setVideos(R"(["https://www.youtube.com/watch?v=abcdefghijk"])");
    show();
    solveTriangle();
    solution().tappedVideoCover();
    EXPECT_TRUE(ui().alerts.empty()) << "the dialog is scheduled on the main queue";
    MainQueue::shared().drain();
    ASSERT_EQ(ui().alerts.size(), 1u);
    EXPECT_EQ(ui().alerts[0].title, LocalizedString("dsgvoYoutubeTitle"));
    // Accepting stores the consent, uncovers the videos and opens the introduction sheet.
    ASSERT_TRUE(ui().tapAlertAction(0, "Accept"));
    EXPECT_TRUE(settings().flag(SolutionViewController::youtubeConsentKey));
    EXPECT_TRUE(solution().isVideoCoverHidden());
    ASSERT_FALSE(ui().sheets.empty());
    EXPECT_EQ(ui().sheets.back().identifier, "videoIntroduction");
    EXPECT_EQ(solution().state()["sections"][2]["rows"][0]["privacySymbol"], "lock.open.fill");

    // The privacy button brings the dialog back after consent. The first alert stays in the
    // record, so the new one has index 1.
    solution().tappedVideoPrivacy();
    MainQueue::shared().drain();
    ASSERT_EQ(ui().alerts.size(), 2u);
    ASSERT_TRUE(ui().tapAlertAction(1, "Decline"));
    EXPECT_FALSE(settings().flag(SolutionViewController::youtubeConsentKey));
    // Declining stores an explicit false. The flag alone could not tell that from a choice never
    // made, so the presence of a value is checked as well.
    EXPECT_TRUE(settings().boolValue(SolutionViewController::youtubeConsentKey).has_value());
    EXPECT_FALSE(solution().isVideoCoverHidden());
}

TEST_F(SolutionScreenTest, ShareWaitsForTheImageAndTheNotice) {
    struct Case {
        bool confirmFirst;
        std::optional<std::string> image;
        bool shared;
    };
    // The cases are notice before image, image before notice, and a failed rendering. The last
    // must share nothing even after the notice is confirmed.
    const std::vector<Case> cases = {
        {true, "data:image/png;base64,AAAA", true},
        {false, "data:image/png;base64,AAAA", true},
        {false, std::nullopt, false},
    };
    for (const auto& [confirmFirst, image, shared] : cases) {
        // The old screens must go first, because SetUp replaces the history, remote configuration
        // and rating objects they were built with.
        toolbar_.reset();
        SetUp();
        show();
        solveTriangle();
        // Drops the events of building and solving. It also moves the event counter, which SetUp
        // does not reset, to the size of the new logger; otherwise the next call would start at
        // the old logger's count.
        newEvents();
        solution().shareSolution();
        EXPECT_EQ(newEvents(), std::vector<std::string>{"tavo_tapped_share"});
        EXPECT_TRUE(solution().isBusyOverlayShown());
        EXPECT_TRUE(SolutionViewController::isRenderingForShare);
        ASSERT_TRUE(solution().renderRequest());
        // A second tap while the first is pending must leave one overlay; the final count of 1
        // shows that it adds no second share.
        solution().shareSolution();
        EXPECT_EQ(solution().state()["busyOverlay"]["tag"], 8989);

        ASSERT_FALSE(ui().alerts.empty());
        if (confirmFirst) {
            EXPECT_TRUE(ui().tapAlertAction(0, "OK"));
            EXPECT_EQ(countCalls("share"), 0u) << "no image yet";
        }
        // The image ends the busy state by itself, whether or not the notice has been confirmed.
        // The rendering flag is static, so if it stayed set it would reach into the next case.
        solution().shareImageRendered(image);
        EXPECT_FALSE(solution().isBusyOverlayShown());
        EXPECT_FALSE(SolutionViewController::isRenderingForShare);
        if (!confirmFirst) {
            EXPECT_EQ(countCalls("share"), 0u) << "the notice is still shown";
            EXPECT_TRUE(ui().tapAlertAction(0, "OK"));
        }
        EXPECT_EQ(countCalls("share"), shared ? 1u : 0u) << confirmFirst;
    }
}

TEST_F(SolutionScreenTest, ClearNotificationEmptiesTheScreen) {
    show();
    solveTriangle();
    // The queue is not drained afterwards, so the page has to react before post returns.
    NotificationCenter::shared().post(notification::clearCurrentCalculation);
    EXPECT_TRUE(solution().solutionSteps.empty());
    EXPECT_TRUE(solution().chartSteps.empty());
    EXPECT_FALSE(solution().manualImageName);
    EXPECT_FALSE(solution().tabItem().enabled);
    EXPECT_EQ(solution().scrolledToRow(), 0u);
}

TEST_F(SolutionScreenTest, HelpPageOpensWithTheImageOfTheSolution) {
    show();
    solveTriangle();
    EXPECT_FALSE(solution().isManualButtonHidden());
    EXPECT_EQ(toolbar_->title, LocalizedString("Calculate Title"));
    // Works only after solving: on an empty screen the button is hidden and showManual opens no
    // sheet.
    EXPECT_TRUE(solution().handleAction("showManual", nlohmann::json::object()));
    ASSERT_FALSE(ui().sheets.empty());
    EXPECT_EQ(ui().sheets.back().identifier, "ManualViewController");
    EXPECT_EQ(ui().sheets.back().content["image"], "at_info");
    EXPECT_EQ(ui().sheets.back().content["closeButton"], "closeManualButton");
    EXPECT_EQ(ui().sheets.back().content["title"], "Assistance");
}

TEST_F(SolutionScreenTest, TheThemeIsAppliedWhenThePageAppears) {
    show();
    // Bound by reference, so the second loop sees the colours that are set later.
    const auto& buttons = solution().themeView().subviews;
    ASSERT_EQ(buttons.size(), 2u);
    for (const auto& button : buttons) {
        EXPECT_FALSE(button.backgroundColor) << button.name << " before the page appeared";
    }
    solveTriangle();
    // Going to page 0 first makes the next selection a real appearance of the page, whichever page
    // was shown after solving.
    pages().selectPage(0);
    pages().selectPage(1);
    for (const auto& button : buttons) {
        EXPECT_EQ(button.backgroundColor, ColorManager::shared().color(102)) << button.name;
    }
    const auto drawn = solution().state()["theme"];
    EXPECT_TRUE(drawn.contains("shareButton"));
    EXPECT_TRUE(drawn.contains("manualButton"));
}

// Two sides and an angle not between them: two triangles fit; the screen says so and switches.
TEST_F(SolutionScreenTest, TwoTrianglesSaidAtTheTopAndSwitched) {
    show();
    auto& input = pages().calculateViewController();
    // Both angles follow from sin β = 7 · sin 40° / 5 ≈ 0.8999, so β is about 64.15° or 180° -
    // 64.15° = 115.85°. Added to 40°, each leaves room for a third angle, so both triangles exist.
    testing::typeInto(input, "a", "5");
    testing::typeInto(input, "b", "7");
    testing::typeInto(input, "alpha", "40");
    input.tappedCalculateButton();
    ASSERT_EQ(solution().figures.size(), 2u);
    // A copy, because switching triangles replaces solutionSteps.
    const SolutionSteps firstSteps = solution().solutionSteps;
    auto state = solution().state();
    EXPECT_EQ(state["triangles"]["headline"], "Two triangles fit: β ≈ 64.15 ° or β ≈ 115.85 °");
    EXPECT_EQ(state["triangles"]["labels"],
              nlohmann::json::array({"Triangle 1 of 2", "Triangle 2 of 2"}));
    EXPECT_EQ(state["triangles"]["shown"], 0);

    // Valid indices are 0 and 1. One past the end, a negative number, a fraction and a missing
    // index must be refused without changing the shown triangle.
    for (const auto& stray : {nlohmann::json{{"index", 2}}, nlohmann::json{{"index", -1}},
                              nlohmann::json{{"index", 0.5}}, nlohmann::json::object()}) {
        EXPECT_FALSE(solution().handleAction("showTriangle", stray));
        EXPECT_EQ(solution().shownFigure, 0u) << stray.dump();
    }
    EXPECT_TRUE(solution().handleAction("showTriangle", {{"index", 1}}));
    EXPECT_EQ(solution().shownFigure, 1u);
    // Switching copies the chosen figure's steps into the fields that the page shows.
    EXPECT_EQ(solution().solutionSteps, solution().figures[1].solutionSteps);
    EXPECT_NE(solution().solutionSteps, firstSteps);
    EXPECT_EQ(solution().chartSteps.size(), solution().figures[1].chartSteps.size());
    EXPECT_EQ(solution().state()["triangles"]["shown"], 1);

    // One triangle: no switch.
    input.handleClearAllButton();
    EXPECT_TRUE(solution().figures.empty());
    EXPECT_TRUE(solution().state()["triangles"].is_null());
    solveTriangle();
    // figures is filled only when there is a choice; a single solution lives in solutionSteps
    // alone.
    EXPECT_TRUE(solution().figures.empty());
    EXPECT_TRUE(solution().state()["triangles"].is_null());
}

}  // namespace
}  // namespace tavo
