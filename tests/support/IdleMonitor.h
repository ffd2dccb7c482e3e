/*
 * Builds a system monitor whose probes give fixed answers at once, for tests that start and stop a
 * store without depending on the machine. Each probe implements one probing interface with a
 * constant result and keeps no state. The sampler takes ownership of one probe of each kind, and
 * each monitor gets a sampler of its own, so stores under test share nothing through them.
 */
#pragma once

#include <memory>
#include <vector>

#include "sampling/LiveSystemMonitor.h"
#include "sampling/Probes.h"
#include "sampling/SystemMetricSampler.h"

namespace quelvara::testing {

// Probes that touch nothing of the machine: every reading unsupported, no processes.
// A store built over them can be started without reaching /proc or /sys.
namespace idle {
inline SensorReading<double> none() { return SensorReading<double>::unsupported("idle"); }
struct CPU final : CPUUsageProbing {
    SensorReading<double> sampleCPUUsage() override { return none(); }
};
struct Thermal final : ThermalStateProbing {
    SystemThermalState currentThermalState() override { return SystemThermalState::unknown; }
};
struct Sensors final : HwmonSensorProbing {
    HwmonSensorReadings readSensors() override { return {none(), none()}; }
};
struct GPU final : GPUUsageProbing {
    SensorReading<double> sampleGPUUsage() override { return none(); }
};
// The date is ignored: no rate is worked out between two samples, so the first call and later ones
// answer alike.
struct Disk final : DiskIOProbing {
    SensorReading<double> sampleDiskThroughput(Date) override { return none(); }
};
struct Memory final : MemoryUsageProbing {
    SensorReading<SystemMemoryUsage> sampleMemoryUsage() override {
        return SensorReading<SystemMemoryUsage>::unsupported("idle");
    }
};
struct Network final : NetworkIOProbing {
    SensorReading<NetworkThroughput> sampleNetworkThroughput(Date) override {
        return SensorReading<NetworkThroughput>::unsupported("idle");
    }
};
struct Processes final : ProcessMetricsProbing {
    std::vector<ProcessMetric> sampleProcesses(Date) override { return {}; }
};
// Unlike the other probes, this one reports that the first read is still to come, and it stays so
// however often it is sampled.
struct Battery final : BatteryPowerProbing {
    BatteryPowerReadings readBatteryPower(Date) override { return BatteryPowerReadings::waitingForFirstRead(); }
};
}  // namespace idle

inline std::shared_ptr<SystemMetricSampler> makeIdleSampler() {
    return std::make_shared<SystemMetricSampler>(
        std::make_unique<idle::CPU>(), std::make_unique<idle::Thermal>(), std::make_unique<idle::Sensors>(),
        std::make_unique<idle::GPU>(), std::make_unique<idle::Disk>(), std::make_unique<idle::Memory>(),
        std::make_unique<idle::Network>(), std::make_unique<idle::Processes>(), std::make_unique<idle::Battery>(),
        Seconds(10));
}

// A monitor factory for stores under test: a fresh idle sampler per monitor.
inline LiveSystemMonitor makeIdleMonitor(Seconds interval) { return LiveSystemMonitor(makeIdleSampler(), interval); }

}  // namespace quelvara::testing
