#pragma once

#include <optional>

#include "pages/monitoring/HardwareCategory.h"
#include "shell/common/DashboardPage.h"

class QDialog;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace quelvara {

class BatteryWorkspaceView;
class HardwareSummaryRow;
class HardwareTrendPanel;
class SegmentedSwitch;
class SensorReadingsTable;

// The hardware-monitor page, built anew with these starting values each time its
// section is selected: one tab per category, the selected category's summary and
// 60-second chart (the battery workspace for the battery), the sensor table, and
// the data-source sheet on request. The selection is page state only.
class HardwareMonitorView : public DashboardPage {
    Q_OBJECT
public:
    explicit HardwareMonitorView(const DashboardPageContext& context,
                                 HardwareCategory category = HardwareCategory::temperature,
                                 bool isShowingDataSourceDetails = false, QWidget* parent = nullptr);
    ~HardwareMonitorView() override;

    HardwareCategory category() const { return category_; }
    bool isShowingDataSourceDetails() const { return isShowingDataSourceDetails_; }
    const std::vector<HardwareCategory>& visibleCategories() const { return visible_; }

    // The tab's action.
    void selectCategory(HardwareCategory category);
    // Presents the data-source sheet (the chart's and the battery workspace's button).
    void showDataSourceDetails();
    QDialog* dataSourceSheet() const { return sheet_; }

    SegmentedSwitch* tabs() const { return tabs_; }
    HardwareSummaryRow* summaryRow() const { return summary_; }
    HardwareTrendPanel* trendPanel() const { return trend_; }
    BatteryWorkspaceView* batteryWorkspace() const { return battery_; }
    SensorReadingsTable* sensorTable() const { return sensors_; }

protected:
    void storeChanged(StoreChanges changes) override;
    void layoutChanged() override;

private:
    void syncTabs(bool showsBattery);
    void refreshCategory();
    void applyLayout();

    HardwareCategory category_;
    bool isShowingDataSourceDetails_;
    std::optional<bool> showsBattery_;  // none until the first look at the store
    std::vector<HardwareCategory> visible_;

    QScrollArea* scroll_;
    QWidget* column_;
    QVBoxLayout* columnLayout_;
    SegmentedSwitch* tabs_;
    QStackedWidget* categoryArea_;
    QWidget* chartPage_;
    HardwareSummaryRow* summary_;
    HardwareTrendPanel* trend_;
    BatteryWorkspaceView* battery_;
    SensorReadingsTable* sensors_;
    QDialog* sheet_ = nullptr;
};

}  // namespace quelvara
