/*
 * Builds the overview page and passes store data on to its parts. A metric strip, a trend chart
 * and two lists side by side stand in one column inside a scroll area. storeChanged() turns the
 * changed store properties into finished cards, points or rows and hands them to the widget that
 * shows them. A click in the attention list travels the other way, through openTask() to the
 * page's actions and signal.
 */
#include "pages/monitoring/OverviewDashboardView.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QScrollArea>
#include <QVBoxLayout>

#include "diagnosis/DashboardStore.h"
#include "pages/monitoring/OverviewAttentionList.h"
#include "pages/monitoring/OverviewMetricStrip.h"
#include "pages/monitoring/OverviewRecentEventList.h"
#include "pages/monitoring/OverviewSystemTrend.h"
#include "shell/common/DashboardWidgetStyle.h"

namespace quelvara {

OverviewDashboardView::OverviewDashboardView(const DashboardPageContext& context, QWidget* parent)
    : DashboardPage(context, parent) {
    setObjectName(QStringLiteral("page-overview"));

    // Created without a parent; QScrollArea::setWidget() below takes ownership of it.
    column_ = new QWidget;
    column_->setObjectName(QStringLiteral("overviewColumn"));
    setBackgroundColor(*column_, DashboardPalette::windowBackground);
    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setSpacing(24);

    strip_ = new OverviewMetricStrip(column_);
    strip_->setFixedHeight(84);
    trend_ = new OverviewSystemTrend(column_);
    trend_->setFixedHeight(292);
    attention_ = new OverviewAttentionList(column_);
    events_ = new OverviewRecentEventList(column_);
    auto* bottom = new QWidget(column_);
    // A full event list is a 34-point title and three rows of 63, 223 in all, so it fits in 240.
    bottom->setFixedHeight(240);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    bottomRow->setSpacing(32);
    bottomRow->addWidget(attention_, 1, Qt::AlignTop);
    bottomRow->addWidget(events_, 1, Qt::AlignTop);

    columnLayout_->addWidget(strip_);
    columnLayout_->addWidget(trend_);
    columnLayout_->addWidget(bottom);
    columnLayout_->addStretch(1);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("overviewScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // Lets the column follow the viewport's width and grow with it, while the minimum height set
    // in applyLayout() still holds.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(column_);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll_);

    connect(attention_, &OverviewAttentionList::taskSelected, this,
            [this](const QString& id) { openTask(id.toStdString()); });

    // Both calls come last because they reach into the widgets and the column layout built above.
    applyLayout();
    refreshAll();
}

// Selects before it emits, so a directly connected receiver already finds the task selected.
void OverviewDashboardView::openTask(const std::string& id) {
    actions().selectTask(id);
    emit openLiveDiagnosisRequested();
}

void OverviewDashboardView::layoutChanged() { applyLayout(); }

// layout() gives the page's metrics here, not a QLayout, so the column's margins are set through
// columnLayout_.
void OverviewDashboardView::applyLayout() {
    const int padding = static_cast<int>(layout().pageHorizontalPadding);
    columnLayout_->setContentsMargins(padding, 24, padding, 28);
    // A short window scrolls a column of at least 700 points; a tall one shows the
    // column as it is, its rows held at the top by the trailing stretch.
    column_->setMinimumHeight(layout().isShort ? 700 : 0);
    scroll_->setVerticalScrollBarPolicy(layout().isShort ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

void OverviewDashboardView::storeChanged(StoreChanges changes) {
    const DashboardStore& store = this->store();
    if (changes.intersects({StoreProperty::latestSystemSample, StoreProperty::sampleHistory})) {
        // One request serves the chart and the CPU average: both read the same window.
        const std::vector<HeatTrendPoint> points = store.trendSamples(kOverviewTrendWindowSeconds);
        // Before the first sample the cards get a null pointer and show their waiting text.
        const auto& latest = store.latestSystemSample();
        strip_->setCards(overviewMetricCards(latest ? &*latest : nullptr, points, store.batteryOrDiskMetric()));
        trend_->setPoints(points, trendWindowOrigin(latest, kOverviewTrendWindowSeconds));
    }
    if (changes.contains(StoreProperty::liveTasks)) attention_->setRows(overviewAttentionRows(store.liveTasks()));
    if (changes.contains(StoreProperty::incidents)) {
        events_->setRows(overviewEventRows(store.incidents(), QLocale::system()));
    }
}

}  // namespace quelvara
