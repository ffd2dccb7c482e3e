/*
 * Turns an incident into the words, numbers and widths shown by the history table and the detail
 * card. Functions ending in Key, and the badge's wordKey, return text keys that the caller still
 * has to localize, while the Text functions return finished text. The peak and duration helpers
 * are shared, so the same incident reads alike wherever they are used. Missing or non-finite
 * values become a placeholder or zero instead of an error.
 */
#include "pages/monitoring/EventHistoryPresentation.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

#include "services/Localization.h"
#include "services/UnitFormatters.h"
#include "services/NumberText.h"

namespace quelvara {
namespace {

constexpr double kRisingTemperatureCelsius = 85.0;
constexpr double kSustainedLoadCPU = 80.0;

std::string wholeNumber(double value) {
    // A NaN or an infinity has no whole number to round to, so it is caught before the rounding.
    if (!std::isfinite(value)) return "—";
    return std::to_string(roundHalfAwayFromZero(value));
}

std::optional<QDateTime> localDateTime(Date date) {
    const double ms = secondsSince1970(date) * 1000.0;
    // Beyond this QDateTime has no valid date; the store's times never get near it.
    if (!std::isfinite(ms) || std::fabs(ms) > 8.0e15) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms));
}

}  // namespace

// The order is time, title, application, peak, result; incidentRowLayout relies on the title being
// at index 1.
std::array<int, 5> eventColumnWidths(DashboardHorizontalSize size) {
    switch (size) {
        case DashboardHorizontalSize::compact:
            return {80, 180, 120, 80, 90};
        case DashboardHorizontalSize::standard:
            return {88, 254, 124, 92, 82};
        case DashboardHorizontalSize::spacious:
            return {116, 222, 188, 104, 134};
    }
    return {116, 222, 188, 104, 134};
}

// Temperature is tested first, so an incident at 90 °C and 95% CPU is titled for its temperature.
// The limits apply to the raw values, not to the rounded ones in the peak text. An incident below
// both limits gets the general title.
std::string_view eventTitleKey(const DashboardIncident& incident) {
    if (incident.peakTemperature && *incident.peakTemperature >= kRisingTemperatureCelsius) return "温度持续升高";
    if (incident.peakCPU >= kSustainedLoadCPU) return "持续高负载";
    return "检测到热压力";
}

IncidentResultBadge incidentResultBadge(DashboardIncidentStatus status) {
    switch (status) {
        case DashboardIncidentStatus::observing:
            return {"进行中", DashboardPalette::warning};
        case DashboardIncidentStatus::improved:
            return {"已改善", DashboardPalette::success};
        case DashboardIncidentStatus::recoveredWithoutAction:
            return {"已恢复", DashboardPalette::success};
        case DashboardIncidentStatus::noImprovement:
            return {"未改善", DashboardPalette::danger};
        case DashboardIncidentStatus::insufficientData:
            return {"数据不足", DashboardPalette::warning};
        case DashboardIncidentStatus::actionFailed:
            return {"操作失败", DashboardPalette::danger};
    }
    return {"进行中", DashboardPalette::warning};
}

std::string incidentCPUPeakText(const DashboardIncident& incident) { return wholeNumber(incident.peakCPU) + "%"; }

// Peaks of 91.6% and 88.2 °C give "92% · 88°"; without a temperature reading the text is just
// "92%".
std::string incidentPeakText(const DashboardIncident& incident) {
    std::string text = incidentCPUPeakText(incident);
    if (incident.peakTemperature) text += " · " + wholeNumber(*incident.peakTemperature) + "°";
    return text;
}

std::string incidentDurationText(const DashboardIncident& incident, const std::optional<Date>& latestSampleTime,
                                 Date now) {
    // An ended incident uses its own end, so its duration no longer depends on the samples or the
    // clock. Only a running one falls back to the latest sample, then to `now`.
    const Date end = incident.endedAt ? *incident.endedAt : latestSampleTime ? *latestSampleTime : now;
    double seconds = secondsBetween(incident.startedAt, end);
    // The latest sample can be older than the start, which would give a negative length; that
    // counts as zero.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    return formatDuration(seconds, DurationStyle::minutes);
}

std::string incidentTemperatureChangeText(const DashboardIncident& incident, const NumberFormatLocale& numbers) {
    if (!incident.peakTemperature) return localized("未读取");
    const std::string peak = formatDecimal(*incident.peakTemperature, 1, numbers, true) + "°C";
    // The first point that has a temperature is the starting value; points without one are
    // skipped. A first reading of 61.2 and a peak of 88.4 give "61.2°C → 88.4°C". If no point has
    // a reading, the peak stands alone.
    for (const DashboardIncidentPoint& point : incident.points) {
        if (point.temperature) return formatDecimal(*point.temperature, 1, numbers, true) + "°C → " + peak;
    }
    return peak;
}

std::string incidentRecommendationText(const DashboardIncident& incident) {
    return incident.action ? incident.action->text() : incident.detail.text();
}

// Labels are left as keys, while the values are ready to show. EventHistoryDetail keeps arrays of
// exactly five labels and values, so the number of fields here has to agree with them.
std::vector<IncidentDetailField> incidentDetailFields(const DashboardIncident& incident,
                                                      const NumberFormatLocale& numbers) {
    return {
        {"目标进程", incident.detail.text()},
        {"所属应用", incident.application},
        {"CPU 峰值", incidentCPUPeakText(incident)},
        {"温度变化", incidentTemperatureChangeText(incident, numbers)},
        // Incidents keep no disk figures.
        {"磁盘活动", localized("本次事件未记录")},
    };
}

// Shortens the locale's long date. "dddd, MMMM d, yyyy" loses the weekday with its comma, then
// becomes "MMM d, yyyy". The weekday is replaced by a space so that parts on either side of it do
// not run together; the trim removes that space at the ends.
QString abbreviatedDateFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("\\s*[,，、]?\\s*dddd\\s*[,，、]?\\s*"));
    format.replace(weekday, QStringLiteral(" "));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return format.trimmed();
}

// Some locales put seconds in their short format. They are removed with the separator before them,
// so "HH:mm:ss" becomes "HH:mm" and an AM/PM marker after them stays.
QString shortTimeFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    static const QRegularExpression seconds(QStringLiteral("[:.]ss?"));
    format.remove(seconds);
    return format;
}

QString incidentRowTimeText(Date startedAt, const QLocale& locale) {
    const auto local = localDateTime(startedAt);
    if (!local) return QStringLiteral("--:--");
    return locale.toString(local->time(), shortTimeFormat(locale));
}

std::string incidentTimeLine(const DashboardIncident& incident, const std::optional<Date>& latestSampleTime, Date now,
                             const QLocale& locale) {
    const auto local = localDateTime(incident.startedAt);
    const QString start = local ? locale.toString(local->date(), abbreviatedDateFormat(locale)) + QLatin1Char(' ') +
                                      locale.toString(local->time(), shortTimeFormat(locale))
                                : QStringLiteral("—");
    // The arguments fill the placeholders in order, start first and duration second. An unusable
    // start shows as a dash, and the duration is still worked out separately.
    return localizedFormat("%@ 开始 · 持续 %@",
                           {start.toStdString(), incidentDurationText(incident, latestSampleTime, now)});
}

}  // namespace quelvara
