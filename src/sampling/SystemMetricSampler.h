#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "sampling/Probes.h"
#include "sampling/SampleModel.h"

namespace quelvara {

// Runs the probes one after another in a fixed order and returns one sample.
// One call at a time: every probe's state and the battery cache sit behind one lock,
// so a sampler may be shared between threads. It never reads the clock.
class SystemMetricSampler {
public:
    // Every probe must be given (null throws std::invalid_argument).
    SystemMetricSampler(std::unique_ptr<CPUUsageProbing> cpuProbe, std::unique_ptr<ThermalStateProbing> thermalProbe,
                        std::unique_ptr<HwmonSensorProbing> sensorProbe, std::unique_ptr<GPUUsageProbing> gpuProbe,
                        std::unique_ptr<DiskIOProbing> diskProbe, std::unique_ptr<MemoryUsageProbing> memoryProbe,
                        std::unique_ptr<NetworkIOProbing> networkProbe,
                        std::unique_ptr<ProcessMetricsProbing> processProbe,
                        std::unique_ptr<BatteryPowerProbing> batteryProbe, Seconds batteryRefreshInterval);

    SystemMetricSampler(const SystemMetricSampler&) = delete;
    SystemMetricSampler& operator=(const SystemMetricSampler&) = delete;

    // Controller sensors, battery (cached), processor, thermal state, graphics, disk,
    // memory, network, processes; the sample carries `at` as its timestamp.
    SystemMetricSample sample(Date at);

    // The cached battery readings while 0 <= at - last read < the refresh interval,
    // else a fresh read (also when the clock went back).
    BatteryPowerReadings batteryPower(Date at);

    Seconds batteryRefreshInterval() const { return batteryRefreshInterval_; }

private:
    BatteryPowerReadings batteryPowerLocked(Date at);

    std::mutex mutex_;
    const std::unique_ptr<CPUUsageProbing> cpuProbe_;
    const std::unique_ptr<ThermalStateProbing> thermalProbe_;
    const std::unique_ptr<HwmonSensorProbing> sensorProbe_;
    const std::unique_ptr<GPUUsageProbing> gpuProbe_;
    const std::unique_ptr<DiskIOProbing> diskProbe_;
    const std::unique_ptr<MemoryUsageProbing> memoryProbe_;
    const std::unique_ptr<NetworkIOProbing> networkProbe_;
    const std::unique_ptr<ProcessMetricsProbing> processProbe_;
    const std::unique_ptr<BatteryPowerProbing> batteryProbe_;
    const Seconds batteryRefreshInterval_;
    std::optional<BatteryPowerReadings> cachedBatteryPower_;
    std::optional<Date> lastBatteryProbeAt_;
};

}  // namespace quelvara
