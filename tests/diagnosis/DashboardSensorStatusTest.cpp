/*
 * Checks the texts that the dashboard shows for its sensors and for the fourth overview card.
 * dashboardSensorStatuses turns a sample into rows whose value, detail and availability follow the
 * state of each reading. showsBattery decides between battery and disk from the sample and a
 * presence confirmed earlier, and batteryOrDiskMetric builds the card to match. A null sample
 * means that nothing was measured yet, and both accept it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DerivedTestSupport.h"
#include "diagnosis/DashboardSensorStatus.h"

using namespace quelvara;
using namespace quelvara::testing;

namespace {

using Availability = SensorAvailability;

class SensorStatusTest : public DerivedTest {};

// Without a sample there is one general row in place of the seven, so code that reads rows by
// index needs a sample first.
TEST_F(SensorStatusTest, BeforeTheFirstSampleOneSamplingRow) {
    EXPECT_EQ(dashboardSensorStatuses(nullptr),
              (std::vector<DashboardSensorStatus>{{"sampling", "本机传感器", "waveform.path.ecg", "正在建立数据源连接",
                                                   "采集中", Availability::warmingUp}}));
}

// Temperature and fan use a decimal comma and a grouping dot, while byte amounts keep a point.
// Halves go to the even neighbour: 61.25 gives 61,2 and 2400.5 gives 2.400. Byte units step by
// 1000, and the network row adds both directions: 600 and 1000 make 1600, shown as 2 KB/s.
TEST_F(SensorStatusTest, SevenRowsFromAvailableReadings) {
    SystemMetricSample sample = heatSample(0, 12.0, 61.25, SystemThermalState::nominal, 2400.5);
    sample.temperatureCelsius = SensorReading<double>::available(61.25, "AppleSMC TC0P");
    sample.gpuUsage = SensorReading<double>::available(17.5, "DRM gpu_busy_percent");
    sample.memoryUsage = SensorReading<SystemMemoryUsage>::available({8'500'000'000, 16'000'000'000}, "/proc/meminfo");
    sample.diskBytesPerSecond = SensorReading<double>::available(1'550'000.0, "/proc/diskstats");
    sample.networkThroughput = SensorReading<NetworkThroughput>::available({600.0, 1'000.0}, "/sys/class/net");

    // For an available reading the detail column is its source string, so a change of source name
    // shows up here.
    const std::vector<DashboardSensorStatus> expected{
        {"temperature", "温度", "thermometer.medium", "AppleSMC TC0P", "61,2°C", Availability::available},
        {"fan", "风扇", "fan", "test source", "2.400 RPM", Availability::available},
        {"gpu", "GPU", "cpu", "DRM gpu_busy_percent", "18%", Availability::available},
        {"memory", "内存", "memorychip", "/proc/meminfo", "8.5 GB / 16.0 GB", Availability::available},
        {"disk", "磁盘", "externaldrive", "/proc/diskstats", "1.6 MB/s", Availability::available},
        {"network", "网络", "network", "/sys/class/net", "2 KB/s", Availability::available},
        {"processes", "进程采样", "waveform.path.ecg", "/proc", "正常", Availability::available},
    };
    EXPECT_EQ(dashboardSensorStatuses(&sample), expected);
}

// A failed reading puts its reason in the detail column. Denied permission has its own value text
// but the same unavailable state as the other failures; only warming up is kept apart. The process
// row depends on no reading and stays normal.
TEST_F(SensorStatusTest, FailedAndWarmingUpReadings) {
    SystemMetricSample sample;
    sample.temperatureCelsius = SensorReading<double>::unsupported("未找到 AppleSMC");
    sample.fanRPM = SensorReading<double>::warmingUp();
    sample.gpuUsage = SensorReading<double>::temporarilyUnavailable("GPU 忙");
    sample.memoryUsage = SensorReading<SystemMemoryUsage>::permissionDenied("内存受限");
    sample.diskBytesPerSecond = SensorReading<double>::permissionDenied("磁盘受限");
    sample.networkThroughput = SensorReading<NetworkThroughput>::unsupported("没有网卡");

    const std::vector<DashboardSensorStatus> expected{
        {"temperature", "温度", "thermometer.medium", "未找到 AppleSMC", "不可用", Availability::unavailable},
        {"fan", "风扇", "fan", "采集中", "采集中", Availability::warmingUp},
        {"gpu", "GPU", "cpu", "GPU 忙", "不可用", Availability::unavailable},
        {"memory", "内存", "memorychip", "内存受限", "权限受限", Availability::unavailable},
        {"disk", "磁盘", "externaldrive", "磁盘受限", "权限受限", Availability::unavailable},
        {"network", "网络", "network", "没有网卡", "不可用", Availability::unavailable},
        {"processes", "进程采样", "waveform.path.ecg", "/proc", "正常", Availability::available},
    };
    EXPECT_EQ(dashboardSensorStatuses(&sample), expected);
}

// The outer optional and the unknown presence differ: an empty inSample means no sample at all,
// unknown means a sample that could not tell.
struct FourthCase {
    const char* name;
    std::optional<BatteryPresence> inSample;  // none: no sample at all
    std::optional<BatteryPresence> confirmed;
    bool battery;
};

// A definite presence in the sample wins over the confirmed one. Only unknown looks at the
// confirmation, and then only a confirmed absence hides the battery. With no sample the answer is
// false, even if a battery was confirmed.
TEST_F(SensorStatusTest, ShowsBatteryByPresenceAndConfirmation) {
    const std::vector<FourthCase> cases{
        {"no sample", std::nullopt, BatteryPresence::present(), false},
        {"present", BatteryPresence::present(), BatteryPresence::notPresent(), true},
        {"not present", BatteryPresence::notPresent(), BatteryPresence::present(), false},
        {"unknown, never confirmed", BatteryPresence::unknown("?"), std::nullopt, true},
        {"unknown, confirmed present", BatteryPresence::unknown("?"), BatteryPresence::present(), true},
        {"unknown, confirmed absent", BatteryPresence::unknown("?"), BatteryPresence::notPresent(), false},
    };
    for (const auto& c : cases) {
        SystemMetricSample sample;
        if (c.inSample) sample.batteryPower.presence = *c.inSample;
        EXPECT_EQ(showsBattery(c.inSample ? &sample : nullptr, c.confirmed), c.battery) << c.name;
    }
}

// 86.5 is shown as 86%, by the same rounding to even that turns 17.5 into 18% in the GPU row.
TEST_F(SensorStatusTest, BatteryCard) {
    SystemMetricSample sample;
    sample.batteryPower.presence = BatteryPresence::present();
    sample.batteryPower.chargePercent = reading(86.5);
    sample.batteryPower.chargingState = SensorReading<BatteryChargingState>::available(BatteryChargingState::charged, "ps");
    EXPECT_EQ(batteryOrDiskMetric(&sample, std::nullopt),
              (OverviewFourthMetricPresentation{OverviewFourthMetricKind::battery, "86%", "已充满", "liveMetric-battery"}));
}

// Title, kind and identifier stay fixed while only the value changes, so a failed or missing
// reading does not make the card switch to the battery.
TEST_F(SensorStatusTest, DiskCard) {
    SystemMetricSample sample = heatSample(0, 1.0, 1.0);
    sample.batteryPower.presence = BatteryPresence::notPresent();
    sample.diskBytesPerSecond = reading(20'000'000.0);
    const auto disk = [](std::string value) {
        return OverviewFourthMetricPresentation{OverviewFourthMetricKind::diskIO, std::move(value), "磁盘 I/O · 当前合计",
                                                "liveMetric-disk-io"};
    };
    EXPECT_EQ(batteryOrDiskMetric(&sample, std::nullopt), disk("20.0 MB/s"));
    sample.diskBytesPerSecond = SensorReading<double>::temporarilyUnavailable("x");
    EXPECT_EQ(batteryOrDiskMetric(&sample, std::nullopt), disk("不可用"));
    // No sample reads as still collecting, which differs from a sample whose disk reading failed.
    EXPECT_EQ(batteryOrDiskMetric(nullptr, std::nullopt), disk("采集中"));
}

// Rows 5 and 6 are network and processes in the fixed row order, so inserting a row before them
// breaks these indices. A default sample is enough, because titles and the process row need no
// reading.
TEST_F(SensorStatusTest, EnglishTable) {
    useProjectTables("en");
    EXPECT_EQ(dashboardSensorStatuses(nullptr)[0].title, "This computer's sensors");
    const SystemMetricSample sample;
    const auto rows = dashboardSensorStatuses(&sample);
    EXPECT_EQ(rows[5].title, "Network");
    EXPECT_EQ(rows[6].currentValue, "Normal");
    EXPECT_EQ(batteryOrDiskMetric(nullptr, std::nullopt).detail, "Disk I/O · current total");
}

}  // namespace
