/*
 * Turns chart records into JSON objects. toJson for one record writes the two common fields, then
 * tries the concrete record types in turn through addIf, which passes the record to the addFields
 * overload of the type that matches. toJson for groups applies this to each record and keeps the
 * nesting. Fields without a value stay in the object as null, so records of one type have the same
 * keys.
 */
#include "charts/ChartJson.hpp"

#include <nlohmann/json.hpp>

namespace tavo {
namespace {

// Both branches are spelled as json so that the conditional has a single type.
template <typename T>
nlohmann::json optionalJson(const std::optional<T>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

void addFields(nlohmann::json& object, const LineChartData& line) {
    object["chartTitle"] = line.chartTitle;
    object["dataName"] = line.dataName;
    object["chartColorHexCode"] = optionalJson(line.chartColorHexCode);
    object["startPoint"] = line.startPoint;
    object["endPoint"] = line.endPoint;
    object["markedPoints"] = line.markedPoints;
    object["length"] = optionalJson(line.length);
    object["axisLimit"] = line.axisLimit;
    object["label"] = line.label();
}

void addFields(nlohmann::json& object, const UnitCircleChartData& circle) {
    object["alpha"] = optionalJson(circle.alpha);
    object["b"] = optionalJson(circle.b);
    object["angle"] = optionalJson(circle.angle);
    object["fullCircles"] = optionalJson(circle.fullCircles);
    // By default the library writes an enumerator as its number, hence the conversion with
    // toString.
    object["quadrant"] =
        circle.quadrant ? nlohmann::json(toString(*circle.quadrant)) : nlohmann::json(nullptr);
}

void addFields(nlohmann::json& object, const TrigonometricChartData& curve) {
    object["lengthOfGraph"] = optionalJson(curve.lengthOfGraph);
    object["offset"] = curve.offset;
    object["periodLength"] = curve.periodLength;
    object["amplitude"] = curve.amplitude;
    object["type"] = curve.type ? nlohmann::json(toString(*curve.type)) : nlohmann::json(nullptr);
}

void addFields(nlohmann::json& object, const CommonSplineChartData& spline) {
    object["chartTitle"] = spline.chartTitle;
    object["dataName"] = spline.dataName;
    object["chartColorHexCode"] = optionalJson(spline.chartColorHexCode);
    object["dataSet"] = spline.dataSet;
    object["lengthOfGraph"] = optionalJson(spline.lengthOfGraph);
}

void addFields(nlohmann::json& object, const HistogramChartData& histogram) {
    object["chartTitle"] = histogram.chartTitle;
    object["dataName"] = histogram.dataName;
    object["xAxisName"] = histogram.xAxisName;
    // Made an array explicitly, since a default json value is null: a histogram without sets gives
    // an empty list.
    nlohmann::json sets = nlohmann::json::array();
    for (const ColoredDataSet& set : histogram.dataSetWithColorTheme) {
        // The library reads a list of pairs that start with a string as an object, so a set
        // becomes an object with two keys.
        sets.push_back({{"hexColor", optionalJson(set.hexColor)}, {"dataValues", set.dataValues}});
    }
    object["dataSetWithColorTheme"] = std::move(sets);
}

void addFields(nlohmann::json& object, const DistributionFunctionChartData& distribution) {
    object["chartTitle"] = distribution.chartTitle;
    object["dataName"] = distribution.dataName;
    object["xAxisName"] = distribution.xAxisName;
    object["chartColorHexCode"] = optionalJson(distribution.chartColorHexCode);
    object["dataSet"] = distribution.dataSet;
    object["isPresentationView"] = distribution.isPresentationView;
    object["isConverse"] = distribution.isConverse;
}

void addFields(nlohmann::json& object, const BernoulliDistributionTreeChartData& tree) {
    object["chartTitle"] = tree.chartTitle;
    object["chartColorHexCode"] = optionalJson(tree.chartColorHexCode);
    object["probabilityOfSuccess"] = tree.probabilityOfSuccess;
    object["hits"] = tree.hits;
    object["trials"] = tree.trials;
}

// Tells whether the record was of this type, which lets toJson stop at the first match.
template <typename Record>
bool addIf(nlohmann::json& object, const ChartData& record) {
    if (const auto* typed = dynamic_cast<const Record*>(&record)) {
        addFields(object, *typed);
        return true;
    }
    return false;
}

}  // namespace

nlohmann::json toJson(const ChartData& record) {
    nlohmann::json object{{"chartDataType", toString(record.chartDataType())},
                          {"frameRatio", record.frameRatio}};
    // The chain of || stops at the first match. If none matches, the object keeps just the two
    // common fields, so a new record type needs an addFields overload and a link here.
    addIf<LineChartData>(object, record) || addIf<UnitCircleChartData>(object, record) ||
        addIf<TrigonometricChartData>(object, record) ||
        addIf<CommonSplineChartData>(object, record) || addIf<HistogramChartData>(object, record) ||
        addIf<DistributionFunctionChartData>(object, record) ||
        addIf<BernoulliDistributionTreeChartData>(object, record);
    return object;
}

nlohmann::json toJson(const std::vector<std::vector<std::shared_ptr<const ChartData>>>& groups) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& group : groups) {
        nlohmann::json records = nlohmann::json::array();
        for (const auto& record : group) {
            // Null records are left out and later ones move up; a group of nulls still gives an
            // empty array, so the groups keep their positions.
            if (record) {
                records.push_back(toJson(*record));
            }
        }
        list.push_back(std::move(records));
    }
    return list;
}

}  // namespace tavo
