/*
 * Runs the CPU, network, disk, memory, GPU and battery probes on the live kernel files of whatever
 * machine executes the test, so no exact value can be expected. A value that is present is held to
 * a range that fits any hardware, and for several probes a missing value must come with a message
 * or a fixed state. The rate probes are sampled twice on the same object, because a rate is the
 * difference between two counter readings; the others are read once.
 */
#include <gtest/gtest.h>

#include "platform/DrmGPUBusyReader.h"
#include "platform/ProcDiskStatsReader.h"
#include "platform/ProcMeminfoReader.h"
#include "platform/ProcStatCPUTickReader.h"
#include "platform/SysfsNetworkCounterReader.h"
#include "platform/SysfsPowerSupplyReader.h"

namespace quelvara {
namespace {

// The readers on this machine's own /proc and /sys: whatever it has, the readings are
// in a sensible state.
TEST(RealSystem, CounterProbesWarmUpAndThenGiveSensibleRates) {
    MachCPUUsageProbe cpu(std::make_shared<ProcStatCPUTickReader>());
    NetworkIOProbe network(std::make_shared<SysfsNetworkCounterReader>());
    DiskIOProbe disk(std::make_shared<ProcDiskStatsReader>());
    const Date start = currentDate();

    // With no earlier counters to subtract, a first sample cannot yield a rate. Only "not
    // available" is asserted, so a machine whose counters cannot be read passes here too.
    EXPECT_NE(cpu.sampleCPUUsage().state(), SensorReadingState::available);
    EXPECT_NE(network.sampleNetworkThroughput(start).state(), SensorReadingState::available);
    EXPECT_NE(disk.sampleDiskThroughput(start).state(), SensorReadingState::available);

    const SensorReading<double> busy = cpu.sampleCPUUsage();
    if (const double* percent = busy.value()) {
        EXPECT_GE(*percent, 0.0);
        EXPECT_LE(*percent, 100.0);
    } else {
        EXPECT_TRUE(busy.failureMessage());  // a rejected difference, or unreadable
    }
    // The second time is passed in as start plus one second instead of being waited for, so the
    // figures are not true speeds and only their sign is checked.
    const auto throughput = network.sampleNetworkThroughput(start + Seconds(1));
    if (const NetworkThroughput* rate = throughput.value()) {
        EXPECT_GE(rate->receivedBytesPerSecond, 0.0);
        EXPECT_GE(rate->sentBytesPerSecond, 0.0);
    }
    const auto bytes = disk.sampleDiskThroughput(start + Seconds(1));
    if (const double* rate = bytes.value()) {
        EXPECT_GE(*rate, 0.0);
    }
}

TEST(RealSystem, MemoryGraphicsAndBatteryGiveSensibleReadings) {
    const auto memory = MemoryUsageProbe(std::make_shared<ProcMeminfoReader>()).sampleMemoryUsage();
    if (const SystemMemoryUsage* usage = memory.value()) {
        EXPECT_GT(usage->totalBytes, 0u);
        EXPECT_LE(usage->usedBytes, usage->totalBytes);
    } else {
        EXPECT_TRUE(memory.failureMessage());
    }

    const auto gpu = GPUUsageProbe(std::make_shared<DrmGPUBusyReader>()).sampleGPUUsage();
    if (const double* percent = gpu.value()) {
        EXPECT_GE(*percent, 0.0);
        EXPECT_LE(*percent, 100.0);
    } else {
        // No value is accepted only as unsupported; a temporary failure would fail the test.
        EXPECT_EQ(gpu.state(), SensorReadingState::unsupported);
    }

    const Date now = currentDate();
    const BatteryPowerReadings battery =
        IOPowerSourcesBatteryProbe(std::make_shared<SysfsPowerSupplyReader>()).readBatteryPower(now);
    // Both sides are booleans: a present or absent battery must carry a sample time, an unknown
    // one must not.
    EXPECT_EQ(battery.sampledAt.has_value(), battery.presence.kind != BatteryPresence::Kind::unknown);
    if (battery.presence.kind == BatteryPresence::Kind::notPresent) {
        EXPECT_EQ(battery.chargePercent.state(), SensorReadingState::unsupported);
    }
    if (const double* charge = battery.chargePercent.value()) {
        EXPECT_GE(*charge, 0.0);
        EXPECT_LE(*charge, 100.0);
    }
}

}  // namespace
}  // namespace quelvara
