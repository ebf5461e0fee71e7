/*
 * Checks the JSON arguments of a page action against a fixed table. argumentProblem looks up the
 * row by target and action, then hands each argument rule of that row to problemWith, which tests
 * presence, kind and range in that order. The first problem found comes back as a text naming the
 * argument, and no value means that the arguments fit. The rows only point to the argument arrays,
 * so those have to be constants that live as long as the program. Nothing here changes at run
 * time, so calls need no order.
 */
#include "app/web/ActionArguments.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

namespace tavo {

namespace {

using Kind = ArgumentRule::Kind;

constexpr std::array<ArgumentRule, 1> darkArgument{{{"dark", Kind::boolean}}};
// The fields after the kind are required, minimum and maximum: this is a required whole number
// from 0 up, without an upper limit.
constexpr std::array<ArgumentRule, 1> idArgument{{{"id", Kind::integer, true, 0}}};
constexpr std::array<ArgumentRule, 2> alertTapArguments{
    {{"id", Kind::integer, true, 0}, {"index", Kind::integer, true, 0}}};
constexpr std::array<ArgumentRule, 1> identifierArgument{{{"identifier", Kind::string}}};
constexpr std::array<ArgumentRule, 2> menuRowArguments{
    {{"section", Kind::integer, true, 0}, {"row", Kind::integer, true, 0}}};
// Without a maximum, an index past the end of its list passes here; the length of the list depends
// on the state of the screen.
constexpr std::array<ArgumentRule, 1> indexArgument{{{"index", Kind::integer, true, 0}}};
constexpr std::array<ArgumentRule, 1> keyArgument{{{"key", Kind::string}}};
// Each argument is judged alone and the two are not compared, so start 5 with end 2 fits this
// rule.
constexpr std::array<ArgumentRule, 2> selectionArguments{
    {{"start", Kind::integer, true, 0}, {"end", Kind::integer, true, 0}}};
constexpr std::array<ArgumentRule, 1> keypadArgument{{{"value", Kind::string}}};
// The slider's positions run from 0 decimal places to 5, which means exact fractions.
constexpr std::array<ArgumentRule, 1> sliderArgument{{{"value", Kind::number, true, 0, 5}}};
constexpr std::array<ArgumentRule, 1> searchTextArgument{{{"text", Kind::string}}};
// The page sends no image when it could not render one.
constexpr std::array<ArgumentRule, 1> imageArgument{{{"image", Kind::string, false}}};
// Widths are numbers rather than whole numbers, so a fractional width such as 360.5 is accepted.
constexpr std::array<ArgumentRule, 2> viewSizeArguments{
    {{"viewWidth", Kind::number, true, 0}, {"windowWidth", Kind::number, true, 0}}};
constexpr std::array<ArgumentRule, 1> rowArgument{{{"row", Kind::integer, true, 0}}};
constexpr std::array<ArgumentRule, 2> moveArguments{
    {{"from", Kind::integer, true, 0}, {"to", Kind::integer, true, 0}}};
// Fractions pass as well: 4.5 fits, 5.5 does not.
constexpr std::array<ArgumentRule, 1> starsArgument{{{"stars", Kind::number, true, 0, 5}}};

// The size has to grow with the rows: a row too many does not compile, while a row too few leaves
// an entry with empty names. `{}` stands for an action without arguments. Some action names occur
// under several targets, such as "close", so only the pair identifies a row.
constexpr std::array<ActionRule, 42> rules{{
    {"platform", "appearance", darkArgument},
    {"platform", "tapAlert", alertTapArguments},
    {"platform", "dismissNotice", idArgument},
    {"platform", "shareDone", idArgument},
    {"platform", "urlOpened", idArgument},
    {"app", "didBecomeActive", {}},
    {"drawer", "openLeftView", {}},
    {"drawer", "closeLeftView", {}},
    {"toolbar", "menuButton", {}},
    {"toolbar", "tapButton", identifierArgument},
    {"menu", "didSelectRow", menuRowArguments},
    {"pages", "selectPage", indexArgument},
    {"calculate", "textFieldShouldBeginEditing", keyArgument},
    {"calculate", "textFieldSelectionChanged", selectionArguments},
    {"calculate", "tappedKeypadButtonWithValue", keypadArgument},
    {"calculate", "tappedDeleteButton", {}},
    {"calculate", "handleClearAllButton", {}},
    {"calculate", "tappedCalculateButton", {}},
    {"calculate", "sliderValueChanged", sliderArgument},
    {"calculate", "searchBarTextDidBeginEditing", {}},
    {"calculate", "searchBarTextDidChange", searchTextArgument},
    {"calculate", "searchBarSearchButtonClicked", {}},
    {"calculate", "tappedUnitButton", {}},
    {"calculate", "pickUnit", indexArgument},
    {"calculate", "manualButtonPressed", {}},
    {"solution", "shareSolution", {}},
    {"solution", "shareImageRendered", imageArgument},
    {"solution", "showManual", {}},
    {"solution", "tappedVideoCover", {}},
    {"solution", "tappedVideoPrivacy", {}},
    {"solution", "tappedVideoHelp", {}},
    {"solution", "setViewSize", viewSizeArguments},
    {"solution", "showTriangle", indexArgument},
    {"history", "tappedEditButton", {}},
    {"history", "tappedClearButton", {}},
    {"history", "didSelectRow", rowArgument},
    {"history", "deleteRow", rowArgument},
    {"history", "moveRow", moveArguments},
    {"manual", "close", {}},
    {"introduction", "close", identifierArgument},
    {"rating", "send", starsArgument},
    {"rating", "cancel", {}},
}};

// The words complete the sentence "... must be" in problemWith, so a new kind needs a phrase with
// its article.
std::string_view kindName(Kind kind) {
    switch (kind) {
        case Kind::boolean:
            return "true or false";
        case Kind::integer:
            return "a whole number";
        case Kind::number:
            return "a number";
        case Kind::string:
            return "a text";
    }
    return "";
}

bool hasKind(const nlohmann::json& value, Kind kind) {
    switch (kind) {
        case Kind::boolean:
            return value.is_boolean();
        case Kind::integer:
            // The JSON library keeps 3 and 3.0 apart: 3 is an integer, 3.0 a floating-point number
            // and refused here. The number kind below takes both.
            return value.is_number_integer();
        case Kind::number:
            return value.is_number();
        case Kind::string:
            return value.is_string();
    }
    return false;
}

std::optional<std::string> problemWith(const ArgumentRule& rule, const nlohmann::json& args) {
    auto found = args.find(std::string(rule.name));
    // Only an absent key counts as missing. A key with the value null is found and then fails the
    // kind test, so an optional argument must be left out rather than sent as null.
    if (found == args.end()) {
        if (!rule.required) {
            return std::nullopt;
        }
        return fmt::format("\"{}\" is missing", rule.name);
    }
    // Must come before the range test, because get<double>() throws on a text.
    if (!hasKind(*found, rule.kind)) {
        return fmt::format("\"{}\" must be {}", rule.name, kindName(rule.kind));
    }
    if (rule.kind == Kind::integer || rule.kind == Kind::number) {
        const double value = found->get<double>();
        // The negated comparison also refuses NaN, for which every comparison is false. For the
        // slider's range of 0 to 5, a 7 fails here with "must lie between 0 and 5", while -1
        // passes this test and fails the next with "must be at least 0".
        if (rule.maximum && !(value <= *rule.maximum)) {
            return fmt::format("\"{}\" must lie between {} and {}", rule.name,
                               rule.minimum.value_or(0), *rule.maximum);
        }
        if (rule.minimum && !(value >= *rule.minimum)) {
            return fmt::format("\"{}\" must be at least {}", rule.name, *rule.minimum);
        }
    }
    return std::nullopt;
}

}  // namespace

std::span<const ActionRule> actionRules() {
    return rules;
}

std::optional<std::string> argumentProblem(std::string_view target, std::string_view action,
                                           const nlohmann::json& args) {
    auto rule = std::find_if(rules.begin(), rules.end(), [&](const ActionRule& candidate) {
        return candidate.target == target && candidate.action == action;
    });
    if (rule == rules.end()) {
        return std::nullopt;
    }
    // Applies to actions without arguments too: they need an empty object, not null or a list.
    if (!args.is_object()) {
        return std::string("args must be an object");
    }
    // The loop runs over the rule's arguments, not over those sent, so extra keys go unnoticed.
    for (const auto& argument : rule->arguments) {
        if (auto problem = problemWith(argument, args)) {
            return problem;
        }
    }
    return std::nullopt;
}

}  // namespace tavo
