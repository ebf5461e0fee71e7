#pragma once

#include "charts/ChartData.hpp"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <vector>

namespace tavo {

// A chart record as a JSON object with its field names; "chartDataType" holds the text form.
nlohmann::json toJson(const ChartData& record);

// Drawing groups as a JSON array of arrays of records.
nlohmann::json toJson(const std::vector<std::vector<std::shared_ptr<const ChartData>>>& groups);

}  // namespace tavo
