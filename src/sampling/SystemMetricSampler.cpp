/*
 * Collects one sample by asking each probe in turn, all under a single mutex. Battery readings
 * take a different path: sample and batteryPower both go through batteryPowerLocked, which shares
 * one cached result between them and asks the probe again only when that result no longer fits the
 * refresh interval. The age of the cache is judged by the caller's `at`.
 */
#include "sampling/SystemMetricSampler.h"

#include <stdexcept>
#include <utility>

namespace quelvara {

namespace {
// Rejects a null probe while the member is being initialised, so the sampling code can dereference
// the probes unchecked; a throw here destroys the members already built.
template <class Probe>
std::unique_ptr<Probe> required(std::unique_ptr<Probe> probe) {
    if (!probe) throw std::invalid_argument("SystemMetricSampler needs every probe");
    return probe;
}
}  // namespace

SystemMetricSampler::SystemMetricSampler(std::unique_ptr<CPUUsageProbing> cpuProbe,
                                         std::unique_ptr<ThermalStateProbing> thermalProbe,
                                         std::unique_ptr<HwmonSensorProbing> sensorProbe,
                                         std::unique_ptr<GPUUsageProbing> gpuProbe,
                                         std::unique_ptr<DiskIOProbing> diskProbe,
                                         std::unique_ptr<MemoryUsageProbing> memoryProbe,
                                         std::unique_ptr<NetworkIOProbing> networkProbe,
                                         std::unique_ptr<ProcessMetricsProbing> processProbe,
                                         std::unique_ptr<BatteryPowerProbing> batteryProbe,
                                         Seconds batteryRefreshInterval)
    : cpuProbe_(required(std::move(cpuProbe))),
      thermalProbe_(required(std::move(thermalProbe))),
      sensorProbe_(required(std::move(sensorProbe))),
      gpuProbe_(required(std::move(gpuProbe))),
      diskProbe_(required(std::move(diskProbe))),
      memoryProbe_(required(std::move(memoryProbe))),
      networkProbe_(required(std::move(networkProbe))),
      processProbe_(required(std::move(processProbe))),
      batteryProbe_(required(std::move(batteryProbe))),
      batteryRefreshInterval_(batteryRefreshInterval) {}

SystemMetricSample SystemMetricSampler::sample(Date at) {
    std::lock_guard lock(mutex_);
    SystemMetricSample result;
    result.timestamp = at;
    HwmonSensorReadings sensors = sensorProbe_->readSensors();
    result.temperatureCelsius = std::move(sensors.temperatureCelsius);
    result.fanRPM = std::move(sensors.fanRPM);
    // The lock is already held and std::mutex is not recursive, so calling batteryPower here would
    // lock it twice.
    result.batteryPower = batteryPowerLocked(at);
    result.cpuUsage = cpuProbe_->sampleCPUUsage();
    result.thermalState = thermalProbe_->currentThermalState();
    result.gpuUsage = gpuProbe_->sampleGPUUsage();
    result.diskBytesPerSecond = diskProbe_->sampleDiskThroughput(at);
    result.memoryUsage = memoryProbe_->sampleMemoryUsage();
    result.networkThroughput = networkProbe_->sampleNetworkThroughput(at);
    result.processMetrics = processProbe_->sampleProcesses(at);
    return result;
}

BatteryPowerReadings SystemMetricSampler::batteryPower(Date at) {
    std::lock_guard lock(mutex_);
    return batteryPowerLocked(at);
}

BatteryPowerReadings SystemMetricSampler::batteryPowerLocked(Date at) {
    if (cachedBatteryPower_ && lastBatteryProbeAt_) {
        // With an interval of 60 s and a read at 100 s, a call at 159 s gets the cache and one at
        // 160 s reads again.
        const Seconds elapsed = at - *lastBatteryProbeAt_;
        // A clock set back gives a negative elapsed time: read again rather than trust the cache.
        if (elapsed >= Seconds(0) && elapsed < batteryRefreshInterval_) return *cachedBatteryPower_;
    }
    // Whatever the probe returns is cached, failed readings included. The time is set after the
    // read, so if the probe throws, the old readings and their time stay paired.
    cachedBatteryPower_ = batteryProbe_->readBatteryPower(at);
    lastBatteryProbeAt_ = at;
    return *cachedBatteryPower_;
}

}  // namespace quelvara
