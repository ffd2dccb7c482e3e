#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "diagnosis/DashboardSensorStatus.h"
#include "shell/common/DashboardPalette.h"

namespace quelvara {

// The four column widths of the sensor table, in column order.
struct SensorColumnWidths {
    double sensor;
    double location;
    double reading;
    double status;
    bool operator==(const SensorColumnWidths&) const = default;
};
SensorColumnWidths sensorColumnWidths(double availableWidth);

// Where a sensor sits: a fixed place per row id, else the row's own source.
std::string sensorLocation(const DashboardSensorStatus& status);

struct SensorAvailabilityBadge {
    std::string text;
    SRGBColor color;
    bool operator==(const SensorAvailabilityBadge&) const = default;
};
SensorAvailabilityBadge sensorAvailabilityBadge(SensorAvailability availability);

// The table shows the store's first rows only.
inline constexpr std::size_t kSensorTableRowCount = 5;

// One finished row of the table.
struct SensorTableRow {
    std::string id;
    std::string sensor;
    std::string location;
    std::string reading;
    SensorAvailabilityBadge status;
    bool operator==(const SensorTableRow&) const = default;
};
std::vector<SensorTableRow> sensorTableRows(const std::vector<DashboardSensorStatus>& statuses);

}  // namespace quelvara
