/*
 * Holds the fixed lists, texts and lengths behind the chart windows and the kinds of data source.
 * Both lists are compile-time arrays handed out as spans, so a caller never owns or frees them.
 */
#include "diagnosis/DashboardTimeRange.h"

#include <array>

namespace quelvara {

namespace {

constexpr std::array timeRanges{DashboardTimeRange::fiveMinutes, DashboardTimeRange::thirtyMinutes,
                                DashboardTimeRange::oneHour};
// Same order as the enum's declaration, and so the order in which a map keyed by the enum
// iterates.
constexpr std::array metricIDs{DataSourceMetricID::battery, DataSourceMetricID::temperature,
                               DataSourceMetricID::fan,     DataSourceMetricID::cpu,
                               DataSourceMetricID::gpu,     DataSourceMetricID::memory,
                               DataSourceMetricID::disk};

}  // namespace

std::span<const DashboardTimeRange> allDashboardTimeRanges() { return timeRanges; }

std::string_view rawValue(DashboardTimeRange range) {
    switch (range) {
        case DashboardTimeRange::fiveMinutes: return "5 分钟";
        case DashboardTimeRange::thirtyMinutes: return "30 分钟";
        case DashboardTimeRange::oneHour: return "1 小时";
    }
    // Reached only by a value cast from outside the enum; it then reads as the five-minute window,
    // and seconds() falls back to the matching 300.
    return "5 分钟";
}

double seconds(DashboardTimeRange range) {
    switch (range) {
        case DashboardTimeRange::fiveMinutes: return 300;
        case DashboardTimeRange::thirtyMinutes: return 1800;
        case DashboardTimeRange::oneHour: return 3600;
    }
    return 300;
}

std::span<const DataSourceMetricID> allDataSourceMetricIDs() { return metricIDs; }

std::string_view rawValue(DataSourceMetricID id) {
    switch (id) {
        case DataSourceMetricID::battery: return "battery";
        case DataSourceMetricID::temperature: return "temperature";
        case DataSourceMetricID::fan: return "fan";
        case DataSourceMetricID::cpu: return "cpu";
        case DataSourceMetricID::gpu: return "gpu";
        case DataSourceMetricID::memory: return "memory";
        case DataSourceMetricID::disk: return "disk";
    }
    // An out-of-range id takes the text of the first enumerator.
    return "battery";
}

}  // namespace quelvara
