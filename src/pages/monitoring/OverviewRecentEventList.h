#pragma once

#include <string>
#include <vector>

#include "diagnosis/DashboardIncidentTracker.h"
#include "shell/common/DashboardPalette.h"

class QLocale;

namespace quelvara {

struct IncidentStatusLook {
    std::string word;  // looked up
    SRGBColor dot;
    bool operator==(const IncidentStatusLook&) const = default;
};
IncidentStatusLook incidentStatusLook(DashboardIncidentStatus status);

// A time of day in the locale's short time style and the system's time zone.
std::string shortTimeText(Date date, const QLocale& locale);

struct OverviewEventRow {
    DashboardIncidentID incidentID;
    IncidentStatusLook status;
    std::string subtitle;  // application " · " detail: process texts, shown as plain text
    std::string timeText;
    bool operator==(const OverviewEventRow&) const = default;
};
// One row for each of the first three incidents (the store keeps them newest first),
// times in `locale` (the page passes the system locale).
std::vector<OverviewEventRow> overviewEventRows(const std::vector<DashboardIncident>& incidents, const QLocale& locale);

}  // namespace quelvara
