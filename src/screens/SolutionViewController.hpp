#pragma once

#include "core/CalculationResult.hpp"
#include "core/SolutionStep.hpp"
#include "platform/Color.hpp"
#include "platform/NotificationCenter.hpp"
#include "screens/ScreenEnvironment.hpp"
#include "screens/SolutionRows.hpp"
#include "screens/ThemeView.hpp"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

class AppPageTabBarController;
class AppToolbarController;

// The page-tab item of the solution page.
struct SolutionTabItem {
    std::string title;
    std::string fontName = "Avenir-Medium";
    double fontSize = 14;
    bool enabled = false;
    Color titleColor;
};

// The solution page: the steps, the drawings and the strip of tutorial videos of the last
// calculation; shares the whole solution as one image and opens the topic's help page.
class SolutionViewController : public std::enable_shared_from_this<SolutionViewController> {
  public:
    static constexpr const char* screenName = "SolutionViewController";
    static constexpr const char* youtubeConsentKey = "isYoutubeDsgvoAccepted";
    static constexpr int busyOverlayTag = 8989;
    static constexpr double defaultRowHeight = 100;
    static constexpr double tableTrailingConstant = -50;
    static constexpr double videoTileFactor = 0.95;
    static constexpr const char* appKey = "AT";

    // Set while the solution is rendered for sharing; animated charts draw their end state.
    static inline bool isRenderingForShare = false;

    explicit SolutionViewController(ScreenEnvironment environment);

    AppPageTabBarController* pageTabBarController = nullptr;
    AppToolbarController* toolbarController = nullptr;

    SolutionSteps solutionSteps;
    std::vector<ChartGroup> chartSteps;
    std::vector<std::string> videoUrlStrings;
    std::optional<std::string> manualImageName;
    // The triangles of the last calculation when more than one fits, and which one is shown.
    std::vector<SolvedFigure> figures;
    std::size_t shownFigure = 0;
    std::string figuresHeadline;

    // Screen events.
    void viewDidLoad();
    void refreshOnAppear();
    void viewDidAppear() {}
    void viewWillDisappear() {}

    void presentSolution(SolutionSteps steps, std::vector<ChartGroup> charts,
                         std::string imageName);
    // Every triangle that fits, the first one shown; `headline` says that two fit and how they
    // differ (empty for one).
    void presentSolutions(std::vector<SolvedFigure> figures, std::string headline,
                          std::string imageName);
    // Shows the triangle at `index` of the ones presented, with its steps and its drawing.
    void showTriangle(std::size_t index);
    void clearSolution();

    // Actions.
    void shareSolution();
    // The renderer's answer to the render request: the image (a data URL), or none.
    void shareImageRendered(std::optional<std::string> image);
    void showManual();
    void tappedVideoCover();
    void tappedVideoPrivacy();
    void tappedVideoHelp();
    // The size of the screen's view and of the window's root view, in points.
    void setViewSize(double viewWidth, double windowWidth);

    SolutionLayout layout() const;
    double rowHeight(int section, std::size_t row) const;
    const SolutionTabItem& tabItem() const { return tabItem_; }
    bool isShareButtonHidden() const { return shareButtonHidden_; }
    bool isManualButtonHidden() const { return manualButtonHidden_; }
    bool isVideoCoverHidden() const { return videoCoverHidden_; }
    bool isBusyOverlayShown() const { return busyOverlayShown_; }
    // The screen's views with the theme applied when it last appeared.
    const ThemeView& themeView() const { return view_; }
    std::optional<int> renderRequest() const { return renderRequest_; }
    std::optional<std::size_t> scrolledToRow() const { return scrolledToRow_; }

    // See SolutionViewState.cpp for the fields.
    nlohmann::json state() const;
    bool handleAction(std::string_view action, const nlohmann::json& args);

  private:
    void refreshTabItem();
    void reloadData();
    void showVideoConsent(bool withAccept);
    void showBusyOverlay();
    void hideBusyOverlay();
    void presentShareSheetIfReady();

    ScreenEnvironment environment_;
    ThemeView view_;
    SolutionTabItem tabItem_;
    ObserverRegistration clearObserver_;
    bool shareButtonHidden_ = true;
    bool manualButtonHidden_ = true;
    bool videoCoverHidden_ = false;
    bool busyOverlayShown_ = false;
    double tableRowHeight_ = defaultRowHeight;
    double viewWidth_ = 390;
    double windowWidth_ = 390;
    mutable std::optional<double> videoRowHeight_;
    bool hasFooter_ = false;
    std::optional<std::size_t> scrolledToRow_;
    // Sharing: the render request sent to the renderer, the images it gave back, and whether
    // the quality notice was confirmed.
    int renderCounter_ = 0;
    std::optional<int> renderRequest_;
    std::vector<std::string> shareImages_;
    bool shareNoticeOpen_ = false;
};

}  // namespace tavo
