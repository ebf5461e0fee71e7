/*
 * Checks the chart records and the SVG drawn from them. The record tests cover text forms of the
 * enumerations, the type and frame ratio a record reports, its label and its colours. The drawing
 * tests pass shared pointers to the common base class to renderChartSvg() and search the returned
 * text for pieces that must or must not be there. Records passed together give one drawing, as the
 * three sides of the triangle do.
 */
#include "charts/ChartData.hpp"
#include "charts/ChartSvg.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tavo {
namespace {

TEST(ChartData, EnumerationTextFormsRoundTrip) {
    for (auto type :
         {ChartDataType::line, ChartDataType::unitCircle, ChartDataType::trigonometric,
          ChartDataType::commonSpline, ChartDataType::histogram,
          ChartDataType::distributionFunction, ChartDataType::bernoulliDistributionTree}) {
        // The conversion back gives an optional, so a text form that is not recognised fails here
        // as well as one that leads to another value.
        EXPECT_EQ(chartDataTypeFromString(toString(type)), type);
    }
    // Text is matched with its case, and the spelling differs between the enumerations: chart
    // types start in lower case, quadrants are capital Roman numerals and functions start with a
    // capital. Anything else gives nullopt.
    EXPECT_EQ(chartDataTypeFromString("histogram"), ChartDataType::histogram);
    EXPECT_EQ(chartDataTypeFromString("Histogram"), std::nullopt);
    EXPECT_EQ(quadrantFromString("III"), Quadrant::third);
    EXPECT_EQ(toString(Quadrant::fourth), "IV");
    EXPECT_EQ(quadrantFromString("iv"), std::nullopt);
    EXPECT_EQ(trigonometricTypeFromString("Cos"), TrigonometricType::cos);
    EXPECT_EQ(trigonometricTypeFromString("cos"), std::nullopt);
    EXPECT_EQ(seriesName(TrigonometricType::tan), "tan(x)");
}

TEST(ChartData, RecordsCarryTheirTypeAndFrameRatio) {
    const UnitCircleChartData circle(30, std::nullopt, 30, 0, Quadrant::first);
    // The circle is given no ratio and reports 2.0 by itself, whereas a line takes its ratio as
    // the first argument.
    EXPECT_EQ(circle.frameRatio, 2.0);
    EXPECT_EQ(circle.chartDataType(), ChartDataType::unitCircle);
    const LineChartData line(1.0, "Arbitrary Triangle", "a", "#fa8792", {5, 1}, {1, 4}, {{3, 2.5}},
                             5, 5);
    EXPECT_EQ(line.chartDataType(), ChartDataType::line);
    EXPECT_EQ(line.label(), "a = 5.0");
    // Each component from 0 to 1 is multiplied by 255 and cut off, not rounded: 0.98 × 255 = 249.9
    // becomes 249, which is f9, where rounding would give fa.
    EXPECT_EQ(hexColor(0.27, 0.35, 0.39), "#445963");
    EXPECT_EQ(hexColor(0.98, 0.41, 0.23), "#f9683a");
}

std::shared_ptr<const ChartData> side(std::string name, std::string color, ChartPoint start,
                                      ChartPoint end, double length, double limit) {
    // The middle is worked out before start and end are moved into the record. For (5, 1) and (1,
    // 4) it is (3, 2.5).
    ChartPoint middle{(start[0] + end[0]) / 2, (start[1] + end[1]) / 2};
    return std::make_shared<LineChartData>(1.0, "Triangle <&>", std::move(name), std::move(color),
                                           std::move(start), std::move(end),
                                           std::vector<ChartPoint>{middle}, length, limit);
}

TEST(ChartSvg, AxesOfSeveralLinesRunFromZeroToTheEnlargedLimit) {
    const auto first =
        std::make_shared<LineChartData>(1.0, "", "c", std::nullopt, ChartPoint{0, 0},
                                        ChartPoint{1, 0}, std::vector<ChartPoint>{}, 1, 7.3);
    // The second line is a copy of the first, so only the number of lines differs between the two
    // calls below.
    const auto second = std::make_shared<LineChartData>(*first);
    const AxisRange several = lineAxisRange({first.get(), second.get()});
    EXPECT_EQ(several.minimum, 0);
    EXPECT_EQ(several.maximum, 9);  // 7.3 × 1.1 = 8.03, rounded up
    // A single line gets a range that is symmetric about zero and uses the limit as it is, neither
    // enlarged nor rounded.
    const AxisRange single = lineAxisRange({first.get()});
    EXPECT_EQ(single.minimum, -7.3);
    EXPECT_EQ(single.maximum, 7.3);
}

TEST(ChartSvg, DrawsLabelledColouredSides) {
    // The third colour would close its attribute and open an element if it were copied into the
    // SVG, and the title from side() holds characters that XML reserves. Both have to come out
    // harmless: the title escaped, the colour replaced.
    const std::vector<std::shared_ptr<const ChartData>> triangle{
        side("c", "#8987fa", {1, 1}, {5, 1}, 4, 5),
        side("a", "#fa8792", {5, 1}, {1, 4}, 5, 5),
        side("b", "not-a-colour\"/><script>", {1, 4}, {1, 1}, 3, 5),
    };
    const std::string svg = renderChartSvg(triangle);
    EXPECT_TRUE(svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_NE(svg.find("<title>Triangle &lt;&amp;&gt;</title>"), std::string::npos);
    EXPECT_NE(svg.find(">c = 4.0</text>"), std::string::npos);
    EXPECT_NE(svg.find(">a = 5.0</text>"), std::string::npos);
    EXPECT_NE(svg.find("stroke=\"#8987fa\""), std::string::npos);
    EXPECT_EQ(svg.find("<script>"), std::string::npos) << "a colour is never written unchecked";
    EXPECT_NE(svg.find("stroke=\"#445963\""), std::string::npos) << "bad colours use the default";
    // No records give an empty string, not an SVG without content.
    EXPECT_TRUE(renderChartSvg({}).empty());
}

TEST(ChartSvg, OtherKindsGetTheirOwnView) {
    // Several records hold values at the edge of what a view can draw: an angle of 400, which is
    // one turn of 360 and 40 more, a tangent over 0 to 6.28, where it has poles near 1.57 and
    // 4.71, and a spline with a point made from empty braces.
    const std::vector<std::shared_ptr<const ChartData>> records{
        std::make_shared<UnitCircleChartData>(400, std::nullopt, 40, 1, Quadrant::first),
        std::make_shared<TrigonometricChartData>(2.0, std::nullopt, 0, 6.28, 1,
                                                 TrigonometricType::tan),
        std::make_shared<HistogramChartData>(
            2.0, "h", "bars", "x", std::vector<ColoredDataSet>{{"#ff0000", {{1, 2}, {2, 3}}}}),
        std::make_shared<DistributionFunctionChartData>(2.0, "F", "F", "x", std::nullopt,
                                                        std::vector<ChartPoint>{{0, 0}, {1, 0.5}},
                                                        false, false),
        std::make_shared<BernoulliDistributionTreeChartData>(1.0, "tree", std::nullopt, 0.3, 2, 40),
        std::make_shared<CommonSplineChartData>(1.0, "s", "s", std::nullopt,
                                                std::vector<ChartPoint>{{0, 1}, {}}, std::nullopt),
    };
    for (const auto& record : records) {
        const std::string svg = renderChartSvg({record});
        EXPECT_TRUE(svg.starts_with("<svg")) << toString(record->chartDataType());
        EXPECT_TRUE(svg.ends_with("</svg>\n")) << toString(record->chartDataType());
        // A coordinate that could not be computed would be printed as "nan", and a viewer could
        // not draw it.
        EXPECT_EQ(svg.find("nan"), std::string::npos) << toString(record->chartDataType());
    }
}

}  // namespace
}  // namespace tavo
