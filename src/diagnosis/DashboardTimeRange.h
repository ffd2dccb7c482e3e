#pragma once

#include <span>
#include <string_view>

namespace quelvara {

// Window of the live-diagnosis processor and temperature chart.
enum class DashboardTimeRange { fiveMinutes, thirtyMinutes, oneHour };

std::span<const DashboardTimeRange> allDashboardTimeRanges();
std::string_view rawValue(DashboardTimeRange range);
double seconds(DashboardTimeRange range);

// The kinds of data source, in display order; the key of the store's record of
// last successful updates.
enum class DataSourceMetricID { battery, temperature, fan, cpu, gpu, memory, disk };

std::span<const DataSourceMetricID> allDataSourceMetricIDs();
std::string_view rawValue(DataSourceMetricID id);

}  // namespace quelvara
