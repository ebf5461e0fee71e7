#pragma once

#include "core/CalculationResult.hpp"

#include <string>
#include <vector>

namespace tavo {

// The sentence that says that two triangles fit and how they differ, with the first value in
// the order of the input fields in which they differ ("Two triangles fit: β ≈ 64.15° or
// β ≈ 115.85°"), localised. Empty unless exactly two figures are given.
std::string twoTrianglesHeadline(const std::vector<SolvedFigure>& figures, int decimalPlaces,
                                 bool withFraction);

// "Triangle 2 of 2", localised; `index` counts from 0.
std::string triangleHeading(size_t index, size_t count);

}  // namespace tavo
