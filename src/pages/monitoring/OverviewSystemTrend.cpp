#include "pages/monitoring/OverviewSystemTrend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pages/monitoring/OverviewMetricStrip.h"
#include "services/Localization.h"

namespace quelvara {

namespace {

std::optional<double> finiteOrAbsent(const std::optional<double>& value) {
    return value && std::isfinite(*value) ? value : std::nullopt;
}

}  // namespace

std::string minutesAgoText(double elapsedSeconds) {
    const double remaining = kOverviewTrendWindowSeconds - elapsedSeconds;
    if (!(remaining > 0)) return localized("现在");  // also NaN
    const double minutes = std::min(remaining / 60, 1.0e15);  // keeps the conversion defined
    return localizedFormat("-%d 分钟", {static_cast<std::int64_t>(minutes)});
}

std::vector<OverviewAxisLabel> overviewXAxisLabels() {
    std::vector<OverviewAxisLabel> labels;
    for (const double value : {0.0, 600.0, 1200.0, 1800.0}) labels.push_back({value, minutesAgoText(value)});
    return labels;
}

OverviewTrendValues overviewTrendValues(const std::vector<HeatTrendPoint>& points) {
    OverviewTrendValues values;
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
