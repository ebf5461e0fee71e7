/*
 * Computes the corners of the triangle from b, c and alpha and passes each side to the chart as a
 * line with its middle point and its length. Side a adds only its length, since its ends follow
 * from the other values. C is rounded before the shift, so the points derived from it build on the
 * rounded position.
 */
#include "solver/TriangleDrawing.hpp"

#include "charts/ChartData.hpp"
#include "core/LocalizedString.hpp"
#include "latex/Operation.hpp"
#include "numbers/TavoMathOperation.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace tavo {
// The drawing takes its sines and cosines from the evaluator's arithmetic, so a right or
// straight angle is drawn exactly where the steps computed it exactly.
double cosineOfDegrees(double degrees) {
    return detail::operate(detail::Operation::kCos, degrees, 0);
}

double sineOfDegrees(double degrees) {
    return detail::operate(detail::Operation::kSin, degrees, 0);
}

std::vector<ChartGroup> triangleDrawing(const ValuesMap& values, int places) {
    const auto a = valueOf(values, "a");
    const auto b = valueOf(values, "b");
    const auto c = valueOf(values, "c");
    const auto alpha = valueOf(values, "alpha");
    if (!a || !b || !c || !alpha) {
        return {};
    }
    const auto round = [places](double x) {
        return TavoMathOperation::roundedToPlaces(places, x);
    };

    // With b = 4, alpha = 120 and 2 places, x is -2 and y is 3.46.
    const double x = round(cosineOfDegrees(*alpha) * *b);
    const double y = round(sineOfDegrees(*alpha) * *b);
    // An obtuse alpha puts C left of A. For x = -2 the shift is 3, which places A at x = 3 and C
    // at x = 1.
    const double shift = x < 0 ? std::fabs(x) + 1 : 1;

    const ChartPoint vertexA{shift, 1};
    const ChartPoint vertexB{shift + *c, 1};
    const ChartPoint vertexC{x + shift, y + 1};

    const ChartPoint middleOfC{round((shift + (shift + *c)) * 0.5), round(1)};
    const ChartPoint middleOfA{round(((shift + *c) + (x + shift)) * 0.5),
                               round(((y + 1) + 1) * 0.5)};
    const ChartPoint middleOfB{round(((x + shift) + shift) * 0.5), round(((y + 1) + 1) * 0.5)};

    // One limit over the x and y values of every corner, rounded up and given to all three lines,
    // so they share one scale.
    const double axisLimit = std::ceil(
        std::max({vertexA[0], vertexA[1], vertexB[0], vertexB[1], vertexC[0], vertexC[1]}));
    const std::string& title = LocalizedString("Arbitrary Triangle");
    const auto side = [&](const char* name, const char* color, const ChartPoint& start,
                          const ChartPoint& end, const ChartPoint& middle, double length) {
        return std::make_shared<const LineChartData>(1.0, title, name, color, start, end,
                                                     std::vector<ChartPoint>{middle}, length,
                                                     axisLimit);
    };
    // The sides run A to B, B to C and C to A, so the lines form a closed outline.
    return {ChartGroup{
        side("c", "#8987fa", vertexA, vertexB, middleOfC, *c),
        side("a", "#fa8792", vertexB, vertexC, middleOfA, *a),
        side("b", "#94fa87", vertexC, vertexA, middleOfB, *b),
    }};
}

}  // namespace tavo
