/*
 * Builds the scrolling hardware page: category tabs over either a chart page or a battery page,
 * with the sensor table below. Tab clicks and store changes both end in refreshCategory(), which
 * marks the tab and feeds the views of the current category. visible_ holds the categories in tab
 * order, and both the click handler and the tab selection index into it, so syncTabs() replaces it
 * together with the tab titles. The data source sheet is tracked in sheet_, which allows one at a
 * time and lets the destructor dispose of it.
 */
#include "pages/monitoring/HardwareMonitorView.h"

#include <QDialog>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "diagnosis/DashboardStore.h"
#include "pages/monitoring/BatteryWorkspaceView.h"
#include "pages/monitoring/HardwareSummaryPresentation.h"
#include "pages/monitoring/HardwareSummaryRow.h"
#include "pages/monitoring/HardwareTrendPanel.h"
#include "pages/monitoring/SensorReadingsTable.h"
#include "shell/common/DashboardDivider.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/DataSourceDetailsView.h"
#include "shell/common/SegmentedSwitch.h"

namespace quelvara {
namespace {

constexpr double kTrendWindowSeconds = 60;

// Builds names such as "hardware-tab-cpu". The length is passed along because a string_view need
// not end in a null character.
QString tabName(HardwareCategory category) {
    const std::string_view name = caseName(category);
    return QStringLiteral("hardware-tab-") + QString::fromLatin1(name.data(), static_cast<int>(name.size()));
}

}  // namespace

HardwareMonitorView::HardwareMonitorView(const DashboardPageContext& context, HardwareCategory category,
                                         bool isShowingDataSourceDetails, QWidget* parent)
    : DashboardPage(context, parent), category_(category), isShowingDataSourceDetails_(false) {
    setObjectName(QStringLiteral("page-hardware-monitor"));
    setAccessibleName(localizedQString("硬件监控"));
    setBackgroundColor(*this, DashboardPalette::windowBackground);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    // The column follows the viewport's size, but its minimum height from applyLayout() still
    // holds. That is what gives a short window something to scroll.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll_);

    column_ = new QWidget;
    setBackgroundColor(*column_, DashboardPalette::windowBackground);
    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setSpacing(20);

    auto* workspace = new QWidget;
    workspace->setObjectName(QStringLiteral("hardwareMetricWorkspace"));
    auto* workspaceLayout = new QVBoxLayout(workspace);
    workspaceLayout->setContentsMargins(0, 0, 0, 0);
    workspaceLayout->setSpacing(0);
    // Starts without tabs; syncTabs() fills them in once storeChanged() has seen whether there is
    // a battery.
    tabs_ = new SegmentedSwitch({}, 0);
    tabs_->setObjectName(QStringLiteral("hardwareCategoryTabs"));
    tabs_->setFixedSize(604, 40);
    tabs_->setLook(SegmentedSwitchLook::filled);
    tabs_->setMinimumScaleFactor(0.7);  // long English titles shrink before they are cut
    connect(tabs_, &SegmentedSwitch::selectionChanged, this, [this](int index) {
        // visible_ is read at the time of the click, so the index refers to the tabs currently
        // shown. An index outside it is ignored.
        if (index >= 0 && index < static_cast<int>(visible_.size())) {
            selectCategory(visible_[static_cast<std::size_t>(index)]);
        }
    });
    workspaceLayout->addWidget(tabs_, 0, Qt::AlignLeft);

    categoryArea_ = new QStackedWidget;
    chartPage_ = new QWidget;
    auto* chartLayout = new QVBoxLayout(chartPage_);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->setSpacing(0);
    summary_ = new HardwareSummaryRow;
    chartLayout->addWidget(summary_);
    chartLayout->addWidget(new DashboardDivider);
    trend_ = new HardwareTrendPanel;
    chartLayout->addWidget(trend_);
    connect(trend_, &HardwareTrendPanel::showDataSourceDetailsRequested, this,
            &HardwareMonitorView::showDataSourceDetails);
    // The chart page must be added first and the battery page second, because refreshCategory()
    // switches between them by the indexes 0 and 1.
    categoryArea_->addWidget(chartPage_);

    auto* batteryPage = new QWidget;
    auto* batteryLayout = new QVBoxLayout(batteryPage);
    batteryLayout->setContentsMargins(0, 14, 0, 0);
    battery_ = new BatteryWorkspaceView;
    batteryLayout->addWidget(battery_);
    connect(battery_, &BatteryWorkspaceView::showDataSourceDetailsRequested, this,
            &HardwareMonitorView::showDataSourceDetails);
    categoryArea_->addWidget(batteryPage);
    workspaceLayout->addWidget(categoryArea_);
    columnLayout_->addWidget(workspace);

    sensors_ = new SensorReadingsTable;
    columnLayout_->addWidget(sensors_, 1);
    scroll_->setWidget(column_);

    applyLayout();
    refreshAll();
    // Goes through the normal opening path. The member flag starts as false and is set there
    // together with sheet_, so the two agree.
    if (isShowingDataSourceDetails) showDataSourceDetails();
}

HardwareMonitorView::~HardwareMonitorView() {
    // The sheet belongs to the window; it goes with the page that opened it.
    if (sheet_) sheet_->deleteLater();
}

// category_ changes before the tabs do. If setSelected() in refreshCategory() reports the new tab
// back, the nested call returns here.
void HardwareMonitorView::selectCategory(HardwareCategory category) {
    if (category == category_) return;
    category_ = category;
    refreshCategory();
}

void HardwareMonitorView::storeChanged(StoreChanges changes) {
    if (!changes.intersects({StoreProperty::latestSystemSample, StoreProperty::sampleHistory,
                             StoreProperty::monitoringInterval})) {
        return;
    }
    // The order matters when the battery goes away while it is selected: category_ first becomes
    // temperature, then the tabs are rebuilt without the battery, and refreshCategory() then finds
    // temperature at index 0.
    const bool shows = store().showsBattery();
    if (showsBattery_ != shows) {
        // The fall-back follows changes only, not the first look at the store.
        if (showsBattery_) category_ = categoryAfterBatteryVisibilityChange(category_, shows);
        showsBattery_ = shows;
        syncTabs(shows);
    }
    refreshCategory();
    sensors_->update(store().sensorStatuses());
}

void HardwareMonitorView::syncTabs(bool showsBattery) {
    visible_ = visibleHardwareCategories(showsBattery);
    QStringList titles;
    QStringList names;
    for (HardwareCategory category : visible_) {
        titles << localizedQString(rawValue(category));
        names << tabName(category);
    }
    tabs_->setTitles(titles);
    tabs_->setSegmentObjectNames(names);
}

void HardwareMonitorView::refreshCategory() {
    const auto position = std::find(visible_.begin(), visible_.end(), category_);
    // If category_ has no tab, the tabs keep their selection, and the content below is still that
    // of category_.
    if (position != visible_.end()) tabs_->setSelected(static_cast<int>(position - visible_.begin()));

    const auto& latestSample = store().latestSystemSample();
    // A null pointer tells the views below that there is no sample yet.
    const SystemMetricSample* latest = latestSample ? &*latestSample : nullptr;
    if (category_ == HardwareCategory::battery) {
        categoryArea_->setCurrentIndex(1);
        battery_->update(latest, store().dataSources());
        // The battery view takes no trend data, so the history is not queried for it.
        return;
    }
    categoryArea_->setCurrentIndex(0);
    const auto points = store().hardwareTrendPoints(kTrendWindowSeconds);
    // series holds only the values that exist and can be shorter than points, so an index into one
    // does not fit the other.
    const auto series = hardwareSeriesValues(category_, points);
    summary_->update(category_, latest, series);
    trend_->update(category_, points, series, store().monitoringInterval(), latest);
}

void HardwareMonitorView::layoutChanged() { applyLayout(); }

void HardwareMonitorView::applyLayout() {
    const DashboardLayoutMetrics& metrics = layout();
    const int padding = static_cast<int>(metrics.pageHorizontalPadding);
    columnLayout_->setContentsMargins(padding, 20, padding, 24);
    const int chartHeight = static_cast<int>(metrics.hardwareChartHeight);
    trend_->setFixedHeight(chartHeight + 14);
    // With a chart height of 300 the trend panel is fixed at 314 and the battery page gets at
    // least 418. The page is reached as battery_'s parent, so battery_ must already sit in its
    // layout.
    battery_->parentWidget()->setMinimumHeight(chartHeight + 104 + 14);
    summary_->setHorizontalSize(metrics.horizontalSize);
    // A short window scrolls a column of at least 730; otherwise the column fits the page.
    scroll_->setVerticalScrollBarPolicy(metrics.isShort ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    column_->setMinimumHeight(metrics.isShort ? 730 : 0);
}

void HardwareMonitorView::showDataSourceDetails() {
    // A sheet that is already open makes a second request do nothing. The callback clears both the
    // flag and the pointer, after which it can be opened again.
    if (sheet_) return;
    isShowingDataSourceDetails_ = true;
    sheet_ = DataSourceDetailsView::present(window(), store(), adapter(), QStringLiteral("hardware-data-source-sheet"), this, [this] {
        isShowingDataSourceDetails_ = false;
        sheet_ = nullptr;
    });
}

}  // namespace quelvara
