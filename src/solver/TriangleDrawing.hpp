#pragma once

#include "core/CalculationResult.hpp"
#include "numbers/Digit.hpp"

#include <vector>

namespace tavo {

// The solved triangle drawn to scale: side c along the x axis from A to B, C reached from A
// along b at the angle alpha, the figure shifted so that every x is at least 1 and c lies at
// y = 1. Gives one group of three line records (c, a, b), or no group when a, b, c or alpha is
// missing. Coordinates are rounded to `places`.
std::vector<ChartGroup> triangleDrawing(const ValuesMap& values, int places);

// Cosine and sine of an angle in degrees, exact at multiples of 90 degrees.
double cosineOfDegrees(double degrees);
double sineOfDegrees(double degrees);

}  // namespace tavo
