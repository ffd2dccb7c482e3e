#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pages/monitoring/HardwareCategory.h"
#include "sampling/SampleModel.h"

namespace quelvara {

// The value axis of a category's 60-second chart.
struct HardwareValueAxis {
    double lower = 0;
    double upper = 100;
    std::vector<double> ticks;
    bool operator==(const HardwareValueAxis&) const = default;
};

// The range follows the category; disk, fan and a hot processor widen it to fit
// the largest of `seriesValues`.
HardwareValueAxis hardwareValueAxis(HardwareCategory category, const std::vector<double>& seriesValues);
// Round steps (1, 2, 2.5 or 5 times a power of ten) from `lower` to `upper`, about `desiredCount` of them.
std::vector<double> automaticTicks(double lower, double upper, int desiredCount);

// The value axis label of one tick: whole numbers; fan grouped; disk with at most one decimal.
std::string hardwareValueAxisLabel(HardwareCategory category, double value);
// "-60s", "-30s", "现在" for the marks 0, 30 and 60 of the time axis.
std::string hardwareTimeAxisLabel(double value);
// The series name, the category's tab text.
std::string hardwareSeriesName(HardwareCategory category);
// What the chart says while the category has no values: "正在采集温度趋势…" while the
// reading is still coming, "温度读数不可用" / "温度读数权限受限" when it cannot come.
struct HardwareTrendPlaceholder {
    std::string text;
    std::string_view symbolName;
    bool operator==(const HardwareTrendPlaceholder&) const = default;
};
HardwareTrendPlaceholder hardwareTrendPlaceholder(HardwareCategory category, const SystemMetricSample* latest);
// "每 5 秒更新".
std::string hardwareIntervalCaption(MonitoringInterval interval);

}  // namespace quelvara
