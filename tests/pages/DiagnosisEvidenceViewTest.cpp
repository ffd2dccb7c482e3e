/*
 * Tests the evidence view as a widget, with its scope rows and trend chart filled from the store.
 * New store data shows once the view is refreshed or built, so the tests feed the store first and
 * then do one or the other. One test also renders the view into an image and looks for the line
 * colours among its pixels.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "pages/live-diagnosis/CorrelationTrendChart.h"
#include "pages/live-diagnosis/DiagnosisEvidenceView.h"
#include "shell/AppTestSupport.h"
#include "shell/common/CapsuleBadge.h"

namespace quelvara {
namespace {

class EvidenceViewTest : public testing::AppFixture {};

TEST_F(EvidenceViewTest, WaitsBeforeTheFirstSampleThenFollowsTheStore) {
    DiagnosisEvidenceView view(*store, DashboardLayoutMetrics::forSize(1440, 900));
    view.resize(420, 320);
    view.show();
    EXPECT_EQ(view.objectName(), QStringLiteral("diagnosisEvidence"));
    EXPECT_EQ(view.scopeRow(EvidenceScope::process)->detailText(), QStringLiteral("等待进程采样"));
    EXPECT_EQ(view.scopeRow(EvidenceScope::source)->detailText(), QStringLiteral("等待负载来源采样"));
    EXPECT_EQ(view.scopeRow(EvidenceScope::system)->detailText(), QStringLiteral("正在读取温度与热状态"));
    EXPECT_EQ(view.scopeRow(EvidenceScope::system)->objectName(), QStringLiteral("diagnosisScope-system"));
    EXPECT_FALSE(view.chart()->hasValues());
    EXPECT_EQ(view.chart()->height(), 62);

    // A machine without a temperature reading and without trip points.
    SystemMetricSample sample = testing::hotSample(1'700'000'100.0, testing::busyProcess(300, "cc1plus", 95));
    sample.temperatureCelsius = SensorReading<double>::unsupported("没有温度通道");
    sample.thermalState = SystemThermalState::unknown;
    store->handle(sample);
    view.refresh();
    EXPECT_EQ(view.scopeRow(EvidenceScope::system)->detailText(),
              QStringLiteral("温度 不可用 · 热状态 未知 · 数据源 不可用"));
    // front() on an empty list is undefined, so the test must stop here if the sample produced no
    // task.
    ASSERT_FALSE(store->allTasks().empty());
    // The system row above needs no selection; the process and source rows are checked for the
    // task selected here.
    store->selectTask(store->allTasks().front().id);
    view.refresh();
    EXPECT_TRUE(view.scopeRow(EvidenceScope::source)->detailText().contains(QStringLiteral("合计 CPU")));
    // The 95 is the CPU value given to busyProcess() above. Only the start is compared, since
    // memory, disk and duration follow it.
    EXPECT_TRUE(view.scopeRow(EvidenceScope::process)->detailText().startsWith(QStringLiteral("CPU 95%")));
    EXPECT_EQ(view.scopeRow(EvidenceScope::process)->badge()->text(), QStringLiteral("进程"));
    EXPECT_TRUE(view.chart()->hasValues());
    // The processor alone gives the chart its values. A series without any reading must not mark a
    // newest point.
    EXPECT_FALSE(view.chart()->series(QStringLiteral("temperature"))->markNewest);
}

// Five minutes of samples of a machine without temperature, rendered for a look
// (<build>/rendered/diagnosis-evidence-*.png) and probed.
TEST_F(EvidenceViewTest, RendersFiveMinutesWithTheProcessorAlone) {
    double start = 1'700'000'000.0;
    for (const char* language : {"zh-Hans", "en"}) {
        chooseLanguage(language);
        // Both runs feed the same store. One run covers 149 steps of 2 seconds, 298 in all, so the
        // next starts 702 seconds after the last sample, well outside the five minutes shown.
        start += 1000;  // the second run's window holds only its own samples
        for (int i = 0; i < 150; ++i) {
            SystemMetricSample sample =
                testing::hotSample(start + 2.0 * i, testing::busyProcess(300, "cc1plus", 95));
            // The sine swings between 15 and 65, so the line visibly moves and stays clear of the
            // edges of a percent scale.
            sample.cpuUsage = SensorReading<double>::available(40 + 25 * std::sin(i / 12.0), "/proc/stat CPU ticks");
            sample.temperatureCelsius = SensorReading<double>::unsupported("没有温度通道");
            sample.thermalState = SystemThermalState::unknown;
            store->handle(sample);
        }
        store->selectTask(store->allTasks().front().id);
        DiagnosisEvidenceView view(*store, DashboardLayoutMetrics::forSize(1440, 900));
        view.resize(460, view.sizeHint().height());
        view.show();
        settle();
        QImage image(view.size(), QImage::Format_ARGB32);
        // A new QImage holds uninitialised pixels, so it needs a known background before the view
        // is drawn and colours are compared.
        image.fill(Qt::white);
        view.render(&image);
        testing::saveRendering(image, QStringLiteral("diagnosis-evidence-") + QString::fromLatin1(language));

        CorrelationTrendChart& chart = *view.chart();
        const double newest = store->latestSystemSample()->cpuUsage.value() ? *store->latestSystemSample()->cpuUsage.value() : 0;
        // 300 is the newest moment on the time axis. mapToPlot() answers in the chart's
        // coordinates, while the image has the view's, so the chart's offset within the view is
        // added.
        const QPoint mark = chart.mapToPlot(300, newest).toPoint() + chart.mapTo(&view, QPoint(0, 0));
        const QColor probe = image.pixelColor(mark);
        // The differences of the three channels are added up. Less than 40 out of a possible 765
        // leaves room for smoothed edges but not for a different colour.
        EXPECT_LT(std::abs(probe.red() - DashboardPalette::danger.red) + std::abs(probe.green() - DashboardPalette::danger.green) +
                      std::abs(probe.blue() - DashboardPalette::danger.blue),
                  40)
            << "the processor mark at the newest value";
        // Nothing of the temperature colour anywhere in the plot.
        const QRect plot = chart.plotRect().toAlignedRect().translated(chart.mapTo(&view, QPoint(0, 0)));
        int warm = 0;
        // bottom() and right() of a QRect name the last pixel inside it, hence the inclusive
        // comparisons. toAlignedRect() widens to whole pixels, so the border of the plot is
        // searched as well.
        for (int y = plot.top(); y <= plot.bottom(); ++y) {
            for (int x = plot.left(); x <= plot.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - 255) + std::abs(c.green() - 159) + std::abs(c.blue() - 10) < 30) ++warm;
            }
        }
        EXPECT_EQ(warm, 0);
    }
}

TEST_F(EvidenceViewTest, EnglishTexts) {
    chooseLanguage("en");
    // Built after the language is chosen and never refreshed here, so the texts checked are those
    // looked up during construction.
    DiagnosisEvidenceView view(*store, DashboardLayoutMetrics::forSize(1000, 700));
    EXPECT_EQ(view.scopeRow(EvidenceScope::system)->detailText(), QStringLiteral("Reading temperature and thermal state"));
    EXPECT_EQ(view.chart()->config().placeholder, QStringLiteral("Building up the correlation trend…"));
    EXPECT_EQ(view.chart()->config().xLabels.back().text, QStringLiteral("Now"));
}

}  // namespace
}  // namespace quelvara
