#include "pages/monitoring/OverviewRecentEventList.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "pages/monitoring/OverviewAttentionList.h"
#include "services/Localization.h"

namespace quelvara {

IncidentStatusLook incidentStatusLook(DashboardIncidentStatus status) {
    switch (status) {
        case DashboardIncidentStatus::observing: return {localized("高负载开始"), DashboardPalette::warning};
        case DashboardIncidentStatus::improved:
        case DashboardIncidentStatus::recoveredWithoutAction: return {localized("负载恢复"), DashboardPalette::success};
        case DashboardIncidentStatus::noImprovement:
        case DashboardIncidentStatus::insufficientData: return {localized("仍需关注"), DashboardPalette::tertiaryText};
        case DashboardIncidentStatus::actionFailed: break;
    }
    return {localized("操作失败"), DashboardPalette::danger};
}

std::string shortTimeText(Date date, const QLocale& locale) {
    const double ms = std::floor(secondsSince1970(date) * 1000.0);
    // QDateTime covers far more than any sample time; beyond ±2^53 ms the conversion would not be exact.
    if (!std::isfinite(ms) || std::abs(ms) > 9.0e15) return "--:--";
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms));
    return locale.toString(local.time(), QLocale::ShortFormat).toStdString();
}

std::vector<OverviewEventRow> overviewEventRows(const std::vector<DashboardIncident>& incidents, const QLocale& locale) {
    std::vector<OverviewEventRow> rows;
    const std::size_t count = std::min(incidents.size(), kOverviewListRowLimit);
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const DashboardIncident& incident = incidents[i];
        rows.push_back({incident.id, incidentStatusLook(incident.status),
                        localizedFormat("%@ · %@", {incident.application, incident.detail}),
                        shortTimeText(incident.startedAt, locale)});
    }
    return rows;
}

}  // namespace quelvara
