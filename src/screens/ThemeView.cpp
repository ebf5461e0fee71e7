/*
 * Colours a tree of views for the current theme and exports the result as JSON. The public
 * applyTheme functions differ only in where the dark mode and the colours come from; both pass a
 * colour lookup to one recursive function that writes into the tree. themeJson then reads those
 * fields back, so it has something to report only after a theme was applied.
 */
#include "screens/ThemeView.hpp"

#include "platform/Platform.hpp"
#include "screens/ColorManager.hpp"

#include <nlohmann/json.hpp>

#include <functional>

namespace tavo {

namespace {

using ColorSource = std::function<std::optional<Color>(int tag)>;

void applyTheme(ThemeView& view, bool darkMode, const ColorSource& colorOf) {
    using Kind = ThemeView::Kind;
    if (view.tag == ThemeView::dimmingTag) {
        // This comes before the walk, so a container with the dimming tag gets its opacity as well
        // as having its children themed.
        view.opacity = darkMode ? 0.3 : 0.5;
    }
    // Walked containers take no colour themselves. Children of other kinds, such as a button's,
    // are not visited.
    bool walks = view.kind == Kind::stack || (view.kind == Kind::plain && !view.subviews.empty());
    if (walks) {
        for (auto& subview : view.subviews) {
            applyTheme(subview, darkMode, colorOf);
        }
        return;
    }
    switch (view.kind) {
        case Kind::plain:
        case Kind::button:
        case Kind::flatButton:
        case Kind::floatingButton:
        case Kind::imageView:
            // A tag without a colour leaves the value from an earlier pass in place.
            if (auto color = colorOf(view.tag)) {
                view.backgroundColor = color;
            }
            break;
        case Kind::starRating:
            if (auto color = colorOf(view.tag)) {
                view.ratingColor = color;
                view.lightShadow = !darkMode;
            }
            break;
        case Kind::errorTextField:
            view.innerLayerBackground = Color::named(SystemColor::systemBackground);
            break;
        default:
            break;
    }
}

nlohmann::json colorJson(const Color& color) {
    if (color.system) {
        return {{"system", systemColorName(*color.system)}, {"alpha", color.alpha}};
    }
    return {{"hex", hexString(color)}, {"alpha", color.alpha}};
}

// Flattens the tree into one object keyed by view name. An unnamed view is left out but its
// children are still visited, and of two views with the same name the later one replaces the
// earlier.
void collect(const ThemeView& view, nlohmann::json& out) {
    nlohmann::json entry = nlohmann::json::object();
    if (view.backgroundColor) {
        entry["backgroundColor"] = colorJson(*view.backgroundColor);
    }
    if (view.opacity) {
        entry["opacity"] = *view.opacity;
    }
    if (view.ratingColor) {
        // The shadow flag is written only along with a rating colour, since applyTheme sets the
        // two together.
        entry["ratingColor"] = colorJson(*view.ratingColor);
        entry["lightShadow"] = view.lightShadow;
    }
    if (view.innerLayerBackground) {
        entry["innerLayerBackground"] = colorJson(*view.innerLayerBackground);
    }
    if (!entry.empty() && !view.name.empty()) {
        out[view.name] = std::move(entry);
    }
    for (const auto& subview : view.subviews) {
        collect(subview, out);
    }
}

}  // namespace

void applyTheme(ThemeView& view, bool darkMode) {
    applyTheme(view, darkMode,
               [darkMode](int tag) { return ColorManager::themeColor(tag, darkMode); });
}

void applyTheme(ThemeView& view) {
    applyTheme(view, Platform::shared().ui().isDarkMode(),
               [](int tag) { return ColorManager::shared().color(tag); });
}

nlohmann::json themeJson(const ThemeView& view) {
    nlohmann::json out = nlohmann::json::object();
    collect(view, out);
    return out;
}

}  // namespace tavo
