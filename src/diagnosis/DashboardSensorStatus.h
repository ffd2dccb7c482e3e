#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sampling/SampleModel.h"

namespace quelvara {

enum class SensorAvailability { available, warmingUp, unavailable };

// One row of the hardware page's sensor table.
struct DashboardSensorStatus {
    std::string id;
    std::string title;
    std::string symbolName;
    std::string source;
    std::string currentValue;
    SensorAvailability availability = SensorAvailability::warmingUp;
    bool operator==(const DashboardSensorStatus&) const = default;
};

// One "sampling" row before the first sample, afterwards seven rows: temperature,
// fan, gpu, memory, disk, network, processes.
std::vector<DashboardSensorStatus> dashboardSensorStatuses(const SystemMetricSample* latest);

enum class OverviewFourthMetricKind { battery, diskIO };

// The overview's fourth card: the battery where there is one, else disk throughput.
struct OverviewFourthMetricPresentation {
    OverviewFourthMetricKind kind = OverviewFourthMetricKind::diskIO;
    std::string value;
    std::string detail;
    std::string accessibilityID;
    bool operator==(const OverviewFourthMetricPresentation&) const = default;
};

// An unknown presence shows the battery unless a sample has confirmed there is none.
bool showsBattery(const SystemMetricSample* latest, const std::optional<BatteryPresence>& confirmedBatteryPresence);
OverviewFourthMetricPresentation batteryOrDiskMetric(const SystemMetricSample* latest,
                                                     const std::optional<BatteryPresence>& confirmedBatteryPresence);

}  // namespace quelvara
