#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnosis/DataSourceDescriptor.h"
#include "shell/common/DashboardPalette.h"

namespace quelvara {

// The word and colour of a source's status badge.
struct DataSourceStatusBadge {
    std::string_view wordKey;
    SRGBColor color;
};
DataSourceStatusBadge dataSourceStatusBadge(DataSourceStatus status);

// A time of day without a date in the system locale's standard style (15:04:05).
std::string systemTimeOfDayText(Date date);
// "最后成功更新": the time of day, or the no-reading-yet text.
QString dataSourceLastUpdateText(const std::optional<Date>& lastUpdatedAt);

// One finished row of the sheet, keyed by the metric's raw value.
struct DataSourceSheetRow {
    std::string id;  // "battery", "temperature", …
    std::string name;
    std::string statusWord;
    SRGBColor statusColor = DashboardPalette::tertiaryText;
    std::string friendlySource;
    std::string technicalSource;
    std::string cadence;
    std::string lastUpdate;
    std::optional<std::string> reason;
    bool operator==(const DataSourceSheetRow&) const = default;
};
std::vector<DataSourceSheetRow> dataSourceSheetRows(const std::vector<DataSourceDescriptor>& descriptors);

}  // namespace quelvara
