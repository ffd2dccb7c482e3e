#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "services/Date.h"

namespace quelvara {

// The sampling period the user chooses; stored by the preferences, used by the monitor.
enum class MonitoringInterval { twoSeconds, fiveSeconds, tenSeconds };
std::string_view rawValue(MonitoringInterval interval);
std::optional<MonitoringInterval> monitoringIntervalFromRaw(std::string_view raw);
std::span<const MonitoringInterval> allMonitoringIntervals();
int wholeSeconds(MonitoringInterval interval);
inline Seconds duration(MonitoringInterval interval) { return Seconds(wholeSeconds(interval)); }

}  // namespace quelvara
