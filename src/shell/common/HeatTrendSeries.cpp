/*
 * Converts trend points into parallel chart series and works out where their time axis starts.
 */
#include "shell/common/HeatTrendSeries.h"

#include <cmath>

namespace quelvara {

namespace {

// NaN and infinity become absent, just like a missing reading.
std::optional<double> finiteOrAbsent(const std::optional<double>& value) {
    return value && std::isfinite(*value) ? value : std::nullopt;
}

}  // namespace

// A newest sample at 1000 s with a window of 300 s gives 700.
std::optional<double> trendWindowOrigin(const std::optional<SystemMetricSample>& newest, double windowSeconds) {
    if (!newest) return std::nullopt;
    return secondsSince1970(newest->timestamp) - windowSeconds;
}

// Index i means the same point in all three vectors, so absent readings still take a slot.
HeatTrendSeriesValues heatTrendSeriesValues(const std::vector<HeatTrendPoint>& points, std::optional<double> origin) {
    HeatTrendSeriesValues values;
    values.origin = origin;
    values.x.reserve(points.size());
    values.cpu.reserve(points.size());
    values.temperature.reserve(points.size());
    for (const HeatTrendPoint& point : points) {
        values.x.push_back(point.elapsedSeconds);
        values.cpu.push_back(finiteOrAbsent(point.cpu));
        values.temperature.push_back(finiteOrAbsent(point.temperature));
    }
    return values;
}

}  // namespace quelvara
