#pragma once

#include <optional>
#include <vector>

#include "diagnosis/TrendPoints.h"

namespace quelvara {

// Heat-trend points as a chart's x values and its processor and temperature series;
// an absent (or not finite) reading stays absent, so no curve passes through it.
// `origin` is where x = 0 lies in time (seconds since 1970), when known.
struct HeatTrendSeriesValues {
    std::vector<double> x;
    std::vector<std::optional<double>> cpu;
    std::vector<std::optional<double>> temperature;
    std::optional<double> origin;
    bool operator==(const HeatTrendSeriesValues&) const = default;
};
HeatTrendSeriesValues heatTrendSeriesValues(const std::vector<HeatTrendPoint>& points,
                                            std::optional<double> origin = std::nullopt);

// Where a trend window of `windowSeconds` starts: that long before the newest
// sample, whose point lies at the window's end; none before the first sample.
std::optional<double> trendWindowOrigin(const std::optional<SystemMetricSample>& newest, double windowSeconds);

}  // namespace quelvara
