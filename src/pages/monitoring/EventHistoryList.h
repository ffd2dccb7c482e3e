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
class QVariantAnimation;
class QVBoxLayout;

namespace quelvara {

class CapsuleBadge;
class EmptyStateView;
class OneLineLabel;

// One incident of the list: five cells on a 64-point row that fills when
// selected, followed by its one-point rule.
class IncidentRowButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit IncidentRowButton(QWidget* parent = nullptr);

    static constexpr int kRowHeight = 64;
    static constexpr int kHeight = kRowHeight + 1;  // the rule below the row

    void setIncident(const DashboardIncident& incident, bool selected);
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
// scroll area or the empty state. Rows are kept by incident id; a row inserted
// above the visible ones does not move what the user is reading.
class EventHistoryList : public QWidget {
    Q_OBJECT
public:
    explicit EventHistoryList(QWidget* parent = nullptr);
    ~EventHistoryList() override;

    void setHorizontalSize(DashboardHorizontalSize size);
    void setIncidents(const std::vector<const DashboardIncident*>& listed,
                      const std::optional<DashboardIncidentID>& selected);

    IncidentRowButton* row(const std::string& id) const;
    std::vector<std::string> rowIDs() const;
    QScrollArea* scrollArea() const { return scroll_; }
    EmptyStateView* emptyState() const { return empty_; }
    int tableWidth() const;

signals:
    // The user chose a row other than the selected one.
    void incidentChosen(const QString& id);

private:
    void applyColumnWidths();

    DashboardHorizontalSize size_ = DashboardHorizontalSize::spacious;
    std::array<QLabel*, 5> headings_{};
    QScrollArea* scroll_;
    QWidget* rowsHost_;
    QVBoxLayout* rowsLayout_;
    std::unique_ptr<KeyedWidgetColumn<IncidentRowButton>> rows_;
    EmptyStateView* empty_;
};

}  // namespace quelvara
