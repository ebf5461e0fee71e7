/*
 * Draws a group of chart records as the text of one SVG document. renderChartSvg decides whether
 * the whole group shares one view, as lines or as splines, or only its first record is drawn, and
 * calls the matching render function. Each of these builds a Plot, which fixes the scale, and
 * appends elements in painting order: Plot's open starts the svg element and the render function
 * writes the closing tag. Coordinates stay in chart units until px and py turn them into document
 * units.
 */
#include "charts/ChartSvg.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace tavo {
namespace {

// Works in one pass over the input, so the ampersands it writes are not escaped again. Quotes are
// covered because open also puts the title into an attribute.
std::string escapeXml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// Only "#" and six hex digits reach the document; anything else falls back to the default.
std::string safeColor(const std::optional<std::string>& color, const std::string& fallback) {
    // The cast to unsigned char is needed because isxdigit is undefined for negative values, which
    // a char of non-ASCII text can have.
    if (!color || color->size() != 7 || (*color)[0] != '#' ||
        !std::all_of(color->begin() + 1, color->end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
        return fallback;
    }
    return *color;
}

// A missing, infinite or NaN coordinate counts as 0, so a point with x alone lands on y = 0.
double coordinate(const ChartPoint& point, size_t index) {
    return index < point.size() && std::isfinite(point[index]) ? point[index] : 0.0;
}

// Maps chart coordinates into the chart area of the document.
class Plot {
  public:
    // The ratio is width over height: a width of 360 and a ratio of 1.5 give a height of 240,
    // margins of 18 and 12 and a chart area of 324 × 216. A ratio that is not positive and finite
    // becomes 1.
    Plot(const ChartSvgOptions& options, double frameRatio, AxisRange xRange, AxisRange yRange)
        : options_(options),
          ratio_(frameRatio > 0 && std::isfinite(frameRatio) ? frameRatio : 1.0),
          x_(xRange),
          y_(yRange) {
        // px and py divide by the length of the range, so an empty one is widened: 0 to 0 becomes
        // -1 to 1.
        if (!(x_.maximum > x_.minimum)) {
            x_ = {x_.minimum - 1, x_.minimum + 1};
        }
        if (!(y_.maximum > y_.minimum)) {
            y_ = {y_.minimum - 1, y_.minimum + 1};
        }
        left_ = 0.05 * options.width;
        top_ = 0.05 * options.width / ratio_;
        areaWidth_ = 0.9 * options.width;
        areaHeight_ = 0.9 * options.width / ratio_;
    }

    double px(double x) const {
        return left_ + (x - x_.minimum) / (x_.maximum - x_.minimum) * areaWidth_;
    }
    // In SVG y grows downward, so the share of the range is taken off the lower edge: the minimum
    // lands at top_ + areaHeight_, the maximum at top_.
    double py(double y) const {
        return top_ + areaHeight_ - (y - y_.minimum) / (y_.maximum - y_.minimum) * areaHeight_;
    }

    // Leaves the svg element open for the caller to close. It has a viewBox but no width or
    // height, so strokes and font sizes scale with the displayed size.
    std::string open(std::string_view title) const {
        return fmt::format(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 {:.0f} {:.0f}\" "
            "role=\"img\" aria-label=\"{}\" font-family=\"{}\" "
            "font-size=\"12\">\n<title>{}</title>\n",
            options_.width, options_.width / ratio_, escapeXml(title),
            escapeXml(options_.fontFamily), escapeXml(title));
    }

    std::string axes() const {
        std::string svg;
        // Each axis crosses the other at 0, or at the nearest end of the range when 0 lies
        // outside: a y range of 2 to 6 puts the x axis at 2. clamp needs minimum ≤ maximum, which
        // the constructor sees to.
        const double xAxisAt = std::clamp(0.0, y_.minimum, y_.maximum);
        const double yAxisAt = std::clamp(0.0, x_.minimum, x_.maximum);
        svg += line(x_.minimum, xAxisAt, x_.maximum, xAxisAt, options_.axisColor, 1);
        svg += line(yAxisAt, y_.minimum, yAxisAt, y_.maximum, options_.axisColor, 1);
        for (double tick : ticks(x_)) {
            svg += fmt::format(
                "<text x=\"{:.2f}\" y=\"{:.2f}\" text-anchor=\"middle\" fill=\"{}\" "
                "font-size=\"9\">{}</text>\n",
                px(tick), py(xAxisAt) + 11, options_.axisColor, tickText(tick));
        }
        for (double tick : ticks(y_)) {
            // This label would sit on the x axis, beside that axis's own numbers. The exact
            // comparison works at 0 because ticks stores values close to 0 as 0.0.
            if (tick == xAxisAt) {
                continue;
            }
            svg += fmt::format(
                "<text x=\"{:.2f}\" y=\"{:.2f}\" text-anchor=\"end\" fill=\"{}\" "
                "font-size=\"9\">{}</text>\n",
                px(yAxisAt) - 3, py(tick) + 3, options_.axisColor, tickText(tick));
        }
        return svg;
    }

    // Takes chart coordinates but a stroke width in document units. The color goes in unescaped,
    // so it has to come from the options or from safeColor.
    std::string line(double x1, double y1, double x2, double y2, const std::string& color,
                     double strokeWidth) const {
        return fmt::format(
            "<line x1=\"{:.2f}\" y1=\"{:.2f}\" x2=\"{:.2f}\" y2=\"{:.2f}\" stroke=\"{}\" "
            "stroke-width=\"{}\" stroke-linecap=\"round\"/>\n",
            px(x1), py(y1), px(x2), py(y2), color, strokeWidth);
    }

    std::string polyline(const std::vector<ChartPoint>& points, const std::string& color) const {
        std::string coordinates;
        for (const ChartPoint& point : points) {
            coordinates +=
                fmt::format("{:.2f},{:.2f} ", px(coordinate(point, 0)), py(coordinate(point, 1)));
        }
        return fmt::format(
            "<polyline points=\"{}\" fill=\"none\" stroke=\"{}\" stroke-width=\"2\" "
            "stroke-linejoin=\"round\"/>\n",
            coordinates, color);
    }

    // The white stroke is painted before the fill and forms a halo that keeps the text readable
    // over lines.
    std::string label(double x, double y, std::string_view text, const std::string& color) const {
        return fmt::format(
            "<text x=\"{:.2f}\" y=\"{:.2f}\" text-anchor=\"middle\" fill=\"{}\" "
            "font-weight=\"600\" "
            "paint-order=\"stroke\" stroke=\"#ffffff\" stroke-width=\"3\">{}</text>\n",
            px(x), py(y) - 4, color, escapeXml(text));
    }

  private:
    // Tries 1, 2, 5 and 10 times a power of ten until the range holds at most ten steps. For -20
    // to 20 the span is 40 and 40 / 5 = 8 gives base 1; steps of 1 and 2 would fit 40 and 20
    // times, 5 fits 8 times, so the ticks are -20, -15 and so on up to 20.
    static std::vector<double> ticks(AxisRange range) {
        std::vector<double> values;
        const double span = range.maximum - range.minimum;
        if (!std::isfinite(span) || span <= 0) {
            return values;
        }
        const double base = std::pow(10.0, std::floor(std::log10(span / 5)));
        double step = base;
        for (double factor : {1.0, 2.0, 5.0, 10.0}) {
            step = base * factor;
            if (span / step <= 10) {
                break;
            }
        }
        // Starts at the first multiple of the step inside the range. The slack of a billionth of a
        // step keeps the last tick when repeated addition pushes it slightly past the maximum.
        for (double tick = std::ceil(range.minimum / step) * step;
             tick <= range.maximum + step * 1e-9; tick += step) {
            values.push_back(std::fabs(tick) < step * 1e-9 ? 0.0 : tick);
        }
        return values;
    }

    // With two decimals there is a point at which stripping zeros stops, so whole numbers stay
    // intact: 100.00 becomes 100 and 2.50 becomes 2.5.
    static std::string tickText(double value) {
        std::string text = fmt::format("{:.2f}", value);
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
        return text;
    }

    // Held by reference, so the options have to outlive the Plot.
    const ChartSvgOptions& options_;
    double ratio_;
    AxisRange x_;
    AxisRange y_;
    double left_ = 0;
    double top_ = 0;
    double areaWidth_ = 0;
    double areaHeight_ = 0;
};

// Starting from 0 to 0 keeps zero in the range, which the bars need as their base line. The
// maximum gets 5 % of the length as headroom: values from 2 to 10 give 0 to 10.5. Without points
// the range stays 0 to 0, which Plot widens.
AxisRange pointsRange(const std::vector<ChartPoint>& points, size_t index) {
    AxisRange range{0, 0};
    for (const ChartPoint& point : points) {
        range.minimum = std::min(range.minimum, coordinate(point, index));
        range.maximum = std::max(range.maximum, coordinate(point, index));
    }
    range.maximum = range.maximum + (range.maximum - range.minimum) * 0.05;
    return range;
}

// Needs at least one line, since the first supplies the title and the frame ratio. Both axes use
// the same range.
std::string renderLines(const std::vector<const LineChartData*>& lines,
                        const ChartSvgOptions& options) {
    const AxisRange range = lineAxisRange(lines);
    const LineChartData& first = *lines.front();
    const Plot plot(options, first.frameRatio, range, range);
    std::string svg = plot.open(first.chartTitle) + plot.axes();
    for (const LineChartData* record : lines) {
        const std::string color = safeColor(record->chartColorHexCode, options.defaultLineColor);
        svg +=
            plot.line(coordinate(record->startPoint, 0), coordinate(record->startPoint, 1),
                      coordinate(record->endPoint, 0), coordinate(record->endPoint, 1), color, 3);
    }
    // Labels go on top of every line so that no segment hides another's label.
    for (const LineChartData* record : lines) {
        const std::string color = safeColor(record->chartColorHexCode, options.defaultLineColor);
        for (const ChartPoint& point : record->markedPoints) {
            svg += plot.label(coordinate(point, 0), coordinate(point, 1), record->label(), color);
        }
    }
    return svg + "</svg>\n";
}

// The sets are pooled first so that one scale fits them together. With bars a point becomes a
// vertical stroke from 0 to its y; otherwise a set becomes one polyline in the order of its
// points.
std::string renderPointSets(
    std::string_view title, double frameRatio,
    const std::vector<std::pair<std::vector<ChartPoint>, std::string>>& sets,
    const ChartSvgOptions& options, bool bars) {
    std::vector<ChartPoint> all;
    for (const auto& set : sets) {
        all.insert(all.end(), set.first.begin(), set.first.end());
    }
    const Plot plot(options, frameRatio, pointsRange(all, 0), pointsRange(all, 1));
    std::string svg = plot.open(title) + plot.axes();
    for (const auto& [points, color] : sets) {
        if (bars) {
            for (const ChartPoint& point : points) {
                svg += plot.line(coordinate(point, 0), 0, coordinate(point, 0),
                                 coordinate(point, 1), color, 8);
            }
        } else {
            svg += plot.polyline(points, color);
        }
    }
    return svg + "</svg>\n";
}

// Puts a corner between neighbours at the next x and the current y, so a value holds until the
// next point: (1, 0.2), (2, 0.5) becomes (1, 0.2), (2, 0.2), (2, 0.5).
std::vector<ChartPoint> stepPoints(const std::vector<ChartPoint>& points) {
    std::vector<ChartPoint> steps;
    for (size_t i = 0; i < points.size(); ++i) {
        steps.push_back(points[i]);
        if (i + 1 < points.size()) {
            steps.push_back({coordinate(points[i + 1], 0), coordinate(points[i], 1)});
        }
    }
    return steps;
}

std::string renderUnitCircle(const UnitCircleChartData& record, const ChartSvgOptions& options) {
    const Plot plot(options, record.frameRatio, {-2.4, 2.4}, {-1.2, 1.2});
    std::string svg = plot.open("unit circle") + plot.axes();
    std::vector<ChartPoint> circle;
    // Goes in steps of 5°; the 73rd point returns to the first, as a polyline does not close
    // itself.
    for (int step = 0; step <= 72; ++step) {
        const double t = step * std::numbers::pi / 36;
        circle.push_back({std::cos(t), std::sin(t)});
    }
    svg += plot.polyline(circle, options.axisColor);
    // The angle wins over alpha, both in degrees; without either the radius points along 0°.
    const double angle = record.angle.value_or(record.alpha.value_or(0)) * std::numbers::pi / 180;
    svg += plot.line(0, 0, std::cos(angle), std::sin(angle), options.defaultLineColor, 2);
    if (record.alpha) {
        svg += plot.label(std::cos(angle) * 1.1, std::sin(angle) * 1.1,
                          fmt::format("{:g}°", *record.alpha), options.defaultLineColor);
    }
    return svg + "</svg>\n";
}

std::string renderTrigonometric(const TrigonometricChartData& record,
                                const ChartSvgOptions& options) {
    // The phase is divided by the period, so one that is not positive is replaced by 2π. Without a
    // given length two periods are drawn.
    const double period = record.periodLength > 0 ? record.periodLength : 2 * std::numbers::pi;
    const double length = record.lengthOfGraph.value_or(2 * period);
    std::vector<ChartPoint> points;
    const TrigonometricType type = record.type.value_or(TrigonometricType::sin);
    for (int step = 0; step <= 200; ++step) {
        const double x = length * step / 200;
        const double phase = 2 * std::numbers::pi * x / period;
        double y = type == TrigonometricType::sin   ? std::sin(phase)
                   : type == TrigonometricType::cos ? std::cos(phase)
                                                    : std::tan(phase);
        // Near its poles the tangent would stretch the y range and flatten the rest of the curve.
        // With the limit of ±10, an amplitude of 2 and an offset of 1 keep y between -19 and 21;
        // sine and cosine never reach the limit.
        y = record.amplitude * std::clamp(y, -10.0, 10.0) + record.offset;
        points.push_back({x, y});
    }
    return renderPointSets(seriesName(type), record.frameRatio,
                           {{points, options.defaultLineColor}}, options, false);
}

std::string renderTree(const BernoulliDistributionTreeChartData& record,
                       const ChartSvgOptions& options) {
    // Every level doubles the branches; beyond six levels the tree is too dense to read.
    const int levels = std::clamp(record.trials, 0, 6);
    const Plot plot(options, record.frameRatio, {0, static_cast<double>(std::max(levels, 1))},
                    {0, 1});
    std::string svg = plot.open(record.chartTitle);
    const std::string color = safeColor(record.chartColorHexCode, options.defaultLineColor);
    for (int level = 0; level < levels; ++level) {
        const int nodes = 1 << level;
        for (int node = 0; node < nodes; ++node) {
            // Nodes sit in the middle of equal bands of the height, and the children follow the
            // same rule for the next level, so the branches meet. Node 1 of level 1 is at 0.75,
            // its children at 2.5 × 0.25 = 0.625 and 3.5 × 0.25 = 0.875.
            const double y = (node + 0.5) / nodes;
            const double childSpacing = 1.0 / (nodes * 2);
            svg += plot.line(level, y, level + 1, (2 * node + 0.5) * childSpacing, color, 1);
            svg += plot.line(level, y, level + 1, (2 * node + 1.5) * childSpacing,
                             options.axisColor, 1);
        }
    }
    svg += plot.label(0.3, 0.95, fmt::format("p = {:g}", record.probabilityOfSuccess), color);
    return svg + "</svg>\n";
}

}  // namespace

AxisRange lineAxisRange(const std::vector<const LineChartData*>& lines) {
    if (lines.empty()) {
        return {};
    }
    // The sign is dropped and a limit that is not finite counts as 0. A limit of -5 gives -5 to 5
    // for a single line and 0 to ⌈5.5⌉ = 6 for several.
    const double limit =
        std::isfinite(lines.front()->axisLimit) ? std::fabs(lines.front()->axisLimit) : 0;
    if (lines.size() == 1) {
        return {-limit, limit};
    }
    return {0, std::ceil(limit * 1.1)};
}

std::string renderChartSvg(const std::vector<std::shared_ptr<const ChartData>>& group,
                           const ChartSvgOptions& options) {
    // The code below dereferences the first record, so a null one is treated like an empty group.
    if (group.empty() || !group.front()) {
        return {};
    }
    std::vector<const LineChartData*> lines;
    std::vector<std::pair<std::vector<ChartPoint>, std::string>> splines;
    for (const auto& record : group) {
        if (const auto* line = dynamic_cast<const LineChartData*>(record.get())) {
            lines.push_back(line);
        } else if (const auto* spline = dynamic_cast<const CommonSplineChartData*>(record.get())) {
            splines.emplace_back(spline->dataSet,
                                 safeColor(spline->chartColorHexCode, options.defaultLineColor));
        }
    }
    // The sizes match only if each record is a line. A null record later in the group fails both
    // casts, which leads to the view of the first record below.
    if (lines.size() == group.size()) {
        return renderLines(lines, options);
    }
    if (splines.size() == group.size()) {
        const auto& first = static_cast<const CommonSplineChartData&>(*group.front());
        return renderPointSets(first.chartTitle, first.frameRatio, splines, options, false);
    }
    // A mixed group shows its first record in the record's own kind of view.
    const ChartData& record = *group.front();
    // The static casts rely on chartDataType() agreeing with the class of the record.
    switch (record.chartDataType()) {
        case ChartDataType::line:
            return renderLines({static_cast<const LineChartData*>(&record)}, options);
        case ChartDataType::commonSpline: {
            const auto& spline = static_cast<const CommonSplineChartData&>(record);
            return renderPointSets(
                spline.chartTitle, spline.frameRatio,
                {{spline.dataSet, safeColor(spline.chartColorHexCode, options.defaultLineColor)}},
                options, false);
        }
        case ChartDataType::histogram: {
            const auto& histogram = static_cast<const HistogramChartData&>(record);
            std::vector<std::pair<std::vector<ChartPoint>, std::string>> sets;
            for (const ColoredDataSet& set : histogram.dataSetWithColorTheme) {
                sets.emplace_back(set.dataValues,
                                  safeColor(set.hexColor, options.defaultLineColor));
            }
            return renderPointSets(histogram.chartTitle, histogram.frameRatio, sets, options, true);
        }
        case ChartDataType::distributionFunction: {
            const auto& distribution = static_cast<const DistributionFunctionChartData&>(record);
            return renderPointSets(
                distribution.chartTitle, distribution.frameRatio,
                {{stepPoints(distribution.dataSet),
                  safeColor(distribution.chartColorHexCode, options.defaultLineColor)}},
                options, false);
        }
        case ChartDataType::unitCircle:
            return renderUnitCircle(static_cast<const UnitCircleChartData&>(record), options);
        case ChartDataType::trigonometric:
            return renderTrigonometric(static_cast<const TrigonometricChartData&>(record), options);
        case ChartDataType::bernoulliDistributionTree:
            return renderTree(static_cast<const BernoulliDistributionTreeChartData&>(record),
                              options);
    }
    return {};
}

}  // namespace tavo
