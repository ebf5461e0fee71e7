/*
 * Checks screen logic that can be tested by plain calls: keypad edits, solution rows and sections,
 * video links, and the selection popup. Most tests are tables: a row holds the input and the
 * expected result, and a loop feeds it to the function and streams the input into the failure
 * message, so a failing row can be found. The popup test instead drives one object through its
 * calls in order, because its scroll position and picks depend on what was called before.
 */
#include "charts/ChartData.hpp"
#include "screens/FieldEditing.hpp"
#include "screens/SelectionPopupTableViewController.hpp"
#include "screens/SolutionRows.hpp"
#include "screens/VideoLink.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tavo {
namespace {

TEST(FieldEditing, KeypadKeysReplaceTheSelectionAndToggleTheSign) {
    struct Case {
        const char* text;
        TextSelection selection;
        const char* key;
        FieldEdit expected;
    };
    // Offsets count "π" as one position although it takes two bytes in UTF-8: typing it into "12"
    // at 1 gives "1π2" with the caret at 2. A selection runs from start up to, but not including,
    // end, so {0, 2} covers both digits of "12", and "3" replaces them.
    const std::vector<Case> cases = {
        {"5", {1, 1}, "-", {"-5", 2}},
        {"-5", {2, 2}, "-", {"5", 1}},
        {"12", {0, 2}, "3", {"3", 1}},
        {"12", {1, 1}, "π", {"1π2", 2}},
        {"π2", {1, 1}, "3", {"π32", 2}},
        {"", {0, 0}, "7", {"7", 1}},
        // The sign goes away from a caret at the start: the caret stays at 0.
        {"-5", {0, 0}, "-", {"5", 0}},
        // Every "-" goes, wherever it stands.
        {"1-2-", {4, 4}, "-", {"12", 2}},
        // A selection is deleted before the sign is toggled.
        {"123", {1, 3}, "-", {"-1", 2}},
        // Offsets beyond the text are clamped.
        {"12", {9, 9}, "3", {"123", 3}},
    };
    for (const auto& [text, selection, key, expected] : cases) {
        EXPECT_EQ(applyKeypadKey(text, selection, key), expected)
            << text << " [" << selection.start << "," << selection.end << "] " << key;
    }
}

TEST(FieldEditing, DeleteRemovesBeforeTheCaretOrTheSelection) {
    struct Case {
        const char* text;
        TextSelection selection;
        std::optional<FieldEdit> expected;
    };
    // An emptied field is still an edit: deleting from "5" gives "" with the caret at 0.
    // std::nullopt means that there was nothing to delete, as with a bare caret at 0. Deleting
    // after "2π" has to take both bytes of "π" or it would leave broken UTF-8.
    const std::vector<Case> cases = {
        {"123", {2, 2}, FieldEdit{"13", 1}}, {"123", {1, 3}, FieldEdit{"1", 1}},
        {"5", {1, 1}, FieldEdit{"", 0}},     {"2π", {2, 2}, FieldEdit{"2", 1}},
        {"123", {0, 0}, std::nullopt},       {"", {0, 0}, std::nullopt},
    };
    for (const auto& [text, selection, expected] : cases) {
        EXPECT_EQ(applyDelete(text, selection), expected)
            << text << " [" << selection.start << "," << selection.end << "]";
    }
}

SolutionStep titled(const char* title, const char* latex) {
    return SolutionStep::formula(title, latex);
}

TEST(SolutionRows, StepHeightsFollowTheFormulaFeatures) {
    struct Case {
        SolutionStep step;
        double height;
    };
    // The sums keep the parts of a height apart. A titled one-line formula is 20 + 20 + 56 = 96;
    // without a title the first 20 becomes -22, which gives 54. A LaTeX line break (two
    // backslashes) turns 56 into 100, and a second break adds 20. Nesting matters: a product and a
    // binomial inside a fraction add nothing to its 30, while a binomial beside a sum gives 30 +
    // 20.
    const std::vector<Case> cases = {
        {SolutionStep::message("", "x"), -22 + 76},
        {SolutionStep::message("Title", "x"), 96},
        {titled("Title", "a = 5"), 96},
        {titled("", "a = 5"), -22 + 20 + 56},
        {titled("Title", "a^2 = \\frac{b}{c}"), 141},
        {titled("T", "a \\\\ b"), 20 + 20 + 100},
        {titled("T", "a \\\\ b \\\\ c"), 20 + 20 + 100 + 20},
        {titled("T", "\\sqrt{x_1}"), 20 + 20 + 56 + 10 + 5},
        {titled("T", "{\\frac{1}{2}}"), 20 + 20 + 56 + 30 + 10},
        {titled("T", "\\left(x\\right)^2"), 20 + 20 + 56 + 10 + 5},
        {titled("T", "\\frac{1}{\\left(x\\right)^2}"), 20 + 20 + 56 + 30 + 15 + 10 + 5},
        {titled("T", "\\prod x"), 20 + 20 + 56 + 20},
        {titled("T", "\\frac{\\prod x}{\\binom{n}{k}}"), 20 + 20 + 56 + 30},
        {titled("T", "\\binom{n}{k} + \\sum x"), 20 + 20 + 56 + 30 + 20},
    };
    for (const auto& [step, height] : cases) {
        // Exact comparison of doubles works here because the heights are whole numbers.
        EXPECT_EQ(stepRowHeight(step), height) << step.title << " " << step.text;
    }
}

TEST(SolutionRows, StepRowsShowBoldTitlesMessagesAndCleanedLatex) {
    // The "#bold" ending is a marker, not text: it is cut from the title and sets the bold flag. A
    // visible title also moves the formula down by 20.
    auto bold = solutionStepRow(titled("Given#bold", "a = 5"));
    EXPECT_EQ(bold.title, "Given");
    EXPECT_TRUE(bold.bold);
    EXPECT_FALSE(bold.titleHidden);
    EXPECT_EQ(bold.formulaTopOffset, 20);

    // An empty title is hidden and leaves no gap above the formula. The message is wrapped in
    // \text so that it is drawn as words and not as a product of variables.
    auto message = solutionStepRow(SolutionStep::message("", "Finished"));
    EXPECT_EQ(message.latex, "\\text{Finished}");
    EXPECT_TRUE(message.titleHidden);
    EXPECT_EQ(message.formulaTopOffset, 0);
    EXPECT_FALSE(message.bold);

    auto plain = solutionStepRow(titled("Side", "a = 5"));
    EXPECT_EQ(plain.title, "Side");
    EXPECT_FALSE(plain.bold);
}

TEST(SolutionRows, SectionsDependOnStepsChartsAndVideos) {
    using Kind = SolutionRowKind;
    struct Case {
        SolutionLayout layout;
        std::vector<std::pair<Kind, std::size_t>> sections;
    };
    // A layout lists steps, chart groups and videos in that order. The step section stays even
    // with no rows, so there is at least one section. Three videos share a single strip row, and
    // videos without steps or charts add no section, whereas charts appear without steps.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {{Kind::step, 0}}},
        {{0, 0, 3}, {{Kind::step, 0}}},
        {{4, 2, 3}, {{Kind::step, 4}, {Kind::drawing, 2}, {Kind::videoStrip, 1}}},
        {{4, 0, 3}, {{Kind::step, 4}, {Kind::videoStrip, 1}}},
        {{4, 1, 0}, {{Kind::step, 4}, {Kind::drawing, 1}}},
        {{0, 2, 0}, {{Kind::step, 0}, {Kind::drawing, 2}}},
    };
    for (const auto& [layout, sections] : cases) {
        // The assertion stops the test on a wrong count, since the loop below uses the section
        // number as an index into the expected list.
        ASSERT_EQ(layout.numberOfSections(), static_cast<int>(sections.size()))
            << layout.steps << " " << layout.chartGroups << " " << layout.videos;
        for (int section = 0; section < layout.numberOfSections(); ++section) {
            EXPECT_EQ(layout.sectionKind(section), sections[section].first) << section;
            EXPECT_EQ(layout.numberOfRows(section), sections[section].second) << section;
        }
    }
}

TEST(VideoLink, WatchAndShortsLinksGiveIdAndStart) {
    struct Case {
        const char* link;
        std::optional<std::string> id;
        std::optional<long long> start;
    };
    // An id needs 11 characters, so "short" and the ten-character shorts link are rejected. The
    // start is read only from digits followed by "s": "90s" gives 90, while "1m30s", "s" and "90"
    // keep the video but drop the start. An empty parameter ("&&") and a missing "//" are
    // tolerated; another host is not.
    const std::vector<Case> cases = {
        {"https://www.youtube.com/watch?v=abcdefghijk", "abcdefghijk", std::nullopt},
        {"https://www.youtube.com/watch?v=abcdefghijk&t=90s", "abcdefghijk", 90},
        {"https://www.youtube.com/watch?v=abcdefghijk&&list=x&t=90s", "abcdefghijk", 90},
        {"https://www.youtube.com/watch?v=abcdefghijk&t=1m30s", "abcdefghijk", std::nullopt},
        {"https://www.youtube.com/watch?v=abcdefghijk&t=s", "abcdefghijk", std::nullopt},
        {"https://www.youtube.com/watch?v=abcdefghijk&t=90", "abcdefghijk", std::nullopt},
        {"https://www.youtube.com/watch?v=short&t=90s", std::nullopt, std::nullopt},
        {"https://www.youtube.com/watch?v=", std::nullopt, std::nullopt},
        {"https:youtube.com/shorts/abcdefghijk", "abcdefghijk", std::nullopt},
        {"https://youtube.com/shorts/abcdefghijk", "abcdefghijk", std::nullopt},
        {"https:youtube.com/shorts/abcdefghij", std::nullopt, std::nullopt},
        {"https://example.com/watch?v=abcdefghijk", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& [link, id, start] : cases) {
        auto request = parseVideoLink(link);
        ASSERT_EQ(request.has_value(), id.has_value()) << link;
        // Both sides are known to be equally empty here, so a rejected link has nothing more to
        // compare.
        if (!request) {
            continue;
        }
        EXPECT_EQ(request->videoId, *id) << link;
        EXPECT_EQ(request->options["iv_load_policy"], 1) << link;
        // Presence is tested before options["start"] is read, because operator[] would insert a
        // missing key.
        EXPECT_EQ(request->options.contains("start"), start.has_value()) << link;
        if (start) {
            EXPECT_EQ(request->options["start"], *start) << link;
        }
    }
}

TEST(SelectionPopup, SizeHighlightScrollAndPick) {
    std::vector<std::size_t> picked;
    // Row 2 of three is highlighted and the width is given as 200; the height of 120 follows from
    // the number of rows. The callback collects the picked rows.
    SelectionPopupTableViewController popup({"mm", "cm", "m"}, 2, 200,
                                            SelectionPopupTableViewController::TextAlignment::left,
                                            [&](std::size_t row) { picked.push_back(row); });
    EXPECT_EQ(popup.width(), 200);
    EXPECT_EQ(popup.height(), 120);
    // Scrolling waits for viewWillAppear, so construction alone must leave no scroll position.
    EXPECT_FALSE(popup.scrolledToMiddle());
    popup.viewWillAppear();
    EXPECT_EQ(popup.scrolledToMiddle(), 2u);
    auto state = popup.state();
    EXPECT_EQ(state["rows"][2]["highlighted"], true);
    EXPECT_EQ(state["rows"][0]["highlighted"], false);
    EXPECT_EQ(state["alignment"], "left");
    // Row 3 is one past the last row and must not reach the callback. Only row 1 is therefore
    // recorded.
    popup.didSelectRow(3);
    popup.didSelectRow(1);
    EXPECT_EQ(picked, std::vector<std::size_t>{1});

    // The callback is empty here, which is fine as long as no row is selected.
    SelectionPopupTableViewController plain(
        {"a"}, std::nullopt, 200, SelectionPopupTableViewController::TextAlignment::left, {});
    plain.viewWillAppear();
    EXPECT_FALSE(plain.scrolledToMiddle()) << "nothing is scrolled without a highlight";
}

}  // namespace
}  // namespace tavo
