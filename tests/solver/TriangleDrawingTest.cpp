/*
 * Pins down the geometry of triangleDrawing: side c lies horizontally from A, C is placed from b
 * and alpha, and the figure is shifted so that its leftmost and lowest points sit at 1. Each test
 * builds a value map, draws it, and reads the sides back from the first group in the order c, a,
 * b. The last test checks the degree-based cosine and sine on their own.
 */
#include "solver/TriangleDrawing.hpp"

#include "charts/ChartData.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace tavo {
namespace {

ValuesMap valuesOf(std::initializer_list<std::pair<const char*, double>> pairs) {
    ValuesMap values;
    for (const auto& [key, value] : pairs) {
        auto digit = std::make_shared<Digit>();
        digit->z = value;
        values[key] = digit;
    }
    return values;
}

// The returned reference points into groups, which must outlive it. A wrong index or chart type
// throws, which fails the test.
const LineChartData& line(const std::vector<ChartGroup>& groups, size_t index) {
    return dynamic_cast<const LineChartData&>(*groups.at(0).at(index));
}

TEST(TriangleDrawing, RightAngleAtA) {
    const auto groups = triangleDrawing(valuesOf({{"a", 5}, {"b", 3}, {"c", 4}, {"alpha", 90}}), 2);
    // Assertions stop the test here, since the lookups below need one group with three sides.
    ASSERT_EQ(groups.size(), 1U);
    ASSERT_EQ(groups[0].size(), 3U);
    const LineChartData& c = line(groups, 0);
    const LineChartData& a = line(groups, 1);
    const LineChartData& b = line(groups, 2);
    EXPECT_EQ(c.dataName, "c");
    EXPECT_EQ(c.chartColorHexCode, "#8987fa");
    // With alpha = 90, A is (1,1), B is (1+4, 1) and C is (1, 1+3); the sides form a closed
    // outline.
    EXPECT_EQ(c.startPoint, (ChartPoint{1, 1}));
    EXPECT_EQ(c.endPoint, (ChartPoint{5, 1}));
    EXPECT_EQ(a.dataName, "a");
    EXPECT_EQ(a.chartColorHexCode, "#fa8792");
    EXPECT_EQ(a.endPoint, (ChartPoint{1, 4}));
    EXPECT_EQ(b.dataName, "b");
    EXPECT_EQ(b.chartColorHexCode, "#94fa87");
    EXPECT_EQ(b.startPoint, (ChartPoint{1, 4}));
    EXPECT_EQ(b.endPoint, (ChartPoint{1, 1}));
    // Each marked point is the middle of its side: for a, between (5,1) and (1,4), that is (3,
    // 2.5).
    EXPECT_EQ(c.markedPoints, (std::vector<ChartPoint>{{3, 1}}));
    EXPECT_EQ(a.markedPoints, (std::vector<ChartPoint>{{3, 2.5}}));
    EXPECT_EQ(b.markedPoints, (std::vector<ChartPoint>{{1, 2.5}}));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(line(groups, i).axisLimit, 5);
        EXPECT_EQ(line(groups, i).frameRatio, 1.0);
        EXPECT_EQ(line(groups, i).chartTitle, "Arbitrary Triangle");
    }
    EXPECT_EQ(a.length, 5);
}

TEST(TriangleDrawing, ObtuseAngleShiftsTheFigureRight) {
    const auto groups =
        triangleDrawing(valuesOf({{"a", 3.6}, {"b", 2}, {"c", 2.1}, {"alpha", 120}}), 2);
    const LineChartData& c = line(groups, 0);
    const LineChartData& a = line(groups, 1);
    // C lies 2*cos(120) = -1 from A horizontally, so everything moves right by 1 and A lands at x
    // = 2. C's height is 1 + 2*sin(120), rounded to 2.73.
    EXPECT_EQ(c.startPoint, (ChartPoint{2, 1}));
    EXPECT_EQ(a.endPoint, (ChartPoint{1, 2.73}));
    EXPECT_EQ(a.length, 3.6) << "lengths are not rounded";
}

TEST(TriangleDrawing, StraightAngleLiesOnTheAxisLeftOfA) {
    const auto groups =
        triangleDrawing(valuesOf({{"a", 5}, {"b", 2}, {"c", 3}, {"alpha", 180}}), 2);
    const LineChartData& a = line(groups, 1);
    // C falls 2 to the left of A, so the shift puts C at 1 and A at 3.
    EXPECT_EQ(a.endPoint, (ChartPoint{1, 1}));
    EXPECT_EQ(line(groups, 0).startPoint, (ChartPoint{3, 1}));
}

TEST(TriangleDrawing, ZeroPlacesRoundEveryCoordinate) {
    const auto groups =
        triangleDrawing(valuesOf({{"a", 4.4}, {"b", 3.3}, {"c", 5.5}, {"alpha", 53}}), 0);
    const LineChartData& a = line(groups, 1);
    EXPECT_EQ(a.endPoint[0], std::round(a.endPoint[0]));
    EXPECT_EQ(a.endPoint[1], std::round(a.endPoint[1]));
    // B lies at 1 + 5.5 = 6.5 before rounding, and the axis must still reach it.
    EXPECT_GE(a.axisLimit, 6.5);
}

TEST(TriangleDrawing, NeedsThreeSidesAndAlpha) {
    EXPECT_TRUE(triangleDrawing(valuesOf({{"a", 5}, {"b", 3}, {"c", 4}}), 2).empty());
    ValuesMap withoutValue = valuesOf({{"a", 5}, {"b", 3}, {"c", 4}});
    // The key is present here but its Digit was never given a number, which must count as missing
    // too.
    withoutValue["alpha"] = std::make_shared<Digit>();
    EXPECT_TRUE(triangleDrawing(withoutValue, 2).empty());
}

TEST(TriangleDrawing, ExactCosineAndSineAtRightAngles) {
    struct Case {
        double degrees;
        double cosine;
        double sine;
    };
    for (const auto& [degrees, cosine, sine] : std::vector<Case>{{90, 0, 1},
                                                                 {270, 0, -1},
                                                                 {-90, 0, -1},
                                                                 {0, 1, 0},
                                                                 {360, 1, 0},
                                                                 {180, -1, 0},
                                                                 {-180, -1, 0}}) {
        // Compared exactly on purpose: std::cos of a rounded pi/2 gives about 6e-17 instead of 0,
        // so plain conversion to radians would not pass.
        EXPECT_EQ(cosineOfDegrees(degrees), cosine) << degrees;
        EXPECT_EQ(sineOfDegrees(degrees), sine) << degrees;
    }
    EXPECT_DOUBLE_EQ(cosineOfDegrees(60), 0.5);
}

}  // namespace
}  // namespace tavo
