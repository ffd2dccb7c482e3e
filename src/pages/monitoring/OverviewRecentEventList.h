#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "diagnosis/DashboardIncidentTracker.h"
#include "shell/common/DashboardPalette.h"

class QLabel;
class QLocale;

namespace quelvara {

class OneLineLabel;
template <class RowWidget>
class KeyedWidgetColumn;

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

// One incident row with its divider; rows are not buttons.
class OverviewEventRowView : public QWidget {
    Q_OBJECT
public:
    explicit OverviewEventRowView(QWidget* parent = nullptr);
    void setRow(const OverviewEventRow& row);
    const OverviewEventRow& row() const { return row_; }
    QString subtitleText() const;
    QString timeText() const;

private:
    OverviewEventRow row_;
    bool shown_ = false;
    QLabel* dot_;
    QLabel* status_;
    OneLineLabel* subtitle_;
    QLabel* time_;
};

// "最近事件": the newest three incidents of the session.
class OverviewRecentEventList : public QWidget {
    Q_OBJECT
public:
    explicit OverviewRecentEventList(QWidget* parent = nullptr);
    ~OverviewRecentEventList() override;
    void setRows(const std::vector<OverviewEventRow>& rows);

    std::size_t rowCount() const;
    QWidget* emptyState() const { return empty_; }

private:
    std::unique_ptr<KeyedWidgetColumn<OverviewEventRowView>> rows_;
    QWidget* empty_;
};

}  // namespace quelvara
