#pragma once

#include "platform/Color.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace tavo {

// A screen's views as far as the colour theme cares: their kind, tag and children, and the
// theme data that applyTheme fills in for the renderer.
struct ThemeView {
    enum class Kind {
        plain,
        stack,
        button,
        flatButton,
        floatingButton,
        imageView,
        starRating,
        errorTextField,
        label,
    };

    // The tag that dims a view (an overlay behind a prompt).
    static constexpr int dimmingTag = 200;

    static ThemeView make(Kind kind, int tag, std::string name,
                          std::vector<ThemeView> subviews = {}) {
        ThemeView view;
        view.kind = kind;
        view.tag = tag;
        view.name = std::move(name);
        view.subviews = std::move(subviews);
        return view;
    }

    Kind kind = Kind::plain;
    int tag = 0;
    std::string name;  // how the renderer finds the view
    std::vector<ThemeView> subviews;

    std::optional<Color> backgroundColor;
    std::optional<double> opacity;
    std::optional<Color> ratingColor;
    bool lightShadow = false;
    std::optional<Color> innerLayerBackground;
};

// Gives the views their theme colours: plain views with children and stacks are walked;
// plain views without children, buttons and image views take the colour of their tag; the
// dimming tag sets opacity 0.3 in dark mode and 0.5 otherwise; a star-rating control takes
// its tag's colour for its stars and, outside dark mode, a light shadow; a text field with
// an error line gets the system background on its inner layer.
void applyTheme(ThemeView& view, bool darkMode);

// Applies the theme in the current interface style with the colours of ColorManager.
void applyTheme(ThemeView& view);

// The theme data of the tree for a renderer: views that received something, by name.
nlohmann::json themeJson(const ThemeView& view);

}  // namespace tavo
