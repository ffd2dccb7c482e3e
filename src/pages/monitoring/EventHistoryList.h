#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diagnosis/DashboardIncidentTracker.h"
#include "shell/common/DashboardLayoutMetrics.h"
#include "shell/common/KeyedWidgetColumn.h"

class QLabel;
class QScrollArea;
class QSpacerItem;
class QVariantAnimation;
class QVBoxLayout;

namespace quelvara {

class CapsuleBadge;
class EmptyStateView;
class OneLineLabel;

// What a row shows of an incident (a copy: rows are built while scrolling,
// when the store's incidents may already be newer than the last announcement).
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

// One incident of the list: five cells on a 64-point row that fills when
// selected, followed by its one-point rule.
class IncidentRowButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit IncidentRowButton(QWidget* parent = nullptr);

    static constexpr int kRowHeight = 64;
    static constexpr int kHeight = kRowHeight + 1;  // the rule below the row

    // Only what differs from the last call is set again.
    void setRow(const IncidentRowData& data, bool selected);
    void setColumnWidths(const std::array<int, 5>& widths);
    bool isSelectedRow() const { return selected_; }
    const std::string& incidentID() const { return id_; }

    QLabel* timeLabel() const { return time_; }
    OneLineLabel* titleLabel() const { return title_; }
    OneLineLabel* applicationLabel() const { return application_; }
    QLabel* peakLabel() const { return peak_; }
    CapsuleBadge* badge() const { return badge_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    std::string id_;
    std::optional<IncidentRowData> shown_;
    bool selected_ = false;
    double fill_ = 0;  // 0 clear … 1 selected fill
    QVariantAnimation* fillAnimation_;
    std::array<QWidget*, 5> cells_{};
    QLabel* time_;
    OneLineLabel* title_;
    OneLineLabel* application_;
    QLabel* peak_;
    CapsuleBadge* badge_;
};

// The incident table: header, column headings, a rule, then the rows in a
// scroll area or the empty state. Row widgets exist only for the rows in and
// near the visible part and are kept by incident id; a row inserted above the
// visible ones does not move what the user is reading.
class EventHistoryList : public QWidget {
    Q_OBJECT
public:
    explicit EventHistoryList(QWidget* parent = nullptr);
    ~EventHistoryList() override;

    void setHorizontalSize(DashboardHorizontalSize size);
    void setIncidents(const std::vector<const DashboardIncident*>& listed,
                      const std::optional<DashboardIncidentID>& selected);

    // The listed ids, in order, and the row widget of one (null while it is not built).
    const std::vector<std::string>& ids() const { return ids_; }
    IncidentRowButton* row(const std::string& id) const;
    // The ids whose rows are built.
    const std::vector<std::string>& builtIDs() const { return rows_->ids(); }
    QScrollArea* scrollArea() const { return scroll_; }
    EmptyStateView* emptyState() const { return empty_; }
    int tableWidth() const;

signals:
    // The user chose a row other than the selected one.
    void incidentChosen(const QString& id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColumnWidths();
    // Builds the rows of the visible part and drops the others.
    void syncVisibleRows();

    DashboardHorizontalSize size_ = DashboardHorizontalSize::spacious;
    std::array<QLabel*, 5> headings_{};
    QScrollArea* scroll_;
    QWidget* rowsHost_;
    QVBoxLayout* rowsLayout_;
    QSpacerItem* rowsAbove_;
    std::vector<IncidentRowData> data_;
    std::vector<std::string> ids_;
    std::optional<DashboardIncidentID> selected_;
    std::unique_ptr<KeyedWidgetColumn<IncidentRowButton>> rows_;
    EmptyStateView* empty_;
};

}  // namespace quelvara
