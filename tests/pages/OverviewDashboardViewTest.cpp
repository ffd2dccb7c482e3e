/*
 * Drives the overview page as a live widget: the fixture builds the page for a chosen window size,
 * synthetic samples go into the shared store, and the tests then read what the metric strip, trend
 * chart, attention list and event list display. The page is created before samples are fed, so the
 * tests cover updates arriving at a page that is already shown. settle() comes between feeding and
 * reading.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "RowListTestSupport.h"
#include "pages/monitoring/OverviewAttentionList.h"
#include "pages/monitoring/OverviewDashboardView.h"
#include "pages/monitoring/OverviewMetricStrip.h"
#include "pages/monitoring/OverviewRecentEventList.h"
#include "pages/monitoring/OverviewSystemTrend.h"
#include "shell/AppTestSupport.h"
#include "shell/common/DashboardCard.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardRowList.h"
#include "shell/common/OneLineLabel.h"
#include "shell/common/TrendChartView.h"

namespace quelvara {
namespace {

using testing::busyProcess;

class OverviewPageTest : public testing::AppFixture {
protected:
    // The caller owns the page and must keep it alive while using references to its parts.
    std::unique_ptr<OverviewDashboardView> makePage(double width = 1440, double height = 900) {
        auto page = std::make_unique<OverviewDashboardView>(
            pageContext(DashboardLayoutMetrics::forSize(width, height)));
        // Layout metrics come from the whole window size, while the page itself gets a smaller
        // area: 1440 by 900 gives a page of 1200 by 784, and 1000 by 700 gives 760 by 584.
        page->resize(static_cast<int>(width) - 240, static_cast<int>(height) - 116);
        page->show();
        settle();
        return page;
    }

    // A machine like this one: processor readings, no temperature, no fan, no trip points.
    void feedLinuxSamples(int count, double start = 1'700'000'000.0) {
        // Samples lie two seconds apart and the processor value climbs from 30 to 39 before
        // repeating. A later call needs a later start, or its timestamps repeat those already
        // handled.
        for (int i = 0; i < count; ++i) {
            SystemMetricSample sample;
            sample.timestamp = dateFromSecondsSince1970(start + 2.0 * i);
            sample.cpuUsage = SensorReading<double>::available(30 + i % 10, "/proc/stat CPU ticks");
            sample.temperatureCelsius = SensorReading<double>::unsupported("没有温度通道");
            sample.fanRPM = SensorReading<double>::unsupported("没有风扇");
            sample.thermalState = SystemThermalState::unknown;
            ProcessMetric busy = busyProcess(300, "cc1plus", 95);
            ProcessMetric other = busyProcess(400, "node", 40);
            sample.processMetrics = {busy, other};
            // Entered before the store handles the sample, so the kernel's entry for pid 300 is
            // built from the same metric that the store is about to see.
            kernel->processes[300] = ProcessTerminationTarget::from(busy);
            store->handle(sample);
        }
        settle();
    }
};

TEST_F(OverviewPageTest, BeforeTheFirstSampleEverythingWaits) {
    auto page = makePage();
    EXPECT_EQ(page->objectName(), QStringLiteral("page-overview"));
    OverviewMetricStrip& strip = *page->metricStrip();
    // The index is streamed so that a failure tells which of the four cards was wrong.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(strip.valueText(i), QStringLiteral("采集中")) << i;
    EXPECT_EQ(strip.detailText(0), QStringLiteral("当前温度 · 采集中"));
    EXPECT_EQ(strip.detailText(1), QStringLiteral("CPU 负载 · 近 5 分钟平均 采集中"));
    EXPECT_EQ(strip.card(0)->objectName(), QStringLiteral("liveMetric-temperature"));
    EXPECT_EQ(strip.card(3)->objectName(), QStringLiteral("liveMetric-disk-io"));
    // The accessible name is the detail followed by the value, which is why the waiting word
    // appears twice.
    EXPECT_EQ(strip.card(1)->accessibleName(), QStringLiteral("CPU 负载 · 近 5 分钟平均 采集中 采集中"));
    EXPECT_FALSE(page->systemTrend()->chart()->hasValues());
    EXPECT_EQ(page->attentionList()->rowCount(), 0u);
    EXPECT_TRUE(page->attentionList()->emptyState()->isVisible());
    EXPECT_EQ(page->recentEvents()->rowCount(), 0u);
    EXPECT_TRUE(page->recentEvents()->emptyState()->isVisible());
}

TEST_F(OverviewPageTest, AMachineWithoutTemperatureShowsItHonestly) {
    auto page = makePage();
    feedLinuxSamples(5);
    OverviewMetricStrip& strip = *page->metricStrip();
    EXPECT_EQ(strip.valueText(0), QStringLiteral("不可用"));
    EXPECT_EQ(strip.detailText(0), QStringLiteral("当前温度 · 状态未知")) << "never 'collecting' after the first sample";
    EXPECT_EQ(strip.valueText(2), QStringLiteral("不可用"));
    // Five samples carry 30, 31, 32, 33 and 34, so the average is 160 / 5 = 32.
    EXPECT_EQ(strip.detailText(1), QStringLiteral("CPU 负载 · 近 5 分钟平均 32%"));
    const TrendChartView& chart = *page->systemTrend()->chart();
    // Must stop the test on failure, since the pointer is dereferenced right below.
    ASSERT_NE(chart.series(QStringLiteral("temperature")), nullptr);
    for (const auto& value : chart.series(QStringLiteral("temperature"))->values) EXPECT_FALSE(value.has_value());
    EXPECT_FALSE(chart.series(QStringLiteral("temperature"))->markNewest);
    EXPECT_TRUE(chart.series(QStringLiteral("CPU"))->markNewest);
    // The newest sample sits at the right end of a 1800-second axis, even though only eight
    // seconds of data exist.
    EXPECT_DOUBLE_EQ(chart.xValues().back(), 1800);
}

TEST_F(OverviewPageTest, RowsAreKeptAcrossTicksAndAClickSelectsThenAsksForDiagnosis) {
    auto page = makePage();
    feedLinuxSamples(3);
    OverviewAttentionList& list = *page->attentionList();
    ASSERT_GE(list.rowCount(), 1u);
    ASSERT_FALSE(store->liveTasks().empty());
    // A copy, because the task list may change when more samples are handled and the id is needed
    // until the end.
    const std::string first = store->liveTasks().front().id;
    DashboardRowList& rows = *list.rows();
    // A persistent index follows its row through moves and turns invalid when the row is removed.
    // A list that was cleared and refilled on each tick would therefore fail the checks below,
    // even if it looked the same.
    const QPersistentModelIndex row = rows.indexOf(first);
    ASSERT_TRUE(row.isValid());
    EXPECT_EQ(testing::rowName(rows, first), QString::fromStdString("overviewAttentionRow-" + first));
    EXPECT_EQ(rows.content(first)->cells.at(0).detail.text.left(4), QStringLiteral("PID "));
    EXPECT_FALSE(rows.content(first)->fill.has_value()) << "no row is marked as selected";
    EXPECT_FALSE(list.emptyState()->isVisible());
    EXPECT_EQ(rows.height(), static_cast<int>(list.rowCount()) * (kAttentionRowHeight + 1)) << "rows and dividers";

    // Starts 100 seconds after the first batch, which ended at 4 seconds, so the new sample is
    // strictly later.
    feedLinuxSamples(1, 1'700'000'100.0);
    ASSERT_TRUE(row.isValid()) << "the row is updated in place";
    EXPECT_EQ(QModelIndex(row), rows.indexOf(first));

    // Select some other source first so the click visibly changes the selection.
    for (const auto& task : store->allTasks()) {
        // The last task with another id stays selected, so the check after the click can't pass on
        // a selection that was there already.
        if (task.id != first) store->selectTask(task.id);
    }
    QSignalSpy opened(page.get(), &DashboardPage::openLiveDiagnosisRequested);
    // The empty middle of the row (its spacer) takes the click too.
    const QRect box = rows.rowRect(first);
    const int textEnd = QFontMetrics(systemFont(14, QFont::Medium)).horizontalAdvance(rows.content(first)->cells[0].title.text);
    // Halfway between the end of the title and a point 150 pixels before the right edge, in
    // coordinates relative to the row. With a title 60 wide and a row 560 wide, x is (60 + 410) /
    // 2 = 235.
    const QPoint spacer((textEnd + box.width() - 150) / 2, box.height() / 2);
    ASSERT_GT(spacer.x(), textEnd + 20) << "a point between the texts and the badge";
    testing::clickRowAt(rows, first, spacer);
    EXPECT_EQ(store->selectedTaskID(), first);
    EXPECT_EQ(opened.count(), 1);
    settle();
    EXPECT_TRUE(row.isValid()) << "the page does not delete itself in its handler";
}

TEST_F(OverviewPageTest, LongCardTextsShrinkBeforeTheyAreCut) {
    // The language is set before the page is built, so the cards are measured with English texts.
    chooseLanguage("en");
    auto page = makePage(1000, 700);
    feedLinuxSamples(2);
    OverviewMetricStrip& strip = *page->metricStrip();
    const double full = fontPixelSize(systemFont(12));
    for (std::size_t i = 0; i < 2; ++i) {
        const OneLineLabel& detail = *strip.detailLabel(i);
        const double natural = QFontMetricsF(systemFont(12)).horizontalAdvance(detail.text());
        const double size = fontPixelSize(detail.displayedFont());
        // Shrinking is required only where the text at full size is wider than its label; which
        // cards that affects depends on the fonts installed.
        if (natural > detail.contentsRect().width()) {
            EXPECT_LT(size, full) << detail.text().toStdString();
        }
        // The lower limit is 72% of the full size, with 0.01 allowed for rounding: a full size of
        // 12 may go down to 8.64.
        EXPECT_GE(size, full * 0.72 - 0.01) << detail.text().toStdString();
    }
}

TEST_F(OverviewPageTest, AttentionListShowsAtMostThreeTasks) {
    auto page = makePage();
    for (int tick = 0; tick < 3; ++tick) {
        SystemMetricSample sample;
        sample.timestamp = dateFromSecondsSince1970(1'700'000'000.0 + 2 * tick);
        sample.cpuUsage = SensorReading<double>::available(60, "cpu");
        // Six processes with pids 500 to 505 and loads of 20 to 25, the same in each tick.
        for (int i = 0; i < 6; ++i) sample.processMetrics.push_back(busyProcess(500 + i, "worker" + std::to_string(i), 20 + i));
        store->handle(sample);
    }
    settle();
    // Without more than three live tasks the row count below would not show that the list is
    // capped.
    ASSERT_GT(store->liveTasks().size(), 3u);
    EXPECT_EQ(page->attentionList()->rowCount(), 3u);
}

TEST_F(OverviewPageTest, AShortWindowScrollsAColumnOfAtLeast700Points) {
    auto page = makePage(1000, 700);
    EXPECT_EQ(page->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_GE(page->scrollArea()->widget()->minimumHeight(), 700);
    // Only the metrics change here, not the widget's size, so both the minimum height and the
    // scroll bar policy must be reset by setLayoutMetrics itself.
    page->setLayoutMetrics(DashboardLayoutMetrics::forSize(1440, 900));
    EXPECT_EQ(page->scrollArea()->widget()->minimumHeight(), 0);
    EXPECT_NE(page->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

}  // namespace
}  // namespace quelvara
