#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavo {

// A drawing is described by chart records that say what to draw, not how; the solution screen
// and the SVG renderer decide how.

enum class ChartDataType {
    line,
    unitCircle,
    trigonometric,
    commonSpline,
    histogram,
    distributionFunction,
    bernoulliDistributionTree,
};

enum class Quadrant { first, second, third, fourth };

enum class TrigonometricType { sin, cos, tan };

// Text forms of the enumerations; building from any other text gives no value.
std::string_view toString(ChartDataType type);
std::string_view toString(Quadrant quadrant);
std::string_view toString(TrigonometricType type);
std::optional<ChartDataType> chartDataTypeFromString(std::string_view text);
std::optional<Quadrant> quadrantFromString(std::string_view text);
std::optional<TrigonometricType> trigonometricTypeFromString(std::string_view text);

// The series name of a curve in a chart: "sin(x)", "cos(x)", "tan(x)".
std::string_view seriesName(TrigonometricType type);

using ChartPoint = std::vector<double>;  // [x, y]

class ChartData {
  public:
    virtual ~ChartData() = default;

    virtual ChartDataType chartDataType() const = 0;

    double frameRatio = 1.0;  // width / height of the area the chart is drawn in

  protected:
    explicit ChartData(double ratio) : frameRatio(ratio) {}
    ChartData(const ChartData&) = default;
    ChartData& operator=(const ChartData&) = default;
};

// One straight segment of a figure, labelled at its marked points.
class LineChartData : public ChartData {
  public:
    LineChartData(double ratio, std::string title, std::string name,
                  std::optional<std::string> colorHexCode, ChartPoint start, ChartPoint end,
                  std::vector<ChartPoint> marked, std::optional<double> segmentLength,
                  double limit);

    ChartDataType chartDataType() const override { return ChartDataType::line; }

    // The label at the marked points: "a = 5.0".
    std::string label() const;

    std::string chartTitle;
    std::string dataName;
    std::optional<std::string> chartColorHexCode;
    ChartPoint startPoint;
    ChartPoint endPoint;
    std::vector<ChartPoint> markedPoints;
    std::optional<double> length;
    double axisLimit = 0;
};

// An angle on the unit circle.
class UnitCircleChartData : public ChartData {
  public:
    UnitCircleChartData(std::optional<double> alphaValue, std::optional<double> bValue,
                        std::optional<double> angleValue, std::optional<int> turns,
                        std::optional<Quadrant> quadrantValue);

    ChartDataType chartDataType() const override { return ChartDataType::unitCircle; }

    std::optional<double> alpha;
    std::optional<double> b;
    std::optional<double> angle;
    std::optional<int> fullCircles;
    std::optional<Quadrant> quadrant;
};

// One period-based curve.
class TrigonometricChartData : public ChartData {
  public:
    TrigonometricChartData(double ratio, std::optional<double> graphLength, double offsetValue,
                           double period, double amplitudeValue,
                           std::optional<TrigonometricType> curveType);

    ChartDataType chartDataType() const override { return ChartDataType::trigonometric; }

    std::optional<double> lengthOfGraph;
    double offset = 0;
    double periodLength = 0;
    double amplitude = 0;
    std::optional<TrigonometricType> type;
};

// A smooth curve through points.
class CommonSplineChartData : public ChartData {
  public:
    CommonSplineChartData(double ratio, std::string title, std::string name,
                          std::optional<std::string> colorHexCode, std::vector<ChartPoint> points,
                          std::optional<double> graphLength);

    ChartDataType chartDataType() const override { return ChartDataType::commonSpline; }

    std::string chartTitle;
    std::string dataName;
    std::optional<std::string> chartColorHexCode;
    std::vector<ChartPoint> dataSet;
    std::optional<double> lengthOfGraph;
};

struct ColoredDataSet {
    std::optional<std::string> hexColor;
    std::vector<ChartPoint> dataValues;
};

// Bars, in sets that each may have their own colour.
class HistogramChartData : public ChartData {
  public:
    HistogramChartData(double ratio, std::string title, std::string name, std::string xAxis,
                       std::vector<ColoredDataSet> dataSets);

    ChartDataType chartDataType() const override { return ChartDataType::histogram; }

    std::string chartTitle;
    std::string dataName;
    std::string xAxisName;
    std::vector<ColoredDataSet> dataSetWithColorTheme;
};

// A step function.
class DistributionFunctionChartData : public ChartData {
  public:
    DistributionFunctionChartData(double ratio, std::string title, std::string name,
                                  std::string xAxis, std::optional<std::string> colorHexCode,
                                  std::vector<ChartPoint> points, bool presentationView,
                                  bool converse);

    ChartDataType chartDataType() const override { return ChartDataType::distributionFunction; }

    std::string chartTitle;
    std::string dataName;
    std::string xAxisName;
    std::optional<std::string> chartColorHexCode;
    std::vector<ChartPoint> dataSet;
    bool isPresentationView = false;  // show as a formula panel instead of a chart
    bool isConverse = false;
};

// A probability tree of repeated trials.
class BernoulliDistributionTreeChartData : public ChartData {
  public:
    BernoulliDistributionTreeChartData(double ratio, std::string title,
                                       std::optional<std::string> colorHexCode,
                                       double successProbability, int hitCount, int trialCount);

    ChartDataType chartDataType() const override {
        return ChartDataType::bernoulliDistributionTree;
    }

    std::string chartTitle;
    std::optional<std::string> chartColorHexCode;
    double probabilityOfSuccess = 0;
    int hits = 0;
    int trials = 0;
};

// A colour of 8-bit channels as "#rrggbb" in lower case, from channels in 0...1.
std::string hexColor(double red, double green, double blue);

}  // namespace tavo
