#pragma once

#include "charts/ChartData.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tavo {

struct ChartSvgOptions {
    double width = 360;  // the available width; the height follows from the frame ratio
    std::string defaultLineColor = hexColor(0.27, 0.35, 0.39);
    std::string axisColor = "#8a8a8a";
    std::string fontFamily = "system-ui, sans-serif";
};

// Draws one drawing group as a self-contained SVG document. Line records are drawn together on
// shared axes (from 0 to ⌈|axisLimit| × 1.1⌉ of the first line for several lines, ±|axisLimit|
// for a single one), each labelled "a = 5.0" at its marked points; other kinds of records get a
// view of their own kind. An empty group gives an empty text.
std::string renderChartSvg(const std::vector<std::shared_ptr<const ChartData>>& group,
                           const ChartSvgOptions& options = {});

// The axis range of a line drawing as described above.
struct AxisRange {
    double minimum = 0;
    double maximum = 0;
};
AxisRange lineAxisRange(const std::vector<const LineChartData*>& lines);

}  // namespace tavo
