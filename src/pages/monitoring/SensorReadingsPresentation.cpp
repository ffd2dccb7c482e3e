/*
 * Turns sensor statuses into finished table rows of plain text and a badge colour, and works out
 * the column widths, all without touching a widget. sensorTableRows is the entry for the data and
 * draws on the location and badge functions for each row; the width function stands apart and
 * depends on the available width only.
 */
#include "pages/monitoring/SensorReadingsPresentation.h"

#include <algorithm>

#include "services/Localization.h"

namespace quelvara {

// Below 1100 the last three columns take a share with a minimum and the sensor column gets the
// rest: 1000 gives 460, 230, 160 and 150. The minimums add up to 540, so at 500 the columns are
// wider than the space.
SensorColumnWidths sensorColumnWidths(double w) {
    if (w >= 1100) return {520, 260, 180, w - 960};
    const double location = std::max(0.23 * w, 140.0);
    const double reading = std::max(0.16 * w, 120.0);
    const double status = std::max(0.15 * w, 100.0);
    return {std::max(w - (location + reading + status), 180.0), location, reading, status};
}

std::string sensorLocation(const DashboardSensorStatus& status) {
    const std::string& id = status.id;
    // A Linux PC has a separate processor and graphics processor, not one chip.
    if (id == "temperature") return localized("处理器");
    if (id == "gpu") return localized("图形处理器");
    if (id == "fan") return localized("机身内部");
    if (id == "memory" || id == "network") return localized("系统");
    if (id == "disk") return localized("存储");
    if (id == "processes") return localized("当前用户");
    return status.source;
}

SensorAvailabilityBadge sensorAvailabilityBadge(SensorAvailability availability) {
    switch (availability) {
        case SensorAvailability::available:
            return {localized("正常"), DashboardPalette::success};
        case SensorAvailability::warmingUp:
            return {localized("采集中"), DashboardPalette::warning};
        case SensorAvailability::unavailable:
            break;
    }
    // The unavailable case ends here, and so would a value outside the enum.
    return {localized("不可用"), DashboardPalette::tertiaryText};
}

std::vector<SensorTableRow> sensorTableRows(const std::vector<DashboardSensorStatus>& statuses) {
    std::vector<SensorTableRow> rows;
    // The smaller of the two counts keeps a short list from being read past its end.
    const std::size_t count = std::min(statuses.size(), kSensorTableRowCount);
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const DashboardSensorStatus& status = statuses[i];
        rows.push_back({status.id, status.title, sensorLocation(status), status.currentValue,
                        sensorAvailabilityBadge(status.availability)});
    }
    return rows;
}

}  // namespace quelvara
