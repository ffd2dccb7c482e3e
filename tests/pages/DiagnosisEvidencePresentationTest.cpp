/*
 * Checks the texts and tints of the live-diagnosis evidence rows and the data behind the trend
 * chart, without creating a widget. The row builder takes the process, the source task and the
 * system sample as pointers, where null means nothing has been sampled; separate functions give
 * each row's detail text. The expected strings fix wording, rounding and order, in Chinese except
 * where a test switches to the English tables.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "diagnosis/DerivedTestSupport.h"
#include "pages/live-diagnosis/CorrelationTrendChart.h"
#include "pages/live-diagnosis/DiagnosisEvidencePresentation.h"

using namespace quelvara;
using namespace quelvara::testing;

namespace {

class EvidencePresentationTest : public DerivedTest {};

TEST_F(EvidencePresentationTest, BeforeTheFirstSampleEveryRowWaits) {
    const auto rows = evidenceScopeRows(nullptr, nullptr, nullptr);
    // The rows come in a fixed order: process, source, system. The other tests pick them by these
    // positions.
    EXPECT_EQ(rows[0], (EvidenceScopeRow{EvidenceScope::process, "进程", "waveform.path.ecg", DashboardPalette::warning,
                                         "等待进程采样", "diagnosisScope-process"}));
    EXPECT_EQ(rows[1], (EvidenceScopeRow{EvidenceScope::source, "来源", "clock.arrow.circlepath", DashboardPalette::accent,
                                         "等待负载来源采样", "diagnosisScope-source"}));
    EXPECT_EQ(rows[2], (EvidenceScopeRow{EvidenceScope::system, "系统", "thermometer.medium", DashboardPalette::success,
                                         "正在读取温度与热状态", "diagnosisScope-system"}));
}

TEST_F(EvidencePresentationTest, ProcessAndSourceRowsRoundHalvesAwayFromZero) {
    // Traced through the text: 137.5 becomes 138%, 1,200,000,000 bytes become 1.2 GB and 3000
    // bytes per second become 3 KB/s, both in steps of 1000, and 720 seconds become 12 minutes.
    DashboardProcessNode process;
    process.cpu = 137.5;
    process.residentBytes = 1'200'000'000;
    process.diskBytesPerSecond = 3000;
    process.durationSeconds = 12 * 60;
    DashboardTask task;
    task.application = "Editor";
    // Below one half, so the total reads 0% although the source does use some CPU.
    task.cpu = 0.49;
    task.relatedProcessCount = 7;
    EXPECT_EQ(processEvidenceText(&process), "CPU 138% · 内存 1.2 GB · 磁盘 3 KB/s · 持续 12 分钟");
    EXPECT_EQ(sourceEvidenceText(&task), "Editor 合计 CPU 0% · 7 个关联进程");
    // A source whose process is not found yet: the process row waits, the source row has its totals.
    const auto rows = evidenceScopeRows(nullptr, &task, nullptr);
    EXPECT_EQ(rows[0].detail, "等待进程采样");
    EXPECT_EQ(rows[1].detail, "Editor 合计 CPU 0% · 7 个关联进程");

    // A CPU value that is not a number reads as 0%, and the other figures in the line are
    // unaffected.
    process.cpu = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(processEvidenceText(&process), "CPU 0% · 内存 1.2 GB · 磁盘 3 KB/s · 持续 12 分钟");
}

TEST_F(EvidencePresentationTest, SystemRowByTemperatureReadingState) {
    // The badge is green only beside a temperature.
    constexpr SRGBColor neutral = DashboardPalette::secondaryText;
    struct Case {
        const char* name;
        SensorReading<double> temperature;
        SystemThermalState thermal;
        std::string expected;
        SRGBColor tint;
    };
    // 88.25 has an exact binary form, so one decimal is a true tie; it goes to the even digit and
    // reads 88,2, unlike the CPU figures, which round halves away from zero. The data source is
    // named only when there is no temperature. Unsupported and temporarily unavailable share one
    // wording, and the reading's own message never appears.
    const std::vector<Case> cases{
        {"available, system locale", SensorReading<double>::available(52, "hwmon"), SystemThermalState::nominal,
         "温度 52,0°C · 热状态 正常", DashboardPalette::success},
        {"available with serious", SensorReading<double>::available(88.25, "hwmon"), SystemThermalState::serious,
         "温度 88,2°C · 热状态 严重", DashboardPalette::success},
        {"warming up", SensorReading<double>::warmingUp(), SystemThermalState::fair,
         "温度 不可用 · 热状态 尚可 · 数据源 采集中", neutral},
        {"permission denied", SensorReading<double>::permissionDenied("no access"), SystemThermalState::unknown,
         "温度 不可用 · 热状态 未知 · 数据源 权限受限", neutral},
        {"unsupported, message not shown", SensorReading<double>::unsupported("没有温度通道"), SystemThermalState::critical,
         "温度 不可用 · 热状态 临界 · 数据源 不可用", neutral},
        {"temporarily unavailable", SensorReading<double>::temporarilyUnavailable("busy"), SystemThermalState::nominal,
         "温度 不可用 · 热状态 正常 · 数据源 不可用", neutral},
    };
    for (const Case& c : cases) {
        SystemMetricSample sample;
        sample.temperatureCelsius = c.temperature;
        sample.thermalState = c.thermal;
        // The same text is checked twice, from the function alone and as the detail of the system
        // row, so the two cannot drift apart.
        EXPECT_EQ(systemEvidenceText(&sample), c.expected) << c.name;
        const auto rows = evidenceScopeRows(nullptr, nullptr, &sample);
        EXPECT_EQ(rows[2].tint, c.tint) << c.name;
        EXPECT_EQ(rows[2].detail, c.expected) << c.name;
    }
}

TEST_F(EvidencePresentationTest, EnglishRows) {
    // Has to come before the texts are requested, since they are worded from the tables in use at
    // that moment.
    useProjectTables("en");
    SystemMetricSample sample;
    sample.temperatureCelsius = SensorReading<double>::unsupported("none");
    sample.thermalState = SystemThermalState::unknown;
    EXPECT_EQ(systemEvidenceText(&sample), "Temperature Unavailable · Thermal state Unknown · Source Unavailable");
    EXPECT_EQ(processEvidenceText(nullptr), "Waiting for process samples");
}

TEST_F(EvidencePresentationTest, ElapsedAxisLabels) {
    // The axis runs to 300, which is now, so a label tells 300 − x seconds ago, cut down and not
    // rounded: 240.5 is 59.5 seconds back and reads -59s, 240 is 60 and reads -1m, 100 is 200
    // seconds and reads -3m. Less than a second back, a point after now and a value that is not a
    // number all read as now. The huge distance stays finite, at 10^15 seconds cut to whole
    // minutes.
    const std::vector<std::pair<double, std::string>> cases{
        {300, "现在"},   {299.5, "现在"}, {400, "现在"},  {std::numeric_limits<double>::quiet_NaN(), "现在"},
        {299, "-1s"},    {250, "-50s"},  {240.5, "-59s"}, {240, "-1m"},
        {100, "-3m"},    {0, "-5m"},     {-1.0e300, "-16666666666666m"},
    };
    for (const auto& [x, expected] : cases) EXPECT_EQ(elapsedAxisLabel(x), expected) << x;
    // Ticks stand every 100 seconds, so the inner labels are cut-down minutes: 200 is 100 seconds
    // back and reads -1m.
    EXPECT_EQ(correlationXAxisLabels(),
              (std::vector<AxisLabelText>{{0, "-5m"}, {100, "-3m"}, {200, "-1m"}, {300, "现在"}}));
    EXPECT_EQ(correlationYAxisLabels(),
              (std::vector<AxisLabelText>{{0, "0"}, {25, "25"}, {50, "50"}, {75, "75"}, {100, "100"}}));
}

TEST_F(EvidencePresentationTest, SeriesLeaveAbsentReadingsOut) {
    // Only the readings set below exist; the first point has no temperature and the second no CPU.
    std::vector<HeatTrendPoint> points(3);
    points[0].elapsedSeconds = 0;
    points[0].cpu = 10;
    points[1].elapsedSeconds = 150;
    points[1].temperature = 55;
    points[2].elapsedSeconds = 300;
    // A reading that is not a number counts as absent, so the chart gets an empty value instead of
    // a NaN.
    points[2].cpu = std::numeric_limits<double>::quiet_NaN();
    const auto values = heatTrendSeriesValues(points);
    // A point with a missing reading keeps its time, so all three vectors have the same length and
    // one index means the same point in each.
    EXPECT_EQ(values.x, (std::vector<double>{0, 150, 300}));
    EXPECT_EQ(values.cpu, (std::vector<std::optional<double>>{10.0, std::nullopt, std::nullopt}));
    EXPECT_EQ(values.temperature, (std::vector<std::optional<double>>{std::nullopt, 55.0, std::nullopt}));
}

}  // namespace
