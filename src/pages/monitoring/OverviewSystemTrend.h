#pragma once

#include <optional>
#include <string>
#include <vector>

#include "diagnosis/TrendPoints.h"

namespace quelvara {

// The label of an x position of the 30-minute axis: "现在" at 1800 s or later,
// else "-%d 分钟" with the whole minutes before the newest sample.
std::string minutesAgoText(double elapsedSeconds);

struct OverviewAxisLabel {
    double value = 0;
    std::string text;
    bool operator==(const OverviewAxisLabel&) const = default;
};
// The labels at 0, 600, 1200 and 1800.
std::vector<OverviewAxisLabel> overviewXAxisLabels();

// The points as x values and the two series; an absent (or not finite) reading stays absent.
struct OverviewTrendValues {
    std::vector<double> x;
    std::vector<std::optional<double>> cpu;
    std::vector<std::optional<double>> temperature;
    bool operator==(const OverviewTrendValues&) const = default;
};
OverviewTrendValues overviewTrendValues(const std::vector<HeatTrendPoint>& points);

}  // namespace quelvara
