/*
 * Runs the probes with their real readers on the machine at hand, whose hardware is not known
 * beforehand. Helper functions first look into /proc and /sys on their own, without the readers
 * under test, and their answer picks the branch: a reading within its range, or the exact
 * unavailable state with its message. The messages are compared word for word, so rewording one in
 * a probe means changing it here. Rate probes are sampled twice with a pause between, because
 * their first sample only sets the starting counters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/DrmGPUBusyReader.h"
#include "platform/HwmonReader.h"
#include "platform/ProcDiskStatsReader.h"
#include "platform/ProcMeminfoReader.h"
#include "platform/ProcStatCPUTickReader.h"
#include "platform/SysfsNetworkCounterReader.h"
#include "platform/SysfsPowerSupplyReader.h"
#include "platform/ThermalZoneReader.h"
#include "sampling/BatteryProbe.h"
#include "sampling/CPUUsageProbe.h"
#include "sampling/DiskIOProbe.h"
#include "sampling/GPUUsageProbe.h"
#include "sampling/MemoryUsageProbe.h"
#include "sampling/NetworkIOProbe.h"

namespace quelvara {
namespace {

namespace fs = std::filesystem;

// What this machine offers, read from /proc and /sys by the test itself: a reading the machine
// can give must be there, and one it cannot give must be its named unavailable state.

std::optional<std::string> firstLine(const fs::path& path) {
    // An empty file, or one whose read fails as some sysfs attributes do, gives nothing, just like
    // a missing one. Callers therefore also use this as a test of whether a value can be read at
    // all.
    std::ifstream file(path);
    std::string line;
    if (!file || !std::getline(file, line)) return std::nullopt;
    return line;
}

std::vector<fs::path> entries(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    // The error code forms are used so that a missing folder gives an empty list and not an
    // exception; an error midway ends the walk with what was found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        found.push_back(it->path());
    }
    return found;
}

// A disk in /proc/diskstats that is a device of its own (no partition, loop or mapper).
bool hasPhysicalDisk() {
    std::ifstream diskstats("/proc/diskstats");
    std::string line;
    while (std::getline(diskstats, line)) {
        std::istringstream fields(line);
        std::string major, minor, name;
        if (!(fields >> major >> minor >> name)) continue;
        // Sysfs cannot have a slash in a file name and writes "!" instead, so a disk called
        // "cciss/c0d0" is found under "cciss!c0d0".
        std::replace(name.begin(), name.end(), '/', '!');
        std::error_code error;
        // Partitions have no entry of their own directly under /sys/block, and loop and mapper
        // devices have one without a "device" link, so this single check leaves them out.
        if (fs::exists(fs::path("/sys/block") / name / "device", error)) return true;
    }
    return false;
}

bool hasGPUBusyChannel() {
    for (const fs::path& card : entries("/sys/class/drm")) {
        const std::string name = card.filename().string();
        // "card0" is a graphics card, while "card0-HDMI-A-1" is one of its connectors, hence the
        // test for a dash. The busy file must also be readable, not just present.
        if (name.rfind("card", 0) == 0 && name.find('-') == std::string::npos &&
            firstLine(card / "device" / "gpu_busy_percent")) {
            return true;
        }
    }
    return false;
}

bool hasInternalBattery() {
    for (const fs::path& supply : entries("/sys/class/power_supply")) {
        // A scope of "Device" marks the battery of a peripheral such as a mouse. Many batteries
        // have no scope file; the empty result differs from "Device", so they count as internal.
        if (firstLine(supply / "type") == "Battery" && firstLine(supply / "scope") != "Device") return true;
    }
    return false;
}

// A zone with a readable temperature and at least one trip point set up.
bool hasThermalTripPoints() {
    for (const fs::path& zone : entries("/sys/class/thermal")) {
        // The folder also holds cooling devices, which the prefix check passes over.
        if (zone.filename().string().rfind("thermal_zone", 0) != 0 || !firstLine(zone / "temp")) continue;
        for (const fs::path& file : entries(zone)) {
            const std::string name = file.filename().string();
            if (name.rfind("trip_point_", 0) != 0 || !name.ends_with("_type")) continue;
            // Turns "trip_point_0_type" into "trip_point_0", from which the next line forms
            // "trip_point_0_temp".
            const std::string index = name.substr(0, name.size() - std::string("_type").size());
            const std::optional<std::string> temperature = firstLine(zone / (index + "_temp"));
            // The values are thousandths of a degree Celsius, so -274000 lies below absolute zero
            // and stands for a point that is not set.
            if (temperature && *temperature != "-274000") return true;
        }
    }
    return false;
}

// A hardware monitor with a temperature or fan channel, on the device or its parent.
bool hasHardwareMonitorChannel() {
    for (const fs::path& device : entries("/sys/class/hwmon")) {
        // Some drivers put their channels on the parent device and not in the hwmon folder itself.
        // Where there is no parent, entries gives an empty list.
        for (const fs::path& folder : {device, device / "device"}) {
            for (const fs::path& file : entries(folder)) {
                const std::string name = file.filename().string();
                if ((name.rfind("temp", 0) == 0 || name.rfind("fan", 0) == 0) && name.ends_with("_input")) return true;
            }
        }
    }
    return false;
}

// Enough time for the tick counters to move on every machine (they count at 100 Hz or more).
void letTheCountersMove() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }

TEST(RealSystem, ProcessorLoadIsThereOnceWarmedUp) {
    ProcStatCPUUsageProbe cpu(std::make_shared<ProcStatCPUTickReader>());
    // A load is the change between two readings of the counters, so the first sample has nothing
    // to compare with.
    EXPECT_EQ(cpu.sampleCPUUsage().state(), SensorReadingState::warmingUp);
    letTheCountersMove();
    const SensorReading<double> busy = cpu.sampleCPUUsage();
    // Stops the test here if there is no reading, because the lines below dereference the value.
    ASSERT_TRUE(busy.isAvailable()) << "/proc/stat is always there";
    EXPECT_GE(*busy.value(), 0.0);
    EXPECT_LE(*busy.value(), 100.0);
    EXPECT_EQ(*busy.source(), ProcStatCPUUsageProbe::sourceLabel);
}

TEST(RealSystem, NetworkAndDiskRatesAreThereWhereTheMachineCountsThem) {
    NetworkIOProbe network(std::make_shared<SysfsNetworkCounterReader>());
    DiskIOProbe disk(std::make_shared<ProcDiskStatsReader>());
    // The probes take their time as an argument. The second sample claims one second although only
    // about 100 ms pass, so the rates come out too low, which is harmless because only their sign
    // is checked.
    const Date start = currentDate();
    const bool countsNetwork = fs::is_directory("/sys/class/net");
    const bool countsDisk = hasPhysicalDisk();

    const auto firstNetwork = network.sampleNetworkThroughput(start);
    const auto firstDisk = disk.sampleDiskThroughput(start);
    // Both first samples are taken before this one pause, so it serves network and disk alike.
    letTheCountersMove();
    const auto throughput = network.sampleNetworkThroughput(start + Seconds(1));
    const auto bytes = disk.sampleDiskThroughput(start + Seconds(1));

    if (countsNetwork) {
        EXPECT_EQ(firstNetwork.state(), SensorReadingState::warmingUp);
        ASSERT_TRUE(throughput.isAvailable()) << "this machine has /sys/class/net";
        EXPECT_GE(throughput.value()->receivedBytesPerSecond, 0.0);
        EXPECT_GE(throughput.value()->sentBytesPerSecond, 0.0);
    } else {
        // A missing network folder is a passing state, while a machine without a disk is
        // unsupported, and that already from the first sample.
        EXPECT_EQ(throughput, SensorReading<NetworkThroughput>::temporarilyUnavailable("无法读取网络接口计数器"));
    }

    if (countsDisk) {
        EXPECT_EQ(firstDisk.state(), SensorReadingState::warmingUp);
        ASSERT_TRUE(bytes.isAvailable()) << "this machine has a physical disk in /proc/diskstats";
        EXPECT_GE(*bytes.value(), 0.0);
    } else {
        const auto none = SensorReading<double>::unsupported("未发现系统磁盘累计读写计数器");
        EXPECT_EQ(firstDisk, none);
        EXPECT_EQ(bytes, none);
    }
}

TEST(RealSystem, MemoryIsAlwaysThere) {
    // Memory is a level and not a rate, so one sample is enough and there is no warming up.
    const auto memory = MemoryUsageProbe(std::make_shared<ProcMeminfoReader>()).sampleMemoryUsage();
    ASSERT_TRUE(memory.isAvailable()) << "/proc/meminfo is always there";
    EXPECT_GT(memory.value()->totalBytes, 0u);
    EXPECT_GT(memory.value()->usedBytes, 0u) << "this test itself uses memory";
    EXPECT_LE(memory.value()->usedBytes, memory.value()->totalBytes);
}

TEST(RealSystem, GraphicsIsThereOnlyWhereADriverReportsIt) {
    const auto gpu = GPUUsageProbe(std::make_shared<DrmGPUBusyReader>()).sampleGPUUsage();
    if (hasGPUBusyChannel()) {
        ASSERT_TRUE(gpu.isAvailable());
        EXPECT_GE(*gpu.value(), 0.0);
        EXPECT_LE(*gpu.value(), 100.0);
    } else {
        EXPECT_EQ(gpu, SensorReading<double>::unsupported("未发现 GPU 利用率通道"));
    }
}

TEST(RealSystem, TheBatteryIsPresentExactlyWhereTheMachineHasOne) {
    const Date now = currentDate();
    const BatteryPowerReadings battery =
        SysfsPowerSupplyBatteryProbe(std::make_shared<SysfsPowerSupplyReader>()).readBatteryPower(now);
    // The probe must hand back the time it was given and not read the clock itself.
    EXPECT_EQ(battery.sampledAt, std::optional<Date>(now));
    if (hasInternalBattery()) {
        ASSERT_EQ(battery.presence.kind, BatteryPresence::Kind::present);
        // value() is null when there is no reading. A battery that is present may still lack a
        // charge, and then the state must be the temporary one, not unsupported.
        if (const double* charge = battery.chargePercent.value()) {
            EXPECT_GE(*charge, 0.0);
            EXPECT_LE(*charge, 100.0);
        } else {
            EXPECT_EQ(battery.chargePercent, SensorReading<double>::temporarilyUnavailable("系统未提供当前电量"));
        }
    } else {
        ASSERT_EQ(battery.presence.kind, BatteryPresence::Kind::notPresent);
        EXPECT_EQ(battery.chargePercent, SensorReading<double>::unsupported("未检测到内置电池"));
        EXPECT_EQ(battery.timeRemainingMinutes, SensorReading<int>::unsupported("未检测到内置电池"));
    }
}

TEST(RealSystem, TheThermalStateIsKnownExactlyWhereAZoneHasTripPoints) {
    const SystemThermalState state = ThermalStateProbe(std::make_unique<ThermalZoneReader>()).currentThermalState();
    // The check goes both ways: a zone with a temperature but no trip points must stay unknown,
    // since there is nothing to judge the temperature against.
    if (hasThermalTripPoints()) {
        EXPECT_NE(state, SystemThermalState::unknown);
    } else {
        EXPECT_EQ(state, SystemThermalState::unknown);
    }
}

TEST(RealSystem, HeatReadingsAreValuesOrTheirNamedStates) {
    const HwmonSensorReadings readings = HwmonSensorProbe(std::make_shared<HwmonReader>()).readSensors();
    if (!hasHardwareMonitorChannel()) {
        // This message means that there is no temperature or fan channel at all, and both readings
        // share it. Further down, each reading has its own message for a machine that has channels
        // but not a suitable one.
        const auto noService = SensorReading<double>::unsupported("系统没有可连接的硬件监控芯片（hwmon）服务");
        EXPECT_EQ(readings.temperatureCelsius, noService);
        EXPECT_EQ(readings.fanRPM, noService);
        return;
    }
    // Which channels count is the probe's rule (tested on fixture trees): here only the outcome's shape.
    if (const double* celsius = readings.temperatureCelsius.value()) {
        // A plausible range, not a limit of this machine: a reading outside 10 to 125 degrees must
        // not come through as a processor temperature.
        EXPECT_GE(*celsius, 10.0);
        EXPECT_LE(*celsius, 125.0);
    } else if (readings.temperatureCelsius.state() != SensorReadingState::permissionDenied) {
        // A refused permission is accepted above without looking at its text, as it depends on who
        // runs the test.
        EXPECT_EQ(readings.temperatureCelsius, SensorReading<double>::unsupported("未发现可识别的处理器温度通道"));
    }
    if (const double* rpm = readings.fanRPM.value()) {
        // 0 is a valid speed, since a fan may stand still; it must not be mistaken for a missing
        // fan.
        EXPECT_GE(*rpm, 0.0);
        EXPECT_LE(*rpm, 20000.0);
    } else if (readings.fanRPM.state() != SensorReadingState::permissionDenied) {
        EXPECT_EQ(readings.fanRPM, SensorReading<double>::unsupported("硬件监控芯片（hwmon）未返回明确的风扇 RPM"));
    }
}

}  // namespace
}  // namespace quelvara
