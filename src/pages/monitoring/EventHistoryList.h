#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "diagnosis/DashboardIncidentTracker.h"
#include "shell/common/DashboardLayoutMetrics.h"
#include "shell/common/DashboardRow.h"

class QAbstractScrollArea;

namespace quelvara {

class DashboardRowHeader;
class DashboardRowList;
class EmptyStateView;

// What a row shows of an incident; while it stays, the row does.
struct IncidentRowData {
    DashboardIncidentID id;
    Date startedAt{};
    std::string application;
    double peakCPU = 0;
    std::optional<double> peakTemperature;
    DashboardIncidentStatus status = DashboardIncidentStatus::observing;

    static IncidentRowData from(const DashboardIncident& incident);
    bool operator==(const IncidentRowData&) const = default;
};

// The table's five columns at a size class: 64-point rows, each with its rule,
// a selected row filled (the fill fades in and out), a pressed row dimmed.
RowLayout incidentRowLayout(DashboardHorizontalSize size);
// One incident as the table shows it: time, title, application, peak, result badge.
DashboardRow incidentRow(const DashboardIncident& incident, bool selected);
inline constexpr int kIncidentRowHeight = 64;
inline constexpr int kIncidentRowPitch = kIncidentRowHeight + 1;  // with its rule

// The incident table: header, column headings, a rule, then the rows (the kit's
// row list, keyed by incident id) or the empty state. A row inserted above the
// visible ones does not move what the user is reading.
class EventHistoryList : public QWidget {
    Q_OBJECT
public:
    explicit EventHistoryList(QWidget* parent = nullptr);
    ~EventHistoryList() override;

    void setHorizontalSize(DashboardHorizontalSize size);
    void setIncidents(const std::vector<const DashboardIncident*>& listed,
                      const std::optional<DashboardIncidentID>& selected);

    // The listed ids, in order, and the list that shows them.
    const std::vector<std::string>& ids() const;
    DashboardRowList* rows() const { return rows_; }
    QAbstractScrollArea* scrollArea() const;
    EmptyStateView* emptyState() const { return empty_; }
    int tableWidth() const;

signals:
    // The user chose a row other than the selected one.
    void incidentChosen(const QString& id);

private:
    DashboardHorizontalSize size_ = DashboardHorizontalSize::spacious;
    DashboardRowHeader* headings_;
    DashboardRowList* rows_;
    std::optional<DashboardIncidentID> selected_;
    struct ShownRow {
        IncidentRowData data;
        bool selected = false;
        std::uint64_t update = 0;
    };
    std::unordered_map<std::string, ShownRow> shown_;
    std::uint64_t updates_ = 0;
    EmptyStateView* empty_;
};

}  // namespace quelvara
