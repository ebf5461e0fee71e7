// The drawable state of the solution page and its actions by name.
#include "charts/ChartJson.hpp"
#include "core/LocalizedString.hpp"
#include "platform/Platform.hpp"
#include "screens/ScreenJson.hpp"
#include "screens/SolutionViewController.hpp"
#include "screens/ThemeView.hpp"
#include "screens/VideoLink.hpp"
#include "solver/TriangleDifference.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

namespace tavo {

namespace {

// The height comes from the caller, so the row reports what rowHeight calculated for it; the text,
// font weight and formula offset come from solutionStepRow.
nlohmann::json stepRowJson(const SolutionStep& step, double height) {
    SolutionStepRow row = solutionStepRow(step);
    return {{"kind", "step"},
            {"reuseIdentifier", "solutionStepCell"},
            {"height", height},
            {"title", row.title},
            {"titleFont", row.bold ? "Avenir-Heavy" : "Avenir-Book"},
            {"titleFontSize", 16},
            {"titleHidden", row.titleHidden},
            {"formulaTopOffset", row.formulaTopOffset},
            {"latex", row.latex},
            {"insets", {{"left", 50}, {"bottom", 20}, {"right", 80}}}};
}

nlohmann::json drawingRowJson(const ChartGroup& group, double height) {
    nlohmann::json charts = nlohmann::json::array();
    // Null records are skipped, so the renderer gets only charts it can draw, and a group of
    // nothing but nulls gives an empty list.
    for (const auto& record : group) {
        if (record) {
            charts.push_back(toJson(*record));
        }
    }
    return {{"kind", "drawing"},
            {"reuseIdentifier", "chartCell"},
            {"height", height},
            {"combined", group.size() > 1},
            {"charts", std::move(charts)}};
}

// Each link gets a tile, even one that parseVideoLink rejects: its id and options are then null
// and its player is hidden, so the tiles keep the number and order of the links.
nlohmann::json videoTilesJson(const std::vector<std::string>& links) {
    nlohmann::json tiles = nlohmann::json::array();
    for (const auto& link : links) {
        auto request = parseVideoLink(link);
        tiles.push_back({{"reuseIdentifier", "videoCollectionViewCell"},
                         {"link", link},
                         {"videoId", request ? nlohmann::json(request->videoId) : nullptr},
                         {"options", request ? request->options : nullptr},
                         {"playerHidden", !request}});
    }
    return tiles;
}

}  // namespace

// Builds a full snapshot on each call from the fields the controller holds at that moment. Nothing
// is changed except that rowHeight may store the video strip's height on its first use.
nlohmann::json SolutionViewController::state() const {
    SolutionLayout table = layout();
    // The lock symbol follows the stored setting, while the cover follows videoCoverHidden_. After
    // consent is given in the privacy prompt the lock is open at once, and the cover follows at
    // the next reloadData.
    bool consent = Platform::shared().settings().flag(youtubeConsentKey);
    nlohmann::json sections = nlohmann::json::array();
    for (int section = 0; section < table.numberOfSections(); ++section) {
        nlohmann::json rows = nlohmann::json::array();
        SolutionRowKind kind = table.sectionKind(section);
        // The lists below are indexed without a check. This relies on layout() taking its counts
        // from the same lists, so they must not change while the loop runs.
        for (std::size_t row = 0; row < table.numberOfRows(section); ++row) {
            double height = rowHeight(section, row);
            if (kind == SolutionRowKind::step) {
                rows.push_back(stepRowJson(solutionSteps[row], height));
            } else if (kind == SolutionRowKind::drawing) {
                rows.push_back(drawingRowJson(chartSteps[row], height));
            } else {
                // The whole strip is one row that carries all tiles. Each tile is a little smaller
                // than the row: a height of 390 gives a side of 390 * 0.95 = 370.5.
                rows.push_back({{"kind", "videoStrip"},
                                {"reuseIdentifier", "videoCollectionTableViewCell"},
                                {"height", height},
                                {"tileSide", height * videoTileFactor},
                                {"title", LocalizedString("recommendedVideoIfUnclear")},
                                {"coverHidden", videoCoverHidden_},
                                {"coverButton", LocalizedString("touchTounlock")},
                                {"privacySymbol", consent ? "lock.open.fill" : "lock.fill"},
                                {"tiles", videoTilesJson(videoUrlStrings)}});
            }
        }
        const char* name = kind == SolutionRowKind::step      ? "steps"
                           : kind == SolutionRowKind::drawing ? "drawings"
                                                              : "videos";
        sections.push_back({{"kind", name}, {"rows", std::move(rows)}});
    }
    bool dark = Platform::shared().ui().isDarkMode();
    // Stays null while nothing is being rendered for sharing, which tells the renderer to draw no
    // overlay.
    nlohmann::json overlay = nullptr;
    if (busyOverlayShown_) {
        overlay = {{"tag", busyOverlayTag},
                   {"color", colorJson(Color::rgb(0, 0, 0, 0.7))},
                   {"indicatorColor",
                    colorJson(dark ? Color::named(SystemColor::white, 0.9)
                                   : Color::named(SystemColor::tertiarySystemGroupedBackground))}};
    }
    // Where two triangles fit: the sentence that says so and one switch per triangle.
    nlohmann::json triangles = nullptr;
    // presentSolutions fills figures only for two or more solutions, so a single one leaves this
    // null. The labels are in the order of figures, so a label's position is the index that
    // showTriangle expects.
    if (!figures.empty()) {
        nlohmann::json labels = nlohmann::json::array();
        for (std::size_t index = 0; index < figures.size(); ++index) {
            labels.push_back(triangleHeading(index, figures.size()));
        }
        triangles = {
            {"headline", figuresHeadline}, {"labels", std::move(labels)}, {"shown", shownFigure}};
    }
    // Values that are absent are sent as null instead of being left out, so the keys are the same
    // in every snapshot. For the scroll target this keeps row 0, a real target, apart from no
    // target.
    return {
        {"triangles", std::move(triangles)},
        {"tabItem",
         {{"title", tabItem_.title},
          {"font", tabItem_.fontName},
          {"fontSize", tabItem_.fontSize},
          {"enabled", tabItem_.enabled},
          {"titleColor", colorJson(tabItem_.titleColor)}}},
        {"shareButtonHidden", shareButtonHidden_},
        {"manualButtonHidden", manualButtonHidden_},
        {"trailingConstant", tableTrailingConstant},
        {"defaultRowHeight", tableRowHeight_},
        {"sections", std::move(sections)},
        {"footerHeightFraction", hasFooter_ ? nlohmann::json(0.25) : nullptr},
        {"scrollToRow", scrolledToRow_ ? nlohmann::json(*scrolledToRow_) : nullptr},
        {"busyOverlay", std::move(overlay)},
        {"renderRequest", renderRequest_ ? nlohmann::json(*renderRequest_) : nullptr},
        {"isRenderingForShare", isRenderingForShare},
        {"theme", themeJson(view_)},
    };
}

// Runs the method that belongs to the name. False means an unknown name or a triangle index that
// is not on offer; true means only that the method was called, as showManual without an image does
// nothing and still gives true.
bool SolutionViewController::handleAction(std::string_view action, const nlohmann::json& args) {
    if (action == "shareSolution") {
        shareSolution();
    } else if (action == "shareImageRendered") {
        shareImageRendered(stringArgument(args, "image"));
    } else if (action == "showTriangle") {
        // Only a triangle the screen lists can be shown; any other index is not on offer.
        const std::optional<double> index = numberArgument(args, "index");
        // The index arrives as a double and is checked before the cast, because converting a
        // negative or too large double to size_t is undefined. With two figures 0 and 1 pass,
        // while 2, -1 and 0.5 are refused. NaN gets through the range tests but differs from its
        // own floor, so it is refused too. Without figures no index passes.
        if (!index || *index < 0 || *index >= static_cast<double>(figures.size()) ||
            *index != std::floor(*index)) {
            return false;
        }
        showTriangle(static_cast<std::size_t>(*index));
    } else if (action == "showManual") {
        showManual();
    } else if (action == "tappedVideoCover") {
        tappedVideoCover();
    } else if (action == "tappedVideoPrivacy") {
        tappedVideoPrivacy();
    } else if (action == "tappedVideoHelp") {
        tappedVideoHelp();
    } else if (action == "setViewSize") {
        // A missing width becomes 0, which setViewSize ignores, so an action may send just one of
        // the two.
        setViewSize(numberArgument(args, "viewWidth").value_or(0),
                    numberArgument(args, "windowWidth").value_or(0));
    } else {
        return false;
    }
    return true;
}

}  // namespace tavo
