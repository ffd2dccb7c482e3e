/*
 * Supplies the scripted probes and the store fixture for tests of the dashboard store. Data flows
 * from a ProbeScript through the fake probes into a sampler, then a monitor, and from there to the
 * store; tick() skips that path and hands a sample straight to the store. Probes may run on a
 * producer thread, so script fields are read under the script's mutex. A test can hold the process
 * probe at a gate, and TearDown opens the gates before it shuts the store down.
 */
#include "StoreTestSupport.h"

#include <algorithm>

namespace quelvara::storetest {

namespace {

struct ScriptedCPU final : CPUUsageProbing {
    std::shared_ptr<ProbeScript> script;
    SensorReading<double> sampleCPUUsage() override {
        std::lock_guard lock(script->mutex);
        return SensorReading<double>::available(script->cpuMarker, "scripted cpu");
    }
};
struct FixedThermal final : ThermalStateProbing {
    SystemThermalState currentThermalState() override { return SystemThermalState::nominal; }
};
struct FixedSensors final : HwmonSensorProbing {
    HwmonSensorReadings readSensors() override {
        // The same 50 and 1500 that sampleAt() uses, so monitored and hand-made samples look
        // equally cool.
        return {SensorReading<double>::available(50, "scripted smc"), SensorReading<double>::available(1500, "scripted smc")};
    }
};
struct NoGPU final : GPUUsageProbing {
    SensorReading<double> sampleGPUUsage() override { return SensorReading<double>::unsupported("no gpu"); }
};
struct NoDisk final : DiskIOProbing {
    SensorReading<double> sampleDiskThroughput(Date) override { return SensorReading<double>::available(0, "disk"); }
};
struct FixedMemory final : MemoryUsageProbing {
    SensorReading<SystemMemoryUsage> sampleMemoryUsage() override {
        return SensorReading<SystemMemoryUsage>::available({1, 2}, "memory");
    }
};
struct NoNetwork final : NetworkIOProbing {
    SensorReading<NetworkThroughput> sampleNetworkThroughput(Date) override {
        return SensorReading<NetworkThroughput>::available({}, "network");
    }
};
struct ScriptedProcesses final : ProcessMetricsProbing {
    std::shared_ptr<ProbeScript> script;
    std::vector<ProcessMetric> sampleProcesses(Date) override {
        std::unique_lock lock(script->mutex);
        // Counted before the wait, so waitForCalls(1) returns while this probe is still held at
        // the gate.
        ++script->calls;
        script->changed.notify_all();
        // Waiting releases the mutex, which lets openGate() take it. With the gate open the
        // condition already holds and the call goes straight on.
        script->changed.wait(lock, [&] { return script->gateOpen; });
        return script->processes;
    }
};
struct NoBattery final : BatteryPowerProbing {
    BatteryPowerReadings readBatteryPower(Date at) override {
        BatteryPowerReadings readings = BatteryPowerReadings::waitingForFirstRead();
        readings.presence = BatteryPresence::notPresent();
        readings.sampledAt = at;
        return readings;
    }
};

}  // namespace

std::shared_ptr<SystemMetricSampler> makeScriptedSampler(std::shared_ptr<ProbeScript> script) {
    auto cpu = std::make_unique<ScriptedCPU>();
    // Both scripted probes share one script, so a test steers the cpu reading and the process list
    // through one object.
    cpu->script = script;
    auto processes = std::make_unique<ScriptedProcesses>();
    processes->script = script;
    return std::make_shared<SystemMetricSampler>(std::move(cpu), std::make_unique<FixedThermal>(),
                                                 std::make_unique<FixedSensors>(), std::make_unique<NoGPU>(),
                                                 std::make_unique<NoDisk>(), std::make_unique<FixedMemory>(),
                                                 std::make_unique<NoNetwork>(), std::move(processes),
                                                 std::make_unique<NoBattery>(), Seconds(10));
}

LiveSystemMonitor makeScriptedMonitor(std::shared_ptr<ProbeScript> script, Seconds interval) {
    // Time moves by two seconds per call whatever the interval: 0, 2, 4 and so on. The counter
    // sits behind a shared pointer because an atomic cannot be copied, and copies of the lambda
    // must go on counting together.
    auto clock = std::make_shared<std::atomic<int>>(0);
    return LiveSystemMonitor(makeScriptedSampler(std::move(script)), interval,
                             [clock] { return at(2.0 * clock->fetch_add(1)); });
}

void StoreTest::SetUp() {
    DerivedTest::SetUp();
    makeStore();
}

void StoreTest::TearDown() {
    // A test may already have dropped the store itself.
    if (store) {
        // Producers may wait at a closed gate; let them finish before joining them.
        script->openGate();
        // Each monitor built by the factory waits at its own gate, so opening the first script's
        // gate alone could leave a join hanging.
        for (const auto& other : factoryScripts) other->openGate();
        store->shutdown();
        store.reset();
    }
    DerivedTest::TearDown();
}

ProcessTerminationController StoreTest::makeController(std::vector<Seconds> intervals) {
    // One fake table is both reader and sender, so a process that exits on a signal is gone at the
    // next read.
    return ProcessTerminationController(kernel, kernel, kUser, kSelfPID, std::move(intervals));
}

// May be called again within a test to replace the store; the old one is shut down first, before
// its list of factory scripts is cleared.
void StoreTest::makeStore(MonitoringInterval interval) {
    if (store) store->shutdown();
    factoryScripts.clear();
    auto factory = [this](Seconds seconds) {
        auto next = std::make_shared<ProbeScript>();
        {
            std::lock_guard lock(next->mutex);
            // The marker is taken before the script joins the list, so the first factory monitor
            // reports 100 and the second 101. The initial monitor keeps the script's default of
            // 10, and a sample's cpu value thus tells which monitor made it.
            next->cpuMarker = 100 + static_cast<double>(factoryScripts.size());
        }
        factoryScripts.push_back(next);
        return makeScriptedMonitor(next, seconds);
    };
    int nextID = 0;
    // The id lambda keeps its own copy of nextID, so the ids of each new store start again at
    // "incident-1".
    store = std::make_unique<DashboardStore>(
        executor, makeScriptedMonitor(script, duration(interval)), interval, makeController(), factory,
        DashboardIncidentTracker([nextID]() mutable { return "incident-" + std::to_string(++nextID); }));
    store->observation().observe(
        [this](StoreProperty property) { notifications.emplace_back(storePropertyName(property)); });
}

std::vector<std::string> StoreTest::takeNotifications() {
    auto taken = std::move(notifications);
    // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly.
    notifications.clear();
    return taken;
}

bool StoreTest::notified(std::string_view property) const {
    return std::find(notifications.begin(), notifications.end(), property) != notifications.end();
}

void StoreTest::tick(const SystemMetricSample& sample) {
    for (const auto& metric : sample.processMetrics) {
        // Only pids without a readable entry are added, so a process that a test set up to ignore
        // signals keeps that behaviour. A pid that left the table after a signal returns if the
        // sample still lists it. This runs before handle(), so the store can already find the
        // processes.
        if (!kernel->readTarget(metric.identity.pid).target) kernel->add(metric);
    }
    store->handle(sample);
}

}  // namespace quelvara::storetest
