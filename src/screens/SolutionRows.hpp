#pragma once

#include "core/SolutionStep.hpp"

#include <cstddef>
#include <string>

namespace tavo {

// The kinds of rows of the solution table.
enum class SolutionRowKind { step, drawing, videoStrip };

// How the solution table is divided, from the numbers of steps, chart groups and video links.
struct SolutionLayout {
    std::size_t steps = 0;
    std::size_t chartGroups = 0;
    std::size_t videos = 0;

    int numberOfSections() const;
    // Section 0 holds the steps; the last section holds the video strip when there are
    // videos; any other section the drawings.
    SolutionRowKind sectionKind(int section) const;
    std::size_t numberOfRows(int section) const;
};

// A step as its row shows it.
struct SolutionStepRow {
    std::string title;  // without the "#bold" suffix
    bool bold = false;
    bool titleHidden = false;
    double formulaTopOffset = 0;
    std::string latex;  // what the typesetting label shows

    bool operator==(const SolutionStepRow&) const = default;
};

SolutionStepRow solutionStepRow(const SolutionStep& step);

// The height of a step's row from its title and its raw LaTeX.
double stepRowHeight(const SolutionStep& step);

}  // namespace tavo
