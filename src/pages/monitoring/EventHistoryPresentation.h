#pragma once

#include <QLocale>
#include <QString>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnosis/DashboardIncidentTracker.h"
#include "services/LocaleService.h"
#include "shell/common/DashboardLayoutMetrics.h"
#include "shell/common/DashboardPalette.h"

namespace quelvara {

// The list's five columns (time, event, process, peak, result): heading keys and
// widths in points by width class. They add up to the list column's width.
inline constexpr std::array<std::string_view, 5> kEventColumnHeadingKeys{"时间", "事件", "进程", "峰值", "结果"};
std::array<int, 5> eventColumnWidths(DashboardHorizontalSize size);

// The text key of an incident's title: the temperature rule wins over the load rule.
std::string_view eventTitleKey(const DashboardIncident& incident);

// The result badge of a status: its word's key and its tint.
struct IncidentResultBadge {
    std::string_view wordKey;
    SRGBColor tint;
    bool operator==(const IncidentResultBadge&) const = default;
};
IncidentResultBadge incidentResultBadge(DashboardIncidentStatus status);

// Whole percent of one core, halves away from zero ("58%"); a value that is not a
// finite number shows as "—".
std::string incidentCPUPeakText(const DashboardIncident& incident);
// The peak cell: "58%" or "12% · 82°".
std::string incidentPeakText(const DashboardIncident& incident);

// The incident's length up to its end, else up to the latest sample, else up to
// `now`: "45 秒" below a minute, whole minutes from one minute on.
std::string incidentDurationText(const DashboardIncident& incident, const std::optional<Date>& latestSampleTime,
                                 Date now);

// "68.4°C → 91.2°C" from the first point temperature to the peak, "80.0°C" without
// point temperatures, "未读取" without a peak; numbers in `numbers`.
std::string incidentTemperatureChangeText(const DashboardIncident& incident, const NumberFormatLocale& numbers);

// The action taken, else the detail.
std::string incidentRecommendationText(const DashboardIncident& incident);

// The five labelled facts of the detail card, in order.
struct IncidentDetailField {
    std::string_view labelKey;
    std::string value;
    bool operator==(const IncidentDetailField&) const = default;
};
std::vector<IncidentDetailField> incidentDetailFields(const DashboardIncident& incident,
                                                      const NumberFormatLocale& numbers);

// The locale's long date pattern without the weekday and with short month names.
QString abbreviatedDateFormat(const QLocale& locale);
// The locale's short time pattern, hours and minutes only (some locales add seconds).
QString shortTimeFormat(const QLocale& locale);
// The start time of a row: the short time of day in `locale` and the local time zone.
QString incidentRowTimeText(Date startedAt, const QLocale& locale);
// "%@ 开始 · 持续 %@" with the abbreviated start date and time and the duration.
std::string incidentTimeLine(const DashboardIncident& incident, const std::optional<Date>& latestSampleTime, Date now,
                             const QLocale& locale);

}  // namespace quelvara
