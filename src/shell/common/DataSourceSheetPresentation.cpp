/*
 * Turns data source descriptors into rows of finished, localized text that a view can show and
 * compare without further work. dataSourceSheetRows() combines the badge for the status with the
 * time of the last reading, one row per descriptor in the same order.
 */
#include "shell/common/DataSourceSheetPresentation.h"

#include <QDateTime>
#include <QLocale>
#include <chrono>

#include "services/Localization.h"

namespace quelvara {

// There is no default case, so compilers that check enum switches can point out a new status. The
// last return also serves values outside the enum.
DataSourceStatusBadge dataSourceStatusBadge(DataSourceStatus status) {
    switch (status) {
        case DataSourceStatus::available:
            return {"可用", DashboardPalette::success};
        case DataSourceStatus::warmingUp:
            return {"采集中", DashboardPalette::warning};
        case DataSourceStatus::notPresent:
            return {"未检测到", DashboardPalette::tertiaryText};
        case DataSourceStatus::unsupported:
            return {"不支持", DashboardPalette::tertiaryText};
        case DataSourceStatus::permissionDenied:
            return {"权限受限", DashboardPalette::tertiaryText};
        case DataSourceStatus::temporarilyUnavailable:
            break;
    }
    return {"暂不可用", DashboardPalette::tertiaryText};
}

std::string systemTimeOfDayText(Date date) {
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    const QTime time = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(milliseconds)).time();
    // The long style has the seconds; drop the time zone some locales append.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // A format such as "HH:mm:ss t" becomes "HH:mm:ss " here, and trimmed() below drops the space
    // left behind.
    format.remove(QLatin1Char('t'));
    return QLocale::system().toString(time, format.trimmed()).toStdString();
}

QString dataSourceLastUpdateText(const std::optional<Date>& lastUpdatedAt) {
    if (!lastUpdatedAt) return QString::fromStdString(localized("尚无成功读取"));
    return QString::fromStdString(systemTimeOfDayText(*lastUpdatedAt));
}

std::vector<DataSourceSheetRow> dataSourceSheetRows(const std::vector<DataSourceDescriptor>& descriptors) {
    std::vector<DataSourceSheetRow> rows;
    rows.reserve(descriptors.size());
    for (const auto& descriptor : descriptors) {
        const DataSourceStatusBadge badge = dataSourceStatusBadge(descriptor.status);
        // The values are matched to the fields of DataSourceSheetRow by position. Most are
        // strings, so a changed field order would still compile and show texts in the wrong place.
        rows.push_back({std::string(rawValue(descriptor.metricID)), descriptor.displayName, localized(badge.wordKey),
                        badge.color, descriptor.friendlySourceName, descriptor.technicalSourceName,
                        descriptor.updateCadence,
                        descriptor.lastUpdatedAt ? systemTimeOfDayText(*descriptor.lastUpdatedAt)
                                                 : localized("尚无成功读取"),
                        descriptor.reason});
    }
    return rows;
}

}  // namespace quelvara
