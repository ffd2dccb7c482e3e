#pragma once

#include <optional>
#include <string>
#include <vector>

#include "diagnosis/TrendPoints.h"
#include "pages/monitoring/HardwareCategory.h"
#include "sampling/SampleModel.h"
#include "shell/common/DashboardLayoutMetrics.h"
#include "shell/common/DashboardPalette.h"

namespace quelvara {

// Whether a category's reading delivers data.
enum class HardwareReadingState { live, collecting, unavailable };

// The state of the category's reading in the latest sample; none without a sample.
std::optional<SensorReadingState> hardwareSensorState(HardwareCategory category, const SystemMetricSample* latest);

// The state of the category's reading in the latest sample (none: collecting).
HardwareReadingState hardwareReadingState(HardwareCategory category, const SystemMetricSample* latest);

// The word of the category's reading in the latest sample when it is unsupported,
// permission denied or temporarily unavailable ("不可用", "权限受限"); none while it is
// live or still coming (no sample, warming up).
std::optional<std::string> hardwareUnavailableWord(HardwareCategory category, const SystemMetricSample* latest);

// The summary's large value: the reading, or the word for its state.
std::string hardwareCurrentValueText(HardwareCategory category, const SystemMetricSample* latest);

struct HardwareStatusBadge {
    std::string text;
    SRGBColor color;
    bool operator==(const HardwareStatusBadge&) const = default;
};
// The thermal-state word and colour ("采集中" before the first sample, "未知" for
// a state the system does not name).
HardwareStatusBadge thermalStateWord(const SystemMetricSample* latest);
// The badge under the value: the thermal state for the temperature, the reading's
// state otherwise.
HardwareStatusBadge hardwareStatusBadge(HardwareCategory category, const SystemMetricSample* latest);

// The category's values over the points, absent ones left out: °C, percent, MB/s, RPM.
std::vector<double> hardwareSeriesValues(HardwareCategory category, const std::vector<HardwareTrendPoint>& points);
std::optional<double> hardwareSeriesValue(HardwareCategory category, const HardwareTrendPoint& point);
// One series value as the peak and average columns write it.
std::string formattedSeriesValue(HardwareCategory category, double value);
// An empty series reads as the current value does when the reading is unavailable
// ("不可用", "权限受限"), and "采集中" while it is still coming.
std::string hardwarePeakText(HardwareCategory category, const std::vector<double>& series,
                             const SystemMetricSample* latest);
std::string hardwareAverageText(HardwareCategory category, const std::vector<double>& series,
                                const SystemMetricSample* latest);

// Everything the summary row shows of one category.
struct HardwareSummaryViewState {
    std::string caption;
    std::string value;
    HardwareStatusBadge badge;
    std::string peak;
    std::string average;
    bool operator==(const HardwareSummaryViewState&) const = default;
};
HardwareSummaryViewState hardwareSummaryViewState(HardwareCategory category, const SystemMetricSample* latest,
                                                  const std::vector<double>& series);

// Widths of the peak, average and source columns and the space between them.
struct HardwareSummaryColumns {
    int peakWidth;
    int averageWidth;
    int sourceWidth;
    int spacing;
    bool operator==(const HardwareSummaryColumns&) const = default;
};
HardwareSummaryColumns hardwareSummaryColumns(DashboardHorizontalSize size);

}  // namespace quelvara
