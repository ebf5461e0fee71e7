/*
 * Works out how the solution table is divided and what a step's row shows, without drawing
 * anything. SolutionLayout derives sections and row counts from three totals, while
 * solutionStepRow and stepRowHeight each read the same step. Those two must agree on when a title
 * is present, or the height would not fit the row's content.
 */
#include "screens/SolutionRows.hpp"

#include "core/TavoStringOutput.hpp"

#include <string_view>

namespace tavo {

namespace {

constexpr std::string_view boldSuffix = "#bold";

bool contains(std::string_view text, std::string_view piece) {
    return text.find(piece) != std::string_view::npos;
}

// Counts matches that do not overlap: four backslashes hold two "\\" breaks, not three. The piece
// must not be empty, or the search would never advance.
std::size_t occurrences(std::string_view text, std::string_view piece) {
    std::size_t count = 0;
    for (auto at = text.find(piece); at != std::string_view::npos;
         at = text.find(piece, at + piece.size())) {
        ++count;
    }
    return count;
}

}  // namespace

int SolutionLayout::numberOfSections() const {
    // Section 0 is counted even when it has no rows.
    if (steps == 0) {
        return chartGroups == 0 ? 1 : 2;
    }
    // With 5 steps, 2 chart groups and 3 videos there are 3 sections, holding 5, 2 and 1 rows.
    return 1 + (chartGroups > 0 ? 1 : 0) + (videos > 0 ? 1 : 0);
}

SolutionRowKind SolutionLayout::sectionKind(int section) const {
    if (section == 0) {
        return SolutionRowKind::step;
    }
    if (section == numberOfSections() - 1 && videos > 0) {
        return SolutionRowKind::videoStrip;
    }
    return SolutionRowKind::drawing;
}

std::size_t SolutionLayout::numberOfRows(int section) const {
    // Checked first because sectionKind gives an answer for indices outside the table too.
    if (section < 0 || section >= numberOfSections()) {
        return 0;
    }
    switch (sectionKind(section)) {
        case SolutionRowKind::step:
            return steps;
        case SolutionRowKind::videoStrip:
            return 1;
        case SolutionRowKind::drawing:
            return chartGroups;
    }
    return 0;
}

SolutionStepRow solutionStepRow(const SolutionStep& step) {
    SolutionStepRow row;
    std::string_view title = step.title;
    if (title.ends_with(boldSuffix)) {
        title.remove_suffix(boldSuffix.size());
        row.bold = true;
    }
    row.title = std::string(title);
    // Judged on the raw title, as in stepRowHeight: a title of just "#bold" shows no text but
    // keeps its space.
    row.titleHidden = step.title.empty();
    row.formulaTopOffset = row.titleHidden ? 0 : 20;
    if (step.kind == SolutionStep::Kind::message) {
        // Messages are wrapped as plain text and skip the normalisation that formulas get.
        row.latex = "\\text{" + step.text + "}";
    } else {
        row.latex = TavoStringOutput::normalizeLatex(step.text);
    }
    return row;
}

double stepRowHeight(const SolutionStep& step) {
    // A missing title lowers the height by 42 in all. A message adds a fixed 76 whatever its
    // length: 96 with a title, 54 without.
    double height = step.title.empty() ? -22 : 20;
    if (step.kind == SolutionStep::Kind::message) {
        return height + 76;
    }
    std::string_view latex = step.text;
    bool fraction = contains(latex, "\\frac");
    // Each feature below adds its amount once, however often it occurs. A titled "\frac{a}{b}^2"
    // comes to 20 + 20 + 56 + 30 + 15 = 141.
    height += 20;
    bool lineBreak = contains(latex, "\\\\");
    height += lineBreak ? 100 : 56;
    // Splitting at every "\\" gives one part more than there are breaks.
    if (occurrences(latex, "\\\\") + 1 > 2) {
        height += 20;
    }
    if (fraction) {
        height += 30;
    }
    // Matches a fraction that directly opens a group, such as a numerator that is itself a
    // fraction; this comes on top of the 30 above.
    if (contains(latex, "{\\frac")) {
        height += 10;
    }
    if (contains(latex, "\\sqrt")) {
        height += 10;
    }
    if (contains(latex, "_")) {
        height += 5;
    }
    if (contains(latex, "^")) {
        height += fraction ? 15 : 10;
    }
    if (contains(latex, "\\sum")) {
        height += 20;
    }
    if (contains(latex, "\\left(")) {
        height += fraction ? 10 : 5;
    }
    if (contains(latex, "\\prod") && !fraction) {
        height += 20;
    }
    if (contains(latex, "\\binom") && !fraction) {
        height += 30;
    }
    if (fraction && contains(latex, "\\right)^")) {
        height += 5;
    }
    return height;
}

}  // namespace tavo
