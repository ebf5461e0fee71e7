/*
 * Builds the chart records and converts their enumerations to and from text. Both directions of a
 * conversion search the same constant table, so a listed value survives the round trip and the two
 * cannot drift apart. The constructors move their arguments into public fields without checking or
 * deriving anything, so consistency between fields rests with the caller. Two small formatters
 * produce finished text: the label of a line segment and a hex colour.
 */
#include "charts/ChartData.hpp"

#include "numbers/DecimalFormat.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace tavo {
namespace {

// Compares whole strings exactly, including case: "IV" finds the fourth quadrant, "iv" finds
// nothing.
template <typename Enum, size_t N>
std::optional<Enum> fromText(const std::array<std::pair<Enum, std::string_view>, N>& forms,
                             std::string_view text) {
    for (const auto& [value, form] : forms) {
        if (form == text) {
            return value;
        }
    }
    return std::nullopt;
}

// The returned view points at a string literal in the table, so it stays valid for the life of the
// program. A value with no row gives an empty view.
template <typename Enum, size_t N>
std::string_view toText(const std::array<std::pair<Enum, std::string_view>, N>& forms, Enum value) {
    for (const auto& [candidate, form] : forms) {
        if (candidate == value) {
            return form;
        }
    }
    return {};
}

// A new enumerator needs a row here and a larger size. Too many rows fail to compile, but too few
// do so silently: size 8 with 7 rows would add a last entry of line with empty text, and empty
// text would then parse as line.
constexpr std::array<std::pair<ChartDataType, std::string_view>, 7> kChartDataTypes{{
    {ChartDataType::line, "line"},
    {ChartDataType::unitCircle, "unitCircle"},
    {ChartDataType::trigonometric, "trigonometric"},
    {ChartDataType::commonSpline, "commonSpline"},
    {ChartDataType::histogram, "histogram"},
    {ChartDataType::distributionFunction, "distributionFunction"},
    {ChartDataType::bernoulliDistributionTree, "bernoulliDistributionTree"},
}};

// Quadrants are written as Roman numerals, so "2" or "second" does not parse.
constexpr std::array<std::pair<Quadrant, std::string_view>, 4> kQuadrants{{
    {Quadrant::first, "I"},
    {Quadrant::second, "II"},
    {Quadrant::third, "III"},
    {Quadrant::fourth, "IV"},
}};

// These forms are capitalised and differ from seriesName(): "Sin" parses, while "sin" and "sin(x)"
// do not.
constexpr std::array<std::pair<TrigonometricType, std::string_view>, 3> kTrigonometricTypes{{
    {TrigonometricType::sin, "Sin"},
    {TrigonometricType::cos, "Cos"},
    {TrigonometricType::tan, "Tan"},
}};

}  // namespace

std::string_view toString(ChartDataType type) {
    return toText(kChartDataTypes, type);
}
std::string_view toString(Quadrant quadrant) {
    return toText(kQuadrants, quadrant);
}
std::string_view toString(TrigonometricType type) {
    return toText(kTrigonometricTypes, type);
}
std::optional<ChartDataType> chartDataTypeFromString(std::string_view text) {
    return fromText(kChartDataTypes, text);
}
std::optional<Quadrant> quadrantFromString(std::string_view text) {
    return fromText(kQuadrants, text);
}
std::optional<TrigonometricType> trigonometricTypeFromString(std::string_view text) {
    return fromText(kTrigonometricTypes, text);
}

// Gives display text that trigonometricTypeFromString() does not read back.
std::string_view seriesName(TrigonometricType type) {
    switch (type) {
        case TrigonometricType::sin:
            return "sin(x)";
        case TrigonometricType::cos:
            return "cos(x)";
        case TrigonometricType::tan:
            return "tan(x)";
    }
    // Reached only by a value outside the enumerators.
    return {};
}

// The length is stored as given, not measured from the start and end points, so the label shows
// the caller's number even if the points are scaled differently.
LineChartData::LineChartData(double ratio, std::string title, std::string name,
                             std::optional<std::string> colorHexCode, ChartPoint start,
                             ChartPoint end, std::vector<ChartPoint> marked,
                             std::optional<double> segmentLength, double limit)
    : ChartData(ratio),
      chartTitle(std::move(title)),
      dataName(std::move(name)),
      chartColorHexCode(std::move(colorHexCode)),
      startPoint(std::move(start)),
      endPoint(std::move(end)),
      markedPoints(std::move(marked)),
      length(segmentLength),
      axisLimit(limit) {}

// A segment named "a" without a length reads "a = ?". The parentheses are needed because + binds
// tighter than the conditional operator.
std::string LineChartData::label() const {
    return dataName + " = " + (length ? shortestText(*length) : std::string("?"));
}

// The frame ratio is fixed at 2.0, twice as wide as high, where the other charts take it from the
// caller. Each value may be absent and stays absent rather than becoming zero.
UnitCircleChartData::UnitCircleChartData(std::optional<double> alphaValue,
                                         std::optional<double> bValue,
                                         std::optional<double> angleValue, std::optional<int> turns,
                                         std::optional<Quadrant> quadrantValue)
    : ChartData(2.0),
      alpha(alphaValue),
      b(bValue),
      angle(angleValue),
      fullCircles(turns),
      quadrant(quadrantValue) {}

// Graph length and curve type may be missing; offset, period and amplitude always hold a number.
TrigonometricChartData::TrigonometricChartData(double ratio, std::optional<double> graphLength,
                                               double offsetValue, double period,
                                               double amplitudeValue,
                                               std::optional<TrigonometricType> curveType)
    : ChartData(ratio),
      lengthOfGraph(graphLength),
      offset(offsetValue),
      periodLength(period),
      amplitude(amplitudeValue),
      type(curveType) {}

// The points keep the caller's order; nothing is sorted here.
CommonSplineChartData::CommonSplineChartData(double ratio, std::string title, std::string name,
                                             std::optional<std::string> colorHexCode,
                                             std::vector<ChartPoint> points,
                                             std::optional<double> graphLength)
    : ChartData(ratio),
      chartTitle(std::move(title)),
      dataName(std::move(name)),
      chartColorHexCode(std::move(colorHexCode)),
      dataSet(std::move(points)),
      lengthOfGraph(graphLength) {}

// There is no chart-wide colour, since each data set carries its own optional one.
HistogramChartData::HistogramChartData(double ratio, std::string title, std::string name,
                                       std::string xAxis, std::vector<ColoredDataSet> dataSets)
    : ChartData(ratio),
      chartTitle(std::move(title)),
      dataName(std::move(name)),
      xAxisName(std::move(xAxis)),
      dataSetWithColorTheme(std::move(dataSets)) {}

// The two flags are neighbours of the same type, so swapping them compiles without complaint:
// presentation view comes first, converse second. The same goes for title, name and axis name.
DistributionFunctionChartData::DistributionFunctionChartData(
    double ratio, std::string title, std::string name, std::string xAxis,
    std::optional<std::string> colorHexCode, std::vector<ChartPoint> points, bool presentationView,
    bool converse)
    : ChartData(ratio),
      chartTitle(std::move(title)),
      dataName(std::move(name)),
      xAxisName(std::move(xAxis)),
      chartColorHexCode(std::move(colorHexCode)),
      dataSet(std::move(points)),
      isPresentationView(presentationView),
      isConverse(converse) {}

// Hits come before trials, both plain ints: 2 hits in 5 trials is passed as 2, 5.
BernoulliDistributionTreeChartData::BernoulliDistributionTreeChartData(
    double ratio, std::string title, std::optional<std::string> colorHexCode,
    double successProbability, int hitCount, int trialCount)
    : ChartData(ratio),
      chartTitle(std::move(title)),
      chartColorHexCode(std::move(colorHexCode)),
      probabilityOfSuccess(successProbability),
      hits(hitCount),
      trials(trialCount) {}

// Channels are cut down, not rounded: (1.0, 0.5, 0.0) gives 255, 127 and 0, so "#ff7f00".
std::string hexColor(double red, double green, double blue) {
    const auto channel = [](double value) {
        // Clamping comes before the cast because a negative double has no defined unsigned value,
        // and a result above 255 would spill into the neighbouring channel once shifted.
        return static_cast<unsigned>(std::clamp(value, 0.0, 1.0) * 255.0);
    };
    // The zero padding keeps six digits when red is small: pure blue is "#0000ff", not "#ff".
    return fmt::format("#{:06x}", (channel(red) << 16) | (channel(green) << 8) | channel(blue));
}

}  // namespace tavo
