/*
 * Runs the page that shows a calculation's result as step, drawing and video rows, and shares it
 * as an image. The present functions store the result in public fields, and presentSolutions also
 * keeps the alternatives that showTriangle switches between. A changed result is shown through
 * reloadData, which asks the UI to reload the screen by its name. Sharing spans several calls:
 * shareSolution opens a notice and a render request, and the share sheet follows once the notice
 * is confirmed and an image has arrived.
 */
#include "screens/SolutionViewController.hpp"

#include "charts/ChartData.hpp"
#include "core/LocalizedString.hpp"
#include "engagement/AnalyticsManager.hpp"
#include "engagement/OnboardingManager.hpp"
#include "platform/MainQueue.hpp"
#include "platform/Platform.hpp"
#include "remote/RemoteConfigManager.hpp"
#include "screens/AppToolbarController.hpp"
#include "screens/ManualViewController.hpp"

#include <nlohmann/json.hpp>

namespace tavo {

namespace {

UiEffects& ui() {
    return Platform::shared().ui();
}

SettingsStore& settings() {
    return Platform::shared().settings();
}

// The views the theme colours: the share and help buttons in the accent colour.
ThemeView solutionLayout() {
    using Kind = ThemeView::Kind;
    // The root has children, so applyTheme walks it instead of colouring it, and only the two
    // buttons take the colour of tag 102.
    return ThemeView::make(Kind::plain, 0, "root",
                           {ThemeView::make(Kind::flatButton, 102, "shareButton"),
                            ThemeView::make(Kind::flatButton, 102, "manualButton")});
}

}  // namespace

SolutionViewController::SolutionViewController(ScreenEnvironment environment)
    : environment_(environment), view_(solutionLayout()) {
    tabItem_.title = LocalizedString("Result");
    refreshTabItem();
}

// Derives the tab item from solutionSteps alone. In the constructor that list is still empty, so
// the tab starts out disabled.
void SolutionViewController::refreshTabItem() {
    tabItem_.enabled = !solutionSteps.empty();
    tabItem_.titleColor = tabItem_.enabled ? Color::named(SystemColor::white, 0.9)
                                           : Color::rgb(142.0 / 255, 142.0 / 255, 147.0 / 255);
}

void SolutionViewController::viewDidLoad() {
    refreshTabItem();
    // The callback holds a plain this, so it must not run once the controller is gone; the
    // registration is a member and shares the controller's lifetime.
    clearObserver_ = ObserverRegistration(NotificationCenter::shared(),
                                          std::string(notification::clearCurrentCalculation),
                                          [this] { clearSolution(); });
}

void SolutionViewController::refreshOnAppear() {
    // The interface style may have changed while the page was away.
    applyTheme(view_);
    // A missing or empty image name hides the help button, and a result without steps hides the
    // share button.
    manualButtonHidden_ = !manualImageName || manualImageName->empty();
    shareButtonHidden_ = solutionSteps.empty();
    refreshTabItem();
    videoUrlStrings = environment_.remoteConfig.videoTutorialUrls(appKey);
    hasFooter_ = true;
    reloadData();
    if (toolbarController != nullptr) {
        toolbarController->title = LocalizedString("Calculate Title");
    }
}

void SolutionViewController::reloadData() {
    // Reading the stored consent here lets a choice made in the privacy prompt reach the cover at
    // the next reload.
    videoCoverHidden_ = settings().flag(youtubeConsentKey);
    ui().reload(screenName);
}

// presentSolutions also ends here after filling figures, so this function must leave figures
// alone.
void SolutionViewController::presentSolution(SolutionSteps steps, std::vector<ChartGroup> charts,
                                             std::string imageName) {
    solutionSteps = std::move(steps);
    reloadData();
    chartSteps = std::move(charts);
    manualImageName = std::move(imageName);
    tableRowHeight_ = defaultRowHeight;
    if (!solutionSteps.empty()) {
        scrolledToRow_ = 0;
    }
    // The controller is a plain pointer that may be null. The page is selected last, when the
    // result is already stored.
    if (pageTabBarController != nullptr) {
        pageTabBarController->selectPage(1);
    }
}

void SolutionViewController::presentSolutions(std::vector<SolvedFigure> solved,
                                              std::string headline, std::string imageName) {
    // solved is moved from only when it holds two or more entries, so the branch below can still
    // read it for one or none. With a single solution figures stays empty and no switch is
    // offered.
    figures = solved.size() > 1 ? std::move(solved) : std::vector<SolvedFigure>{};
    shownFigure = 0;
    figuresHeadline = figures.empty() ? std::string() : std::move(headline);
    if (figures.empty()) {
        presentSolution(solved.empty() ? SolutionSteps{} : solved.front().solutionSteps,
                        solved.empty() ? std::vector<ChartGroup>{} : solved.front().chartSteps,
                        std::move(imageName));
        return;
    }
    // Steps and charts are copied, which keeps the first entry of figures intact for a later
    // showTriangle(0).
    presentSolution(figures.front().solutionSteps, figures.front().chartSteps,
                    std::move(imageName));
}

void SolutionViewController::showTriangle(std::size_t index) {
    // Choosing the triangle already shown does nothing, so a repeated tap neither reloads the page
    // nor scrolls it back to the top.
    if (index >= figures.size() || index == shownFigure) {
        return;
    }
    shownFigure = index;
    solutionSteps = figures[index].solutionSteps;
    chartSteps = figures[index].chartSteps;
    scrolledToRow_ = 0;
    reloadData();
}

void SolutionViewController::clearSolution() {
    if (!solutionSteps.empty()) {
        scrolledToRow_ = 0;
    }
    // The list and its index are reset together, so shownFigure cannot point past the end of a
    // later list.
    figures.clear();
    shownFigure = 0;
    figuresHeadline.clear();
    solutionSteps.clear();
    reloadData();
    chartSteps.clear();
    refreshTabItem();
    manualImageName.reset();
    hasFooter_ = false;
    reloadData();
}

SolutionLayout SolutionViewController::layout() const {
    return {solutionSteps.size(), chartSteps.size(), videoUrlStrings.size()};
}

double SolutionViewController::rowHeight(int section, std::size_t row) const {
    SolutionLayout table = layout();
    switch (table.sectionKind(section)) {
        case SolutionRowKind::step:
            // A row past the end gets height 0 instead of a read outside the list.
            return row < solutionSteps.size() ? stepRowHeight(solutionSteps[row]) : 0;
        case SolutionRowKind::videoStrip:
            // The first request fixes the strip's height at the window width, and later calls
            // return the stored value. The member is mutable because this function is const.
            if (!videoRowHeight_) {
                videoRowHeight_ = windowWidth_;
            }
            return *videoRowHeight_;
        case SolutionRowKind::drawing:
            if (section != 1) {
                return tableRowHeight_;
            }
            // The first chart sets the height of the whole row: a width of 390 and a frameRatio of
            // 1.5 give 260. An empty group, a null first record or a ratio of zero or less gives a
            // square row of 390, which also avoids a division by zero.
            if (row < chartSteps.size() && !chartSteps[row].empty() && chartSteps[row].front() &&
                chartSteps[row].front()->frameRatio > 0) {
                return viewWidth_ / chartSteps[row].front()->frameRatio;
            }
            return viewWidth_;
    }
    return tableRowHeight_;
}

void SolutionViewController::setViewSize(double viewWidth, double windowWidth) {
    // A width of zero or less keeps the last value, so either width can be updated without the
    // other.
    if (viewWidth > 0) {
        viewWidth_ = viewWidth;
    }
    if (windowWidth > 0) {
        windowWidth_ = windowWidth;
    }
}

void SolutionViewController::showManual() {
    if (!manualImageName || manualImageName->empty()) {
        return;
    }
    ManualViewController::present(*manualImageName, screenName);
}

void SolutionViewController::showVideoConsent(bool withAccept) {
    // This needs a shared_ptr that owns the controller; without one the queued block finds no
    // screen and shows no prompt. The weak pointer also lets the screen go away while the prompt
    // waits.
    std::weak_ptr<SolutionViewController> weak = weak_from_this();
    MainQueue::shared().async([weak, withAccept] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        Alert alert;
        alert.title = LocalizedString("dsgvoYoutubeTitle");
        alert.message = LocalizedString("dsgvoYoutubeText");
        alert.actions.push_back(
            {LocalizedString("dsgvoAccept"), AlertActionStyle::defaultStyle, [weak, withAccept] {
                 // The choice is stored even if the screen has gone by now; only the cover and the
                 // introduction need it alive.
                 settings().setValue(youtubeConsentKey, true);
                 auto screen = weak.lock();
                 // Accepting from the cover uncovers the videos and opens the introduction, while
                 // accepting from the privacy button only stores the consent.
                 if (withAccept && screen) {
                     screen->videoCoverHidden_ = true;
                     OnboardingManager::showVideoIntroduction(screenName);
                 }
             }});
        alert.actions.push_back(
            {LocalizedString("dsgvoDecline"), AlertActionStyle::defaultStyle, [weak, withAccept] {
                 settings().setValue(youtubeConsentKey, false);
                 auto screen = weak.lock();
                 // Declining from the privacy button puts the cover back; declining from the cover
                 // leaves it as it was.
                 if (!withAccept && screen) {
                     screen->videoCoverHidden_ = false;
                 }
             }});
        ui().presentAlert(std::move(alert));
    });
}

void SolutionViewController::tappedVideoCover() {
    showVideoConsent(true);
}

void SolutionViewController::tappedVideoPrivacy() {
    showVideoConsent(false);
}

void SolutionViewController::tappedVideoHelp() {
    OnboardingManager::showVideoIntroduction(screenName);
}

void SolutionViewController::showBusyOverlay() {
    // A second overlay is never stacked on the first.
    busyOverlayShown_ = true;
}

void SolutionViewController::hideBusyOverlay() {
    busyOverlayShown_ = false;
}

void SolutionViewController::shareSolution() {
    // The tap is reported before the check, so it counts even when there is nothing to share.
    analytics::tappedShare(solutionSteps);
    if (solutionSteps.empty()) {
        return;
    }
    // Set before the reload below, because state() passes the flag on. It stays set until
    // shareImageRendered clears it.
    isRenderingForShare = true;
    showBusyOverlay();
    shareNoticeOpen_ = true;
    Alert notice;
    notice.title = LocalizedString("sharingImageQualityTitle");
    notice.message = LocalizedString("sharingImageQualityText");
    std::weak_ptr<SolutionViewController> weak = weak_from_this();
    notice.actions.push_back({LocalizedString("OK"), AlertActionStyle::defaultStyle, [weak] {
                                  if (auto self = weak.lock()) {
                                      self->shareNoticeOpen_ = false;
                                      self->presentShareSheetIfReady();
                                  }
                              }});
    ui().presentAlert(std::move(notice));
    // The renderer draws the table into one image and answers with shareImageRendered.
    renderRequest_ = ++renderCounter_;
    ui().reload(screenName);
}

void SolutionViewController::shareImageRendered(std::optional<std::string> image) {
    // An answer without an open request, such as a second answer to the same one, is dropped.
    if (!renderRequest_) {
        return;
    }
    renderRequest_.reset();
    // A missing or empty image still closes the request and removes the overlay; the share sheet
    // then has nothing to show and stays away.
    if (image && !image->empty()) {
        shareImages_.push_back(std::move(*image));
    }
    hideBusyOverlay();
    isRenderingForShare = false;
    presentShareSheetIfReady();
}

void SolutionViewController::presentShareSheetIfReady() {
    // The confirmation and the image can come in either order. Both callbacks end here, and the
    // later one gets past this check.
    if (shareImages_.empty() || shareNoticeOpen_ || renderRequest_) {
        return;
    }
    // The JSON holds its own copy of the images, so the list can be cleared at once and the next
    // share starts without them.
    nlohmann::json content = {{"images", shareImages_}, {"anchor", "bottomOfView"}};
    shareImages_.clear();
    ui().presentShareSheet(std::move(content));
}

}  // namespace tavo
