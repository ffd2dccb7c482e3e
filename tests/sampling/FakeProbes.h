/*
 * Provides fakes with preset readings for the probes that SystemMetricSampler is built from, and a
 * factory that wires them all to one ProbeLog. A fake first records its name there, with the date
 * if it was given one, and then returns its reading. A test can thus check which probes ran, in
 * what order and with which dates. It can also act in the middle of a sample through
 * duringProcessRead.
 */
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sampling/SystemMetricSampler.h"

namespace quelvara::testing {

// What the fake probes saw, shared by all of them.
struct ProbeLog {
    // Held by the fakes while they write the calls, dates and batteryReads. The hook
    // duringProcessRead is read without it, so set the hook before sampling starts.
    std::mutex mutex;
    std::vector<std::string> calls;
    // Shorter than calls, since the probes without a date add nothing here: dates[i] does not
    // belong to calls[i].
    std::vector<Date> dates;  // the `at` of every probe that takes one, in call order
    // Counts actual battery reads, so a test can tell a fresh read from a reused reading.
    int batteryReads = 0;
    // Runs inside the process probe, the last reading of a sample (on the sampling thread).
    std::function<void()> duringProcessRead;

    void record(std::string call) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
    }
    // Both entries are added under one lock, so calls from different threads cannot swap the order
    // of their dates.
    void record(std::string call, Date at) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
        dates.push_back(at);
    }
};

// All fields other than the name keep their defaults.
inline ProcessMetric processNamed(std::string name) {
    ProcessMetric metric;
    metric.name = std::move(name);
    return metric;
}

struct FakeCPU final : CPUUsageProbing {
    // In the initialiser the outer log is the member and the inner one the parameter. Code in the
    // constructor body would see the parameter, which has been moved from by then.
    explicit FakeCPU(std::shared_ptr<ProbeLog> log, double value = 12) : log(std::move(log)), value(value) {}
    SensorReading<double> sampleCPUUsage() override {
        log->record("cpu");
        return SensorReading<double>::available(value, "cpu");
    }
    std::shared_ptr<ProbeLog> log;
    double value;
};

struct FakeThermal final : ThermalStateProbing {
    explicit FakeThermal(std::shared_ptr<ProbeLog> log) : log(std::move(log)) {}
    SystemThermalState currentThermalState() override {
        log->record("thermal");
        return SystemThermalState::serious;
    }
    std::shared_ptr<ProbeLog> log;
};

struct FakeSensors final : HwmonSensorProbing {
    explicit FakeSensors(std::shared_ptr<ProbeLog> log) : log(std::move(log)) {}
    HwmonSensorReadings readSensors() override {
        log->record("sensors");
        // One read yields both values, temperature first and fan speed second.
        return {SensorReading<double>::available(61.5, "temp"), SensorReading<double>::available(2400, "fan")};
    }
    std::shared_ptr<ProbeLog> log;
};

struct FakeGPU final : GPUUsageProbing {
    explicit FakeGPU(std::shared_ptr<ProbeLog> log) : log(std::move(log)) {}
    SensorReading<double> sampleGPUUsage() override {
        log->record("gpu");
        // One probe without a value, so that a sample also carries an unsupported reading.
        return SensorReading<double>::unsupported("no gpu");
    }
    std::shared_ptr<ProbeLog> log;
};

struct FakeDisk final : DiskIOProbing {
    explicit FakeDisk(std::shared_ptr<ProbeLog> log) : log(std::move(log)) {}
    SensorReading<double> sampleDiskThroughput(Date at) override {
        log->record("disk", at);
        return SensorReading<double>::available(3e6, "disk");
    }
    std::shared_ptr<ProbeLog> log;
};

struct FakeMemory final : MemoryUsageProbing {
    explicit FakeMemory(std::shared_ptr<ProbeLog> log) : log(std::move(log)) {}
    SensorReading<SystemMemoryUsage> sampleMemoryUsage() override {
        log->record("memory");
        return SensorReading<SystemMemoryUsage>::available({4, 16}, "memory");
    }
    std::shared_ptr<ProbeLog> log;
};

struct FakeNetwork final : NetworkIOProbing {
    explicit FakeNetwork(std::shared_ptr<ProbeLog> log) : log(std::move(log)) {}
    SensorReading<NetworkThroughput> sampleNetworkThroughput(Date at) override {
        log->record("network", at);
        return SensorReading<NetworkThroughput>::available({100, 200}, "network");
    }
    std::shared_ptr<ProbeLog> log;
};

struct FakeProcesses final : ProcessMetricsProbing {
    explicit FakeProcesses(std::shared_ptr<ProbeLog> log) : log(std::move(log)) {}
    std::vector<ProcessMetric> sampleProcesses(Date at) override {
        log->record("processes", at);
        // Runs after record() has released the log's mutex. The hook may therefore block, cancel
        // the stream or use the log without deadlocking on it.
        if (log->duringProcessRead) log->duringProcessRead();
        return {processNamed("worker")};
    }
    std::shared_ptr<ProbeLog> log;
};

// Each real read is stamped with the `at` it was given.
struct FakeBattery final : BatteryPowerProbing {
    explicit FakeBattery(std::shared_ptr<ProbeLog> log) : log(std::move(log)) {}
    BatteryPowerReadings readBatteryPower(Date at) override {
        log->record("battery", at);
        {
            // Takes the mutex again because record() has already let it go. The mutex is not
            // recursive, so record() must not be called inside this block.
            std::lock_guard lock(log->mutex);
            ++log->batteryReads;
        }
        BatteryPowerReadings readings;
        readings.presence = BatteryPresence::present();
        readings.chargePercent = SensorReading<double>::available(80, "battery");
        // A reading that is reused later keeps this older date, which sets it apart from a fresh
        // one.
        readings.sampledAt = at;
        return readings;
    }
    std::shared_ptr<ProbeLog> log;
};

// The sampler owns the fakes, while the log is shared with the caller and can be inspected as long
// as the test holds it. The order of the probes must follow the sampler's constructor.
inline std::shared_ptr<SystemMetricSampler> makeFakeSampler(const std::shared_ptr<ProbeLog>& log,
                                                            Seconds batteryRefreshInterval = Seconds(10)) {
    return std::make_shared<SystemMetricSampler>(
        std::make_unique<FakeCPU>(log), std::make_unique<FakeThermal>(log), std::make_unique<FakeSensors>(log),
        std::make_unique<FakeGPU>(log), std::make_unique<FakeDisk>(log), std::make_unique<FakeMemory>(log),
        std::make_unique<FakeNetwork>(log), std::make_unique<FakeProcesses>(log), std::make_unique<FakeBattery>(log),
        batteryRefreshInterval);
}

}  // namespace quelvara::testing
