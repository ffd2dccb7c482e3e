/*
 * Checks how a system sample becomes the rows and short texts that describe each metric's data
 * source. Tests build a SystemMetricSample, or pass null for no sample yet, hand it to
 * dataSourceDescriptors with an interval and a table of last update times, then compare status,
 * reason, names and cadence by row position. The remaining tests cover the percent, battery,
 * source, state and sample time texts. The fixture installs a process-wide language, table folder
 * and locale before each of its tests, and the expected Chinese strings depend on that setup.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "DerivedTestSupport.h"
#include "diagnosis/DataSourceDescriptor.h"
#include "sampling/BatteryProbe.h"
#include "sampling/DiskIOProbe.h"
#include "sampling/GPUUsageProbe.h"
#include "sampling/MemoryUsageProbe.h"

using namespace quelvara;
using namespace quelvara::testing;

namespace {

using Status = DataSourceStatus;

// Adds nothing to DerivedTest but a suite name of its own. Tests that format text need this
// fixture, because the language and locale are read from process-wide services that its SetUp
// installs.
class DataSourcesTest : public DerivedTest {};

TEST_F(DataSourcesTest, BeforeTheFirstSampleEveryRowIsWarmingUp) {
    const auto rows = dataSourceDescriptors(nullptr, MonitoringInterval::twoSeconds, {});
    // The row count is asserted, not just expected, since the loop below indexes order with the
    // row number and a longer result would read past its end.
    ASSERT_EQ(rows.size(), 7u);
    const std::vector<DataSourceMetricID> order{DataSourceMetricID::battery, DataSourceMetricID::temperature,
                                                DataSourceMetricID::fan,     DataSourceMetricID::cpu,
                                                DataSourceMetricID::gpu,     DataSourceMetricID::memory,
                                                DataSourceMetricID::disk};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].metricID, order[i]);
        EXPECT_EQ(rows[i].status, Status::warmingUp) << i;
        // Warming up is not a failure, so it carries no reason, and an empty update table leaves
        // the time absent.
        EXPECT_EQ(rows[i].reason, std::nullopt) << i;
        EXPECT_EQ(rows[i].lastUpdatedAt, std::nullopt) << i;
    }
    EXPECT_EQ(latestSampleText(nullptr), "等待首次采样");
}

TEST_F(DataSourcesTest, NamesAndCadence) {
    // Five seconds tells the two cadence rules apart: six rows repeat the chosen interval, while
    // the battery row reads "at most every 10 seconds" instead.
    const auto rows = dataSourceDescriptors(nullptr, MonitoringInterval::fiveSeconds, {});
    const std::vector<std::vector<std::string>> expected{
        // The technical names are the Linux sources the probes read.
        {"电池", "系统电源信息", "/sys/class/power_supply", "最多每 10 秒刷新"},
        {"温度", "CPU 温度传感器", "硬件监控芯片（hwmon）（只读）", "每 5 秒更新"},
        {"风扇", "风扇传感器", "硬件监控芯片（hwmon）（只读）", "每 5 秒更新"},
        {"CPU", "系统统计", "/proc/stat", "每 5 秒更新"},
        {"GPU", "图形系统统计", "/sys/class/drm gpu_busy_percent", "每 5 秒更新"},
        {"内存", "系统内存统计", "/proc/meminfo", "每 5 秒更新"},
        {"磁盘", "系统存储统计", "/proc/diskstats", "每 5 秒更新"},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // of macro arguments.
        EXPECT_EQ((std::vector<std::string>{rows[i].displayName, rows[i].friendlySourceName,
                                            rows[i].technicalSourceName, rows[i].updateCadence}),
                  expected[i]);
    }
    // Index 3 is the CPU row. A second interval proves that the number in the cadence text follows
    // the setting.
    EXPECT_EQ(dataSourceDescriptors(nullptr, MonitoringInterval::tenSeconds, {})[3].updateCadence, "每 10 秒更新");
    // Where a probe labels its readings with the source itself, the row names it the same way.
    EXPECT_EQ(rows[0].technicalSourceName, SysfsPowerSupplyBatteryProbe::sourceLabel);
    // These comparisons tie the literals in the table above to the probes' constants, so changing
    // a label on one side alone fails here.
    EXPECT_EQ(rows[4].technicalSourceName, GPUUsageProbe::sourceLabel);
    EXPECT_EQ(rows[5].technicalSourceName, MemoryUsageProbe::sourceLabel);
    EXPECT_EQ(rows[6].technicalSourceName, DiskIOProbe::sourceLabel);
}

// With a value, the heat rows name the hardware-monitor driver that gave it.
TEST_F(DataSourcesTest, HeatRowsNameTheDriverRead) {
    SystemMetricSample sample = heatSample(20, 30.0, std::nullopt);
    // An available reading lends its own source label to the row, with the read-only suffix added.
    // The fan reading has no value, so its row keeps the general hwmon name and shows the failure
    // text as its reason.
    sample.temperatureCelsius = SensorReading<double>::available(61, "hwmon k10temp CPU temperature sensors");
    sample.fanRPM = SensorReading<double>::unsupported("硬件监控芯片（hwmon）未返回明确的风扇 RPM");
    const auto rows = dataSourceDescriptors(&sample, MonitoringInterval::twoSeconds, {});
    EXPECT_EQ(rows[1].technicalSourceName, "hwmon k10temp CPU temperature sensors（只读）");
    EXPECT_EQ(rows[2].technicalSourceName, "硬件监控芯片（hwmon）（只读）");
    EXPECT_EQ(rows[2].reason, "硬件监控芯片（hwmon）未返回明确的风扇 RPM");
}

TEST_F(DataSourcesTest, RowsFollowTheirReadingsAndKeepTheLastSuccess) {
    SystemMetricSample sample = heatSample(20, 30.0, std::nullopt);
    // One sample mixes the reading states so that a row picking up its neighbour's reading shows
    // up. The sample itself is stamped at(20) and its CPU value is 30.
    sample.temperatureCelsius = SensorReading<double>::unsupported("没有 SMC");
    sample.fanRPM = SensorReading<double>::temporarilyUnavailable("风扇读取失败");
    sample.memoryUsage = SensorReading<SystemMemoryUsage>::permissionDenied("内存统计受限");
    sample.gpuUsage = SensorReading<double>::warmingUp();
    sample.diskBytesPerSecond = reading(10.0);
    sample.batteryPower.presence = BatteryPresence::notPresent();
    // Update times come from this table alone. Disk is available in the sample but has no entry,
    // so its time stays absent and does not fall back to the sample's timestamp.
    const DataSourceUpdateTimes updates{{DataSourceMetricID::temperature, at(4)}, {DataSourceMetricID::cpu, at(20)},
                                        {DataSourceMetricID::battery, at(1)}};

    const auto rows = dataSourceDescriptors(&sample, MonitoringInterval::twoSeconds, updates);
    struct Expected {
        Status status;
        std::optional<std::string> reason;
        std::optional<Date> lastUpdatedAt;
    };
    // Entries follow the row order: battery, temperature, fan, CPU, GPU, memory, disk. Battery and
    // temperature show that a time from the table is kept even when the current status is a
    // failure or an absent device.
    const std::vector<Expected> expected{
        {Status::notPresent, "未检测到内置电池", at(1)},
        {Status::unsupported, "没有 SMC", at(4)},  // worked once, failed since
        {Status::temporarilyUnavailable, "风扇读取失败", std::nullopt},
        {Status::available, std::nullopt, at(20)},
        {Status::warmingUp, std::nullopt, std::nullopt},
        {Status::permissionDenied, "内存统计受限", std::nullopt},
        {Status::available, std::nullopt, std::nullopt},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].status, expected[i].status) << i;
        EXPECT_EQ(rows[i].reason, expected[i].reason) << i;
        EXPECT_EQ(rows[i].lastUpdatedAt, expected[i].lastUpdatedAt) << i;
    }
}

// One battery reading set with the status and reason its row must show. The name becomes the
// suffix of the test's name, so it has to be unique and made of letters, digits or underscores.
struct BatteryCase {
    const char* name;
    BatteryPowerReadings battery;
    Status status;
    std::optional<std::string> reason;
};

// Leaves the power source warming up unless one is given, so a case that passes only a charge is
// decided by presence and charge.
BatteryPowerReadings battery(BatteryPresence presence, SensorReading<double> charge,
                             SensorReading<BatteryPowerSource> source = SensorReading<BatteryPowerSource>::warmingUp()) {
    BatteryPowerReadings readings;
    readings.presence = std::move(presence);
    readings.chargePercent = std::move(charge);
    readings.powerSource = std::move(source);
    return readings;
}

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as BatteryCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const BatteryCase& c, std::ostream* os) { *os << c.name; }

class BatteryRow : public DataSourcesTest, public ::testing::WithParamInterface<BatteryCase> {};

TEST_P(BatteryRow, StatusAndReasonFromPresence) {
    SystemMetricSample sample;
    sample.batteryPower = GetParam().battery;
    // Row 0 is the battery. It is copied because the returned container is a temporary that ends
    // with this statement, and a reference to its element would dangle.
    const DataSourceDescriptor row = dataSourceDescriptors(&sample, MonitoringInterval::twoSeconds, {})[0];
    EXPECT_EQ(row.status, GetParam().status);
    EXPECT_EQ(row.reason, GetParam().reason);
}

// Presence is weighed first: notPresent wins even over a charge of 80, and unknown stays
// unavailable with a charge of 50, giving the presence's own reason. With a battery present, one
// available reading is enough; if both fail, the charge's status and reason are shown, not the
// source's. An unknown presence with a charge still warming up reads as warming up and drops its
// reason. The values are built before any SetUp runs, so they must not rely on fixture state.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatteryRow,
    ::testing::Values(
        BatteryCase{"presentCharge", battery(BatteryPresence::present(), reading(80.0)), Status::available,
                    std::nullopt},
        BatteryCase{"presentChargeFailedSourceAvailable",
                    battery(BatteryPresence::present(), SensorReading<double>::temporarilyUnavailable("电量失败"),
                            SensorReading<BatteryPowerSource>::available(BatteryPowerSource::battery, "ps")),
                    Status::available, std::nullopt},
        BatteryCase{"presentAllFailed",
                    battery(BatteryPresence::present(), SensorReading<double>::permissionDenied("电量受限"),
                            SensorReading<BatteryPowerSource>::unsupported("无电源")),
                    Status::permissionDenied, "电量受限"},
        BatteryCase{"presentWarmingUp", battery(BatteryPresence::present(), SensorReading<double>::warmingUp()),
                    Status::warmingUp, std::nullopt},
        BatteryCase{"notPresent", battery(BatteryPresence::notPresent(), reading(80.0)), Status::notPresent,
                    "未检测到内置电池"},
        BatteryCase{"unknownWarmingUp", battery(BatteryPresence::unknown("读取中"), SensorReading<double>::warmingUp()),
                    Status::warmingUp, std::nullopt},
        BatteryCase{"unknownWithCharge", battery(BatteryPresence::unknown("电源信息不完整"), reading(50.0)),
                    Status::temporarilyUnavailable, "电源信息不完整"},
        BatteryCase{"unknownFailed",
                    battery(BatteryPresence::unknown("电源信息不可读"), SensorReading<double>::unsupported("x")),
                    Status::temporarilyUnavailable, "电源信息不可读"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataSourcesTest, LatestSampleTextUsesTheSystemLocaleService) {
    const SystemMetricSample sample = heatSample(0, 1.0, 1.0);
    // The fixture's locale service writes times in a form of its own, so equality here shows that
    // the text came from the installed service.
    EXPECT_EQ(latestSampleText(&sample), locale->dateTimeText(sample.timestamp));
}

TEST(DateTimeText, DefaultShowsTheDateAndTheTimeWithSeconds) {
    const LocaleService plain;
    // The stamp is 5.75 seconds past a full minute, because 1,800,000,000 divides by 60. The
    // expected "05" therefore means the fraction is cut off, not rounded up to 06. Only separators
    // and seconds are checked, as the hour depends on the local time zone.
    const std::string text = plain.dateTimeText(dateFromSecondsSince1970(1'800'000'005.75));
    // "yyyy/mm/dd hh:mm:ss" in the local time zone.
    ASSERT_EQ(text.size(), 19u) << text;
    EXPECT_EQ(text[4], '/');
    EXPECT_EQ(text[13], ':');
    EXPECT_EQ(text.substr(17), "05");
}

struct PercentCase {
    SensorReading<double> reading;
    std::string text;
};

TEST_F(DataSourcesTest, PercentTextRoundsHalvesToEvenInTheSystemLocale) {
    // The two halves need each other: 86.5 gives 86 and 87.5 gives 88, whereas rounding halves up
    // would give 87 and 88. 1234.5 also goes to the even 1234 before grouping. Unsupported and
    // temporarily unavailable share one text here.
    const std::vector<PercentCase> cases{
        {reading(86.5), "86%"},
        {reading(87.5), "88%"},
        {reading(99.4), "99%"},
        {reading(1234.5), "1.234%"},  // the comma locale groups with a full stop
        {SensorReading<double>::unsupported("x"), "暂不可用"},
        {SensorReading<double>::temporarilyUnavailable("x"), "暂不可用"},
        {SensorReading<double>::permissionDenied("x"), "权限受限"},
        {SensorReading<double>::warmingUp(), "采集中"},
    };
    for (const auto& c : cases) EXPECT_EQ(percentText(c.reading), c.text);
}

using Charging = SensorReading<BatteryChargingState>;
using Source = SensorReading<BatteryPowerSource>;
using Minutes = SensorReading<int>;

// The three readings that decide the line, in the order the braces below fill them, and the exact
// text expected.
struct StatusLineCase {
    Charging charging;
    Source source;
    Minutes minutes;
    std::string text;
};

TEST_F(DataSourcesTest, BatteryStatusLine) {
    const Charging charging = Charging::available(BatteryChargingState::charging, "ps");
    const Charging charged = Charging::available(BatteryChargingState::charged, "ps");
    const Charging idle = Charging::available(BatteryChargingState::notCharging, "ps");
    const Charging noCharging = Charging::unsupported("x");
    const Source onBattery = Source::available(BatteryPowerSource::battery, "ps");
    const Source external = Source::available(BatteryPowerSource::externalPower, "ps");
    const Source offline = Source::available(BatteryPowerSource::offline, "ps");
    const Source noSource = Source::temporarilyUnavailable("x");
    const Minutes ninetyFive = Minutes::available(95, "ps");
    const Minutes estimating = Minutes::warmingUp();
    const Minutes failed = Minutes::unsupported("x");

    // A charging or charged state decides the line first, then the power source. 95 minutes reads
    // as 1 hour 35 minutes, while 30 and 120 drop the part that is zero. Time left is ignored on
    // external power unless charging. With no source, it stands alone only when the charging state
    // is unsupported: 120 minutes then gives "2 hours", but a known idle state with 95 minutes
    // gives unavailable.
    const std::vector<StatusLineCase> cases{
        {charging, external, ninetyFive, "正在充电 · 预计 1 小时 35 分钟 充满"},
        {charging, external, estimating, "正在充电 · 剩余时间估算中"},
        {charging, external, failed, "正在充电"},
        {charged, external, ninetyFive, "已充满"},
        {idle, onBattery, ninetyFive, "使用电池 · 预计可用 1 小时 35 分钟"},
        {idle, onBattery, estimating, "使用电池 · 剩余时间估算中"},
        {idle, onBattery, failed, "使用电池"},
        {idle, external, ninetyFive, "接入电源 · 未在充电"},
        {idle, offline, ninetyFive, "电源未连接"},
        {idle, noSource, ninetyFive, "电池状态 · 暂不可用"},
        {noCharging, onBattery, Minutes::available(30, "ps"), "使用电池 · 预计可用 30 分钟"},
        {noCharging, external, ninetyFive, "接入电源"},
        {noCharging, offline, ninetyFive, "电源未连接"},
        {noCharging, noSource, Minutes::available(120, "ps"), "预计可用 2 小时"},
        {noCharging, noSource, estimating, "电池状态 · 暂不可用"},
        {Charging::warmingUp(), noSource, failed, "电池状态 · 暂不可用"},
    };
    for (const auto& c : cases) {
        BatteryPowerReadings readings;
        readings.presence = BatteryPresence::present();
        readings.chargingState = c.charging;
        readings.powerSource = c.source;
        readings.timeRemainingMinutes = c.minutes;
        EXPECT_EQ(batteryStatusLine(readings), c.text);
    }
}

// The two word sets differ: sourceText returns the label of an available reading and separates
// unsupported from temporarily unavailable, while stateText joins both into one word.
TEST_F(DataSourcesTest, SourceAndStateWords) {
    EXPECT_EQ(sourceText(SensorReading<double>::available(12.0, "/proc/stat CPU ticks")), "/proc/stat CPU ticks");
    EXPECT_EQ(sourceText(SensorReading<double>::unsupported("x")), "不支持");
    EXPECT_EQ(sourceText(SensorReading<double>::permissionDenied("x")), "权限受限");
    EXPECT_EQ(sourceText(SensorReading<SystemMemoryUsage>::temporarilyUnavailable("x")), "暂不可用");
    EXPECT_EQ(sourceText(SensorReading<NetworkThroughput>::warmingUp()), "采集中");

    const SensorReading<NetworkThroughput> available = SensorReading<NetworkThroughput>::available({}, "net");
    const SensorReading<NetworkThroughput> unsupported = SensorReading<NetworkThroughput>::unsupported("x");
    const SensorReading<SystemMemoryUsage> gone = SensorReading<SystemMemoryUsage>::temporarilyUnavailable("x");
    const SensorReading<SystemMemoryUsage> denied = SensorReading<SystemMemoryUsage>::permissionDenied("x");
    const SensorReading<SystemMemoryUsage> warming;
    // The type is spelled out because a template argument cannot be deduced from nullptr. A null
    // pointer and a default-constructed reading both read as warming up.
    EXPECT_EQ(stateText<SystemMemoryUsage>(nullptr), "采集中");
    EXPECT_EQ(stateText(&warming), "采集中");
    EXPECT_EQ(stateText(&available), "可用");
    EXPECT_EQ(stateText(&unsupported), "不可用");
    EXPECT_EQ(stateText(&gone), "不可用");
    EXPECT_EQ(stateText(&denied), "权限受限");
}

TEST_F(DataSourcesTest, EnglishTable) {
    // Must come before the calls below, since texts are looked up at the time of the call. The
    // other tests use an empty table folder, where keys read as themselves, so this one shows that
    // the keys exist in the English table.
    useProjectTables("en");
    const auto rows = dataSourceDescriptors(nullptr, MonitoringInterval::fiveSeconds, {});
    EXPECT_EQ(rows[0].displayName, "Battery");
    EXPECT_EQ(rows[0].updateCadence, "Refreshed at most every 10 s");
    EXPECT_EQ(rows[1].updateCadence, "Updates every 5 seconds");
    EXPECT_EQ(rows[3].friendlySourceName, "System statistics");
    EXPECT_EQ(percentText(SensorReading<double>::unsupported("x")), "Temporarily unavailable");
    EXPECT_EQ(latestSampleText(nullptr), "Waiting for the first sample");
}

}  // namespace
