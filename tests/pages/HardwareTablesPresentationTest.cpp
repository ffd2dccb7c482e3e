// The sensor table, the battery cards and the data-source sheet rows, without widgets.
#include <gtest/gtest.h>

#include <cmath>

#include "diagnosis/DashboardSensorStatus.h"
#include "pages/monitoring/BatteryWorkspacePresentation.h"
#include "pages/monitoring/SensorReadingsPresentation.h"
#include "services/UnitFormatters.h"
#include "shell/SharedInterfaceTestSupport.h"
#include "shell/common/DataSourceSheetPresentation.h"

namespace quelvara {
namespace {

namespace palette = DashboardPalette;

class HardwareTables : public testing::InterfaceTest {};

// Pure arithmetic without any texts, so it does not need the interface fixture.
TEST(SensorColumns, WidthsFollowTheAvailableWidth) {
    struct Case {
        double width;
        SensorColumnWidths columns;
    };
    // From 1100 up, the first three columns stay at 520, 260 and 180 and the status takes the
    // rest: 1400 - 960 is 440. At 1000 and 843 they get 46, 23 and 16 percent. At 600 the last
    // three sit at 140, 120 and 100, and the sensor column takes the remaining 240. At 300 all
    // four are at their minimum and together need 540, more than there is.
    const std::vector<Case> cases = {
        {1400, {520, 260, 180, 440}}, {1100, {520, 260, 180, 140}}, {1000, {460, 230, 160, 150}},
        {843, {387.78, 193.89, 134.88, 126.45}}, {600, {240, 140, 120, 100}}, {300, {180, 140, 120, 100}},
    };
    for (const auto& c : cases) {
        // Compared with a tolerance because shares such as 46 percent of 843 are not exact in
        // floating point.
        const SensorColumnWidths w = sensorColumnWidths(c.width);
        EXPECT_NEAR(w.sensor, c.columns.sensor, 1e-9) << c.width;
        EXPECT_NEAR(w.location, c.columns.location, 1e-9) << c.width;
        EXPECT_NEAR(w.reading, c.columns.reading, 1e-9) << c.width;
        EXPECT_NEAR(w.status, c.columns.status, 1e-9) << c.width;
    }
}

// Follows a sample through dashboardSensorStatuses() into table rows, and checks the order, the
// fixed location of each sensor and how the reading's state turns into a badge.
TEST_F(HardwareTables, SensorRowsLocationsAndStates) {
    SystemMetricSample sample;
    sample.temperatureCelsius = SensorReading<double>::unsupported("没有温度传感器");
    sample.fanRPM = SensorReading<double>::unsupported("没有风扇");
    sample.gpuUsage = SensorReading<double>::warmingUp();
    sample.memoryUsage = SensorReading<SystemMemoryUsage>::available({1, 2}, "/proc/meminfo");
    sample.diskBytesPerSecond = SensorReading<double>::available(950, "/proc/diskstats");
    const auto rows = sensorTableRows(dashboardSensorStatuses(&sample));
    ASSERT_EQ(rows.size(), 5u);  // network and processes lie beyond the fifth row
    const std::vector<std::string> ids{"temperature", "fan", "gpu", "memory", "disk"};
    const std::vector<std::string> locations{"处理器", "机身内部", "图形处理器", "系统", "存储"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].id, ids[i]);
        EXPECT_EQ(rows[i].location, locations[i]);
    }
    // An unsupported sensor is shown in the quiet text colour, not as a warning. The warning
    // colour belongs to a reading that is still on its way, as in the graphics row.
    EXPECT_EQ(rows[0].status, (SensorAvailabilityBadge{"不可用", palette::tertiaryText}));
    EXPECT_EQ(rows[0].reading, "不可用");
    EXPECT_EQ(rows[2].status, (SensorAvailabilityBadge{"采集中", palette::warning}));
    EXPECT_EQ(rows[4].status, (SensorAvailabilityBadge{"正常", palette::success}));
    EXPECT_EQ(rows[4].reading, "950 B/s");

    // Without a sample the table is not empty: a single row says that sampling is being set up.
    const auto waiting = sensorTableRows(dashboardSensorStatuses(nullptr));
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].id, "sampling");
    EXPECT_EQ(waiting[0].location, "正在建立数据源连接");  // its own source: no fixed place
    EXPECT_EQ(waiting[0].status.text, "采集中");

    chooseLanguage("en");
    // These two differ in their id alone, so the differing locations show that the id decides.
    // They are looked up after the language change and must come out in English.
    DashboardSensorStatus temperature{"temperature", "", "", "", "", SensorAvailability::available};
    DashboardSensorStatus gpu{"gpu", "", "", "", "", SensorAvailability::available};
    EXPECT_EQ(sensorLocation(temperature), "Processor");
    EXPECT_EQ(sensorLocation(gpu), "Graphics processor");
}

// Stands in for the clock format that batteryFields() takes as an argument. It ignores the date,
// so the expected text does not depend on time zone or locale.
std::string fixedTime(Date) { return "15:04:05"; }

TEST_F(HardwareTables, BatteryFieldsPerReadingState) {
    // No sample and no earlier update. All five fields must still be there, each with a waiting
    // text and no reason, since nothing has failed.
    const auto waiting = batteryFields(batteryWorkspaceReadings(nullptr), std::nullopt, fixedTime);
    ASSERT_EQ(waiting.size(), 5u);
    const std::vector<std::string> ids{"charge", "state", "source", "time", "updated"};
    const std::vector<std::string> values{"采集中", "采集中", "采集中", "剩余时间估算中", "尚无成功读取"};
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        EXPECT_EQ(waiting[i].id, ids[i]);
        EXPECT_EQ(waiting[i].value, values[i]);
        EXPECT_EQ(waiting[i].reason, std::nullopt);
    }

    // Mixes available, refused and unsupported readings in one battery to show that each field is
    // judged by itself.
    BatteryPowerReadings readings;
    readings.presence = BatteryPresence::present();
    readings.chargePercent = SensorReading<double>::available(87.5, "BAT0");
    readings.chargingState = SensorReading<BatteryChargingState>::permissionDenied("无法读取 status");
    readings.powerSource = SensorReading<BatteryPowerSource>::available(BatteryPowerSource::externalPower, "AC");
    readings.timeRemainingMinutes = SensorReading<int>::unsupported("系统未提供可靠的剩余时间");
    const auto fields = batteryFields(readings, dateFromSecondsSince1970(1'700'000'000.0), fixedTime);
    EXPECT_EQ(fields[0].value, "88%");
    EXPECT_EQ(fields[1].value, "权限受限");
    EXPECT_EQ(fields[1].reason, "无法读取 status");
    // The spoken label joins title, value and reason. Where there is no reason, as for the charge
    // below, it ends after the value with no trailing comma.
    EXPECT_EQ(batteryFieldAccessibleLabel(fields[1]), "充电状态，权限受限，无法读取 status");
    EXPECT_EQ(fields[2].value, "外接电源");
    EXPECT_EQ(fields[3].value, "暂不可用");
    EXPECT_EQ(fields[3].reason, "系统未提供可靠的剩余时间");
    EXPECT_EQ(fields[4].value, "15:04:05");
    EXPECT_EQ(fields[4].reason, std::nullopt);
    EXPECT_EQ(batteryFieldAccessibleLabel(fields[0]), "当前电量，88%");

    struct Charge {
        double percent;
        std::string text;
    };
    // Together with 87.5 giving "88%" above, 86.5 giving "86%" shows that halves go to the even
    // number.
    for (const Charge& c : std::vector<Charge>{{86.5, "86%"}, {100, "100%"}, {0, "0%"}}) {
        readings.chargePercent = SensorReading<double>::available(c.percent, "BAT0");
        EXPECT_EQ(batteryFields(readings, std::nullopt, fixedTime)[0].value, c.text);
    }
    for (int minutes : {45, 120, 135}) {
        // The readings object is reused and keeps earlier changes. That does no harm because each
        // loop looks only at the field it has just set.
        readings.timeRemainingMinutes = SensorReading<int>::available(minutes, "BAT0");
        EXPECT_EQ(batteryFields(readings, std::nullopt, fixedTime)[3].value, formatRemainingMinutes(minutes));
    }
    const std::vector<std::pair<BatteryChargingState, std::string>> states{
        {BatteryChargingState::charging, "正在充电"},
        {BatteryChargingState::charged, "已充满"},
        {BatteryChargingState::notCharging, "未在充电"}};
    for (const auto& [state, word] : states) {
        readings.chargingState = SensorReading<BatteryChargingState>::available(state, "BAT0");
        EXPECT_EQ(batteryFields(readings, std::nullopt, fixedTime)[1].value, word);
    }
}

TEST_F(HardwareTables, LastBatteryUpdateComesFromTheBatteryRow) {
    DataSourceDescriptor cpu;
    cpu.metricID = DataSourceMetricID::cpu;
    cpu.lastUpdatedAt = dateFromSecondsSince1970(5);
    DataSourceDescriptor battery;
    battery.metricID = DataSourceMetricID::battery;
    // The battery row exists but has no date yet. The answer must be empty, not the date of the
    // CPU row beside it.
    EXPECT_EQ(lastBatteryUpdate({cpu, battery}), std::nullopt);
    battery.lastUpdatedAt = dateFromSecondsSince1970(7);
    EXPECT_EQ(lastBatteryUpdate({cpu, battery}), dateFromSecondsSince1970(7));
    EXPECT_EQ(lastBatteryUpdate({}), std::nullopt);
}

TEST_F(HardwareTables, SheetRowsAndStatusCapsules) {
    SystemMetricSample sample;
    sample.timestamp = dateFromSecondsSince1970(1'700'000'000.0);
    sample.cpuUsage = SensorReading<double>::available(10, "/proc/stat CPU ticks");
    sample.temperatureCelsius = SensorReading<double>::unsupported("没有温度传感器");
    sample.batteryPower.presence = BatteryPresence::notPresent();
    // The last argument holds the time of the last successful read per metric. Only the CPU has an
    // entry, so the temperature row must say that it was never read.
    const auto descriptors = dataSourceDescriptors(&sample, MonitoringInterval::fiveSeconds,
                                                   {{DataSourceMetricID::cpu, sample.timestamp}});
    const auto rows = dataSourceSheetRows(descriptors);
    const std::vector<std::string> ids{"battery", "temperature", "fan", "cpu", "gpu", "memory", "disk"};
    ASSERT_EQ(rows.size(), ids.size());
    // Rows and descriptors run in parallel, one row for each descriptor in the same order, so the
    // same index can be used for both.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].id, ids[i]);
        EXPECT_EQ(rows[i].name, descriptors[i].displayName);
        EXPECT_EQ(rows[i].reason, descriptors[i].reason);
    }
    EXPECT_EQ(rows[3].statusWord, "可用");
    EXPECT_EQ(rows[3].statusColor, palette::success);
    EXPECT_NE(rows[3].lastUpdate, "尚无成功读取");
    EXPECT_EQ(rows[1].lastUpdate, "尚无成功读取");
    EXPECT_TRUE(rows[1].reason.has_value());

    struct Case {
        DataSourceStatus status;
        std::string word;
        SRGBColor color;
    };
    // Unlike the sensor table, the sheet has a separate word for each status. The colours are
    // coarser: the four states without data share one.
    const std::vector<Case> cases = {
        {DataSourceStatus::available, "可用", palette::success},
        {DataSourceStatus::warmingUp, "采集中", palette::warning},
        {DataSourceStatus::notPresent, "未检测到", palette::tertiaryText},
        {DataSourceStatus::unsupported, "不支持", palette::tertiaryText},
        {DataSourceStatus::permissionDenied, "权限受限", palette::tertiaryText},
        {DataSourceStatus::temporarilyUnavailable, "暂不可用", palette::tertiaryText},
    };
    for (const auto& c : cases) {
        DataSourceDescriptor descriptor;
        descriptor.status = c.status;
        // One descriptor gives one row, so front() is valid here. An empty list gives no rows, as
        // the last line of the test confirms.
        const auto row = dataSourceSheetRows({descriptor}).front();
        EXPECT_EQ(row.statusWord, c.word);
        EXPECT_EQ(row.statusColor, c.color) << c.word;
    }
    EXPECT_TRUE(dataSourceSheetRows({}).empty());
}

}  // namespace
}  // namespace quelvara
