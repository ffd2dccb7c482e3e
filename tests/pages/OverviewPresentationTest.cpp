/*
 * Checks the functions that turn samples, trend points, tasks and incidents into the texts and
 * colours of the overview page, without creating a widget. Most tests walk a table of inputs and
 * expected results, and stream the input or a case name so that a failure identifies its row.
 * Expected texts are Chinese unless a test loads other tables, while number formats follow the
 * locale, which is a separate setting. Small helpers build points and tasks with just the fields
 * under test.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QDateTime>
#include <QLocale>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "diagnosis/DerivedTestSupport.h"
#include "pages/monitoring/OverviewAttentionList.h"
#include "pages/monitoring/OverviewMetricStrip.h"
#include "pages/monitoring/OverviewRecentEventList.h"
#include "pages/monitoring/OverviewSystemTrend.h"

using namespace quelvara;
using namespace quelvara::testing;

namespace {

class OverviewPresentationTest : public DerivedTest {};

// Elapsed seconds run from 0 at the left of the chart to 1800 for now. Temperature is absent
// unless given, which suits the tests that look at the processor alone.
HeatTrendPoint point(double elapsed, std::optional<double> cpu, std::optional<double> temperature = std::nullopt) {
    HeatTrendPoint p;
    p.elapsedSeconds = elapsed;
    p.cpu = cpu;
    p.temperature = temperature;
    return p;
}

TEST_F(OverviewPresentationTest, FiveMinuteAverageCountsOnlyPresentValuesOfTheLastFiveMinutes) {
    struct Case {
        const char* name;
        std::vector<HeatTrendPoint> points;
        std::string expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The window is 1500 to 1800 with 1500 included. The sum is divided by the number of usable
    // values, not by the number of points: 30, absent and 40 give 70 / 2 = 35, where counting the
    // absent point as zero would give 23. With no usable value the result is the collecting text
    // rather than 0%.
    const std::vector<Case> cases{
        {"no points", {}, "采集中"},
        {"only absent values", {point(1600, std::nullopt), point(1800, std::nullopt)}, "采集中"},
        {"1499 stays out, 1500 counts", {point(1499, 90), point(1500, 20)}, "20%"},
        {"only older values", {point(0, 50), point(1499.9, 50)}, "采集中"},
        {"mean 10.33 rounds down", {point(1600, 10), point(1700, 10), point(1800, 11)}, "10%"},
        {"mean 10.5 rounds away from zero", {point(1700, 10), point(1800, 11)}, "11%"},
        {"absent points between", {point(1500, 30), point(1600, std::nullopt), point(1800, 40)}, "35%"},
        {"above one core, no grouping", {point(1800, 1234.4)}, "1234%"},
        {"a value that is not a number is left out", {point(1700, nan), point(1800, 12)}, "12%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fiveMinuteCPUAverageText(c.points), c.expected) << c.name;
    }
}

TEST_F(OverviewPresentationTest, TemperatureStateCollectsOnlyBeforeTheFirstSample) {
    // A null sample means that nothing has been read yet, and it is the one input here that gives
    // the collecting text.
    EXPECT_EQ(overviewTemperatureStateText(nullptr), "采集中");
    const std::vector<std::pair<SystemThermalState, std::string>> cases{
        {SystemThermalState::nominal, "状态正常"}, {SystemThermalState::fair, "状态尚可"},
        {SystemThermalState::serious, "状态严重"}, {SystemThermalState::critical, "状态临界"},
        // A machine without trip points reports unknown on every sample: never "采集中" then.
        {SystemThermalState::unknown, "状态未知"},
    };
    for (const auto& [state, expected] : cases) {
        // The temperature is left absent in each case, so the text can come only from the thermal
        // state.
        const SystemMetricSample sample = heatSample(0, 10.0, std::nullopt, state);
        EXPECT_EQ(overviewTemperatureStateText(&sample), expected) << rawValue(state);
    }
}

TEST_F(OverviewPresentationTest, CardsBeforeTheFirstSample) {
    // Cards come back in a fixed order: temperature, processor, fan, then the fourth metric, whose
    // texts and object name are supplied by the caller and passed through.
    const auto cards = overviewMetricCards(nullptr, {}, {OverviewFourthMetricKind::diskIO, "采集中", "磁盘 I/O · 当前合计",
                                                         "liveMetric-disk-io"});
    EXPECT_EQ(cards[0].value, "采集中");
    EXPECT_EQ(cards[0].detail, "当前温度 · 采集中");
    EXPECT_EQ(cards[1].value, "采集中");
    EXPECT_EQ(cards[1].detail, "CPU 负载 · 近 5 分钟平均 采集中");
    EXPECT_EQ(cards[2].value, "采集中");
    // Before the first sample the fan counts as warming up, not as unread, so it keeps the wording
    // for automatic control.
    EXPECT_EQ(cards[2].detail, "风扇转速 · 自动调速");
    EXPECT_EQ(cards[3].value, "采集中");
    EXPECT_EQ(cards[3].objectName, "liveMetric-disk-io");
}

TEST_F(OverviewPresentationTest, CardsFromASampleInTheSystemLocale) {
    // The comma locale of the fixture stands for the system locale: grouping and
    // decimals must come from it, not from the interface language.
    const SystemMetricSample sample = heatSample(0, 42.5, 71.26, SystemThermalState::serious, 1850);
    // The same 42.5 feeds both the sample and the single trend point, yet the card shows 42% as
    // its value and 43% as its average. The two texts round a half differently, and sharing one
    // formatter between them would break this test.
    const auto cards = overviewMetricCards(&sample, {point(1800, 42.5)},
                                           {OverviewFourthMetricKind::battery, "80%", "电池 · 充电中", "liveMetric-battery"});
    // Compares the whole card: tint, fill, value, detail, object name and accessible name. 71.26
    // is rounded to one decimal and written with a comma.
    EXPECT_EQ(cards[0], (OverviewMetricCard{DashboardPalette::success, DashboardPalette::successFill, "71,3°C",
                                            "当前温度 · 状态严重", "liveMetric-temperature", "当前温度 · 状态严重 71,3°C"}));
    EXPECT_EQ(cards[1], (OverviewMetricCard{DashboardPalette::warning, DashboardPalette::warningFill, "42%",
                                            "CPU 负载 · 近 5 分钟平均 43%", "liveMetric-cpu",
                                            "CPU 负载 · 近 5 分钟平均 43% 42%"}));
    // 1850 gets a dot as its grouping mark, which comes from the same locale as the decimal comma
    // above.
    EXPECT_EQ(cards[2].value, "1.850 rpm");
    EXPECT_EQ(cards[2].tint, DashboardPalette::accent);
    EXPECT_EQ(cards[2].fill, DashboardPalette::accentFill);
    EXPECT_EQ(cards[2].objectName, "liveMetric-fan");
    EXPECT_EQ(cards[3], (OverviewMetricCard{DashboardPalette::success, DashboardPalette::successFill, "80%",
                                            "电池 · 充电中", "liveMetric-battery", "电池 · 充电中 80%"}));
}

// A reading that is not there gets no state colour: secondary text on the neutral
// fill; a fan that is not read is not said to regulate itself. Warming up keeps the
// card's own colours.
TEST_F(OverviewPresentationTest, UnavailableReadingsGetTheNeutralColours) {
    using Reading = SensorReading<double>;
    constexpr SRGBColor neutral = DashboardPalette::secondaryText;
    constexpr SRGBColor neutralFill = DashboardPalette::subtleFill;
    // Each case changes one reading of a fresh sample and names the card, by index, on which the
    // change must show.
    struct Case {
        const char* name;
        std::size_t card;
        std::function<void(SystemMetricSample&)> change;
        const char* value;
        const char* detail;
        SRGBColor tint;
        SRGBColor fill;
    };
    // Unsupported and temporarily unavailable readings share one text, while a refused reading has
    // its own; all three lose the card's colour. The temperature detail stays at the unknown state
    // throughout, because it follows the thermal state and not the reading.
    const std::vector<Case> cases = {
        {"no temperature channel", 0, [](auto& s) { s.temperatureCelsius = Reading::unsupported("none"); }, "不可用",
         "当前温度 · 状态未知", neutral, neutralFill},
        {"temperature refused", 0, [](auto& s) { s.temperatureCelsius = Reading::permissionDenied("EACCES"); },
         "权限受限", "当前温度 · 状态未知", neutral, neutralFill},
        {"temperature failed this time", 0,
         [](auto& s) { s.temperatureCelsius = Reading::temporarilyUnavailable("busy"); }, "不可用",
         "当前温度 · 状态未知", neutral, neutralFill},
        {"temperature warming up", 0, [](auto& s) { s.temperatureCelsius = Reading::warmingUp(); }, "采集中",
         "当前温度 · 状态未知", DashboardPalette::success, DashboardPalette::successFill},
        {"temperature read", 0, [](auto& s) { s.temperatureCelsius = Reading::available(50, "coretemp"); },
         "50,0°C", "当前温度 · 状态未知", DashboardPalette::success, DashboardPalette::successFill},
        {"no fan", 2, [](auto& s) { s.fanRPM = Reading::unsupported("none"); }, "不可用", "风扇转速 · 未读取",
         neutral, neutralFill},
        {"fan refused", 2, [](auto& s) { s.fanRPM = Reading::permissionDenied("EACCES"); }, "权限受限",
         "风扇转速 · 未读取", neutral, neutralFill},
        {"fan read", 2, [](auto& s) { s.fanRPM = Reading::available(1200, "hwmon"); }, "1.200 rpm",
         "风扇转速 · 自动调速", DashboardPalette::accent, DashboardPalette::accentFill},
        {"fan warming up", 2, [](auto& s) { s.fanRPM = Reading::warmingUp(); }, "采集中", "风扇转速 · 自动调速",
         DashboardPalette::accent, DashboardPalette::accentFill},
        {"processor failed", 1, [](auto& s) { s.cpuUsage = Reading::temporarilyUnavailable("stat"); }, "不可用",
         "CPU 负载 · 近 5 分钟平均 采集中", neutral, neutralFill},
    };
    for (const auto& c : cases) {
        // Built anew for each case, so a change made by one case can't leak into the next.
        SystemMetricSample sample = heatSample(0, 7.0, std::nullopt, SystemThermalState::unknown);
        c.change(sample);
        // No trend points are passed, which is why the processor case expects a collecting average
        // beside an unavailable value.
        const auto cards = overviewMetricCards(&sample, {},
                                               {OverviewFourthMetricKind::diskIO, "12 KB/s", "磁盘 I/O · 当前合计",
                                                "liveMetric-disk-io"});
        const OverviewMetricCard& card = cards[c.card];
        EXPECT_EQ(card.value, c.value) << c.name;
        EXPECT_EQ(card.detail, c.detail) << c.name;
        EXPECT_EQ(card.tint, c.tint) << c.name;
        EXPECT_EQ(card.fill, c.fill) << c.name;
        // Checked in each round to show that a missing reading elsewhere doesn't affect the fourth
        // card. Its fill equals the neutral one, but its tint is the primary text colour, not the
        // secondary.
        EXPECT_EQ(cards[3].tint, DashboardPalette::primaryText) << "the disk card is neutral already";
        EXPECT_EQ(cards[3].fill, neutralFill);
    }

    // A battery card whose charge cannot be read is neutral too.
    SystemMetricSample sample = heatSample(0, 7.0, std::nullopt, SystemThermalState::nominal);
    sample.batteryPower.chargePercent = Reading::unsupported("no battery");
    // The presentation stays the same for both halves of this check. Only the charge in the sample
    // changes, so the card's colour must be decided by that reading and not by the text "不可用".
    const OverviewFourthMetricPresentation battery{OverviewFourthMetricKind::battery, "不可用", "电池", "liveMetric-battery"};
    EXPECT_EQ(overviewMetricCards(&sample, {}, battery)[3].tint, neutral);
    EXPECT_EQ(overviewMetricCards(&sample, {}, battery)[3].fill, neutralFill);
    sample.batteryPower.chargePercent = Reading::available(80, "supply");
    EXPECT_EQ(overviewMetricCards(&sample, {}, battery)[3].tint, DashboardPalette::success);
}

TEST_F(OverviewPresentationTest, MinutesAgoLabels) {
    // Minutes are cut towards zero, not rounded: 1230 is 570 seconds before the end, or 9.5
    // minutes, and reads as 9. Half a second before the end therefore still shows a minus sign
    // with 0. Values at or past 1800 and values that are not a number read as now, and a huge
    // distance is limited to a fixed number of minutes instead of overflowing.
    const std::vector<std::pair<double, std::string>> cases{
        {1800, "现在"}, {1900, "现在"}, {0, "-30 分钟"}, {1230, "-9 分钟"}, {1799.5, "-0 分钟"},
        {std::numeric_limits<double>::quiet_NaN(), "现在"}, {-1.0e300, "-1000000000000000 分钟"},
    };
    for (const auto& [x, expected] : cases) EXPECT_EQ(minutesAgoText(x), expected) << x;
    // Ticks stand 600 seconds apart, and the last one uses the word for now instead of a zero.
    EXPECT_EQ(overviewXAxisLabels(), (std::vector<OverviewAxisLabel>{
                                         {0, "-30 分钟"}, {600, "-20 分钟"}, {1200, "-10 分钟"}, {1800, "现在"}}));
}

TEST_F(OverviewPresentationTest, MinutesAgoLabelsInEnglish) {
    // The tables must be switched before the labels are made, since the language is not an
    // argument of minutesAgoText.
    useProjectTables("en");
    EXPECT_EQ(minutesAgoText(0), "-30 min");
    EXPECT_EQ(minutesAgoText(1800), "Now");
}

TEST_F(OverviewPresentationTest, TrendValuesKeepAbsentReadingsAbsent) {
    const double inf = std::numeric_limits<double>::infinity();
    // The last point has an infinite processor value beside a usable temperature. Only the
    // infinite value becomes absent; the point keeps its place on the x axis and its temperature,
    // so the three lists stay equally long and can be read by the same index.
    const auto values = heatTrendSeriesValues({point(10, 5, std::nullopt), point(20, std::nullopt, 50), point(30, inf, 40)});
    EXPECT_EQ(values.x, (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(values.cpu, (std::vector<std::optional<double>>{5.0, std::nullopt, std::nullopt}));
    EXPECT_EQ(values.temperature, (std::vector<std::optional<double>>{std::nullopt, 50.0, 40.0}));
}

// Sets just the fields that the attention rows read; the rest keep their defaults.
DashboardTask task(const std::string& id, const std::string& name, std::int32_t pid, const std::string& app, double cpu) {
    DashboardTask t;
    t.id = id;
    t.application = app;
    t.targetProcess.name = name;
    t.targetProcess.pid = pid;
    t.cpu = cpu;
    return t;
}

TEST_F(OverviewPresentationTest, ImpactBadgeThresholds) {
    const ImpactBadgeLook high{"高影响", DashboardPalette::warning, DashboardPalette::warningFill};
    const ImpactBadgeLook medium{"中影响", DashboardPalette::accent, DashboardPalette::accentFill};
    const ImpactBadgeLook low{"低影响", DashboardPalette::success, DashboardPalette::successFill};
    // Both limits belong to the higher level: 30 is already high and 8 is already medium. A value
    // that is not a number fails both comparisons and ends up low.
    const std::vector<std::pair<double, ImpactBadgeLook>> cases{
        {30, high}, {250, high}, {29.9, medium}, {8, medium}, {7.9, low}, {0, low},
        {std::numeric_limits<double>::quiet_NaN(), low},
    };
    for (const auto& [cpu, look] : cases) EXPECT_EQ(attentionImpactBadge(cpu), look) << cpu;
}

TEST_F(OverviewPresentationTest, AttentionRowsShowTheFirstThreeLiveTasks) {
    EXPECT_TRUE(overviewAttentionRows({}).empty());
    // The highest load stands third and the lowest fourth, so the result shows that rows keep the
    // order of the input and are cut after three, with no sorting by load.
    const std::vector<DashboardTask> tasks{task("a", "cc1plus", 1234, "Editor", 12.5), task("b", "node", 99999, "Web", 12.49),
                                           task("c", "pytest", 7, "Tests", 250), task("d", "late", 8, "Late", 1)};
    const auto rows = overviewAttentionRows(tasks);
    ASSERT_EQ(rows.size(), 3u);
    // 12.5 rounds up to 13% while 12.49 in the next row gives 12%. The badge is chosen from the
    // load itself, here between 8 and 30.
    EXPECT_EQ(rows[0], (OverviewAttentionRow{"a", "cc1plus", "PID 1234 · Editor",
                                             {"中影响", DashboardPalette::accent, DashboardPalette::accentFill}, "13%"}));
    EXPECT_EQ(rows[1].pidLine, "PID 99999 · Web") << "the pid without digit grouping";
    EXPECT_EQ(rows[1].cpuText, "12%");
    EXPECT_EQ(rows[2].cpuText, "250%");
    EXPECT_EQ(rows[2].impact.word, "高影响");
    // A load that is not finite gets a dash in place of the number and keeps the percent sign.
    EXPECT_EQ(attentionCPUText(std::numeric_limits<double>::infinity()), "—%");
}

TEST_F(OverviewPresentationTest, IncidentStatusWordsAndDots) {
    // Six statuses share four looks: both kinds of recovery read the same, and so do no
    // improvement and insufficient data. A new status needs a row here as well as a look.
    const std::vector<std::pair<DashboardIncidentStatus, IncidentStatusLook>> cases{
        {DashboardIncidentStatus::observing, {"高负载开始", DashboardPalette::warning}},
        {DashboardIncidentStatus::improved, {"负载恢复", DashboardPalette::success}},
        {DashboardIncidentStatus::recoveredWithoutAction, {"负载恢复", DashboardPalette::success}},
        {DashboardIncidentStatus::noImprovement, {"仍需关注", DashboardPalette::tertiaryText}},
        {DashboardIncidentStatus::insufficientData, {"仍需关注", DashboardPalette::tertiaryText}},
        {DashboardIncidentStatus::actionFailed, {"操作失败", DashboardPalette::danger}},
    };
    // The status is cast to a number because a scoped enum has no stream output of its own.
    for (const auto& [status, look] : cases) EXPECT_EQ(incidentStatusLook(status), look) << static_cast<int>(status);
}

// 14:05 local time today, whatever the machine's time zone.
Date localFiveAfterTwo() {
    // Built as local time and turned into seconds since 1970, so formatting it in local time again
    // gives 14:05 in any zone.
    const QDateTime local(QDate(2026, 12, 19), QTime(14, 5));
    return dateFromSecondsSince1970(static_cast<double>(local.toMSecsSinceEpoch()) / 1000.0);
}

TEST_F(OverviewPresentationTest, EventRowsShowTheNewestThreeWithTimesInTheSystemLocale) {
    std::vector<DashboardIncident> incidents(4);
    // Statuses are left at their default except for the one set below, and the first row shows
    // that the default reads as a high load that has begun.
    for (std::size_t i = 0; i < incidents.size(); ++i) {
        incidents[i].id = "id-" + std::to_string(i);
        incidents[i].application = "App " + std::to_string(i);
        incidents[i].detail = {"detail " + std::to_string(i), std::nullopt, 1};
        // All four start at the same moment, so the time can't decide which three are shown. The
        // function takes the first three as given, and the caller has to pass the newest first.
        incidents[i].startedAt = localFiveAfterTwo();
    }
    incidents[1].status = DashboardIncidentStatus::insufficientData;

    // The locale is an argument, so one test can check a 24-hour and a 12-hour format without
    // changing global state.
    const auto rows = overviewEventRows(incidents, QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (OverviewEventRow{"id-0", {"高负载开始", DashboardPalette::warning}, "App 0 · detail 0", "14:05"}));
    EXPECT_EQ(rows[1].status, (IncidentStatusLook{"仍需关注", DashboardPalette::tertiaryText}));
    EXPECT_EQ(rows[2].incidentID, "id-2");

    // A US English system locale writes a 12-hour time, whatever the interface language.
    QString us = QString::fromStdString(overviewEventRows(incidents, QLocale(QLocale::English, QLocale::UnitedStates))[0].timeText);
    // Some locale data puts a narrow no-break space before PM and some a plain one; replacing it
    // lets the test accept both.
    us.replace(QChar(0x202F), QLatin1Char(' '));
    EXPECT_EQ(us, QStringLiteral("2:05 PM"));
    EXPECT_TRUE(overviewEventRows({}, QLocale::system()).empty());
    // An infinite date can't be turned into a clock time, so a fixed placeholder is expected
    // whatever the locale.
    EXPECT_EQ(shortTimeText(dateFromSecondsSince1970(std::numeric_limits<double>::infinity()), QLocale::system()), "--:--");
}

}  // namespace
