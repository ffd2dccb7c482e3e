#pragma once

#include <optional>
#include <vector>

#include "diagnosis/TrendPoints.h"

namespace quelvara {

// Heat-trend points as a chart's x values and its processor and temperature series;
// an absent (or not finite) reading stays absent, so no curve passes through it.
struct HeatTrendSeriesValues {
    std::vector<double> x;
    std::vector<std::optional<double>> cpu;
    std::vector<std::optional<double>> temperature;
    bool operator==(const HeatTrendSeriesValues&) const = default;
};
HeatTrendSeriesValues heatTrendSeriesValues(const std::vector<HeatTrendPoint>& points);

}  // namespace quelvara
