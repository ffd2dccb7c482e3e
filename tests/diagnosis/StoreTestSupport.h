#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DerivedTestSupport.h"
#include "diagnosis/DashboardStore.h"
#include "sampling/ProcessIdentityReading.h"
#include "sampling/SignalSending.h"
#include "sampling/Probes.h"
#include "support/ManualExecutor.h"

namespace quelvara::storetest {

using quelvara::testing::at;

inline constexpr std::uint32_t kUser = 501;
inline constexpr std::int32_t kSelfPID = 4242;

// A process of the current user; its start time is derived from the pid so that
// node ids stay put from sample to sample.
inline ProcessMetric process(std::int32_t pid, std::int32_t parentPID, std::string name, double cpu,
                             double diskBytesPerSecond = 0) {
    ProcessMetric metric;
    metric.identity = {pid, dateFromSecondsSince1970(1'700'000'000.0 + pid), "/home/user/bin/" + name};
    metric.parentPID = parentPID;
    metric.processGroupID = parentPID;
    metric.userID = kUser;
    metric.name = std::move(name);
    metric.command = RedactedCommandSummary(metric.name, std::nullopt);
    metric.cpuPercent = cpu;
    metric.residentBytes = 1'000'000;
    metric.diskBytesPerSecond = diskBytesPerSecond;
    metric.duration = 60;
    return metric;
}

// A root process (its parent is not listed) that heads its own lineage.
inline ProcessMetric lineage(std::int32_t pid, std::string name, double cpu) { return process(pid, 1, std::move(name), cpu); }

// A calm sample at `seconds`: every reading available and cool.
inline SystemMetricSample sampleAt(double seconds, std::vector<ProcessMetric> processes = {}) {
    SystemMetricSample sample;
    sample.timestamp = at(seconds);
    sample.cpuUsage = SensorReading<double>::available(20, "cpu");
    sample.temperatureCelsius = SensorReading<double>::available(50, "smc");
    sample.fanRPM = SensorReading<double>::available(1500, "smc");
    sample.thermalState = SystemThermalState::nominal;
    sample.processMetrics = std::move(processes);
    return sample;
}

// A sample the incident tracker counts as hot.
inline SystemMetricSample hotSampleAt(double seconds, std::vector<ProcessMetric> processes = {}) {
    SystemMetricSample sample = sampleAt(seconds, std::move(processes));
    sample.cpuUsage = SensorReading<double>::available(80, "cpu");
    sample.temperatureCelsius = SensorReading<double>::available(85, "smc");
    sample.fanRPM = SensorReading<double>::available(4000, "smc");
    return sample;
}

inline std::vector<std::string> ids(const std::vector<DashboardTask>& tasks) {
    std::vector<std::string> result;
    for (const auto& task : tasks) result.push_back(task.id);
    return result;
}

inline std::vector<std::string> applications(const std::vector<DashboardTask>& tasks) {
    std::vector<std::string> result;
    for (const auto& task : tasks) result.push_back(task.application);
    return result;
}

// A kernel stand-in for the controller: processes that are present, gone or
// unreadable, and what happens to them when a signal arrives.
class FakeProcessTable final : public ProcessIdentityReading, public SignalSending {
public:
    enum class OnSignal { exit, ignore };

    void add(const ProcessMetric& metric, OnSignal onTerm = OnSignal::exit, OnSignal onKill = OnSignal::exit) {
        std::lock_guard lock(mutex_);
        entries_[metric.identity.pid] = {ProcessIdentityRead::present(ProcessTerminationTarget::from(metric)),
                                         onTerm, onKill};
    }
    void remove(std::int32_t pid) {
        std::lock_guard lock(mutex_);
        entries_.erase(pid);
    }
    // `kill` fails with this error number (0: it succeeds).
    void failSignalsWith(int error) { sendError_ = error; }

    ProcessIdentityRead readTarget(std::int32_t pid) const override {
        std::lock_guard lock(mutex_);
        ++reads_;
        const auto found = entries_.find(pid);
        return found == entries_.end() ? ProcessIdentityRead::gone() : found->second.read;
    }

    ProcessHandle open(std::int32_t pid) override { return ProcessHandle::opened(pid, -1); }

    int send(ProcessTerminationSignal signal, const ProcessHandle& handle) override {
        std::lock_guard lock(mutex_);
        sent_.emplace_back(signal, handle.pid());
        if (sendError_ != 0) return sendError_;
        const auto found = entries_.find(handle.pid());
        if (found != entries_.end()) {
            const OnSignal reaction = signal == ProcessTerminationSignal::forced ? found->second.onKill : found->second.onTerm;
            if (reaction == OnSignal::exit) entries_.erase(found);
        }
        return 0;
    }

    std::vector<std::pair<ProcessTerminationSignal, std::int32_t>> sent() const {
        std::lock_guard lock(mutex_);
        return sent_;
    }

private:
    struct Entry {
        ProcessIdentityRead read;
        OnSignal onTerm = OnSignal::exit;
        OnSignal onKill = OnSignal::exit;
    };
    mutable std::mutex mutex_;
    std::map<std::int32_t, Entry> entries_;
    std::vector<std::pair<ProcessTerminationSignal, std::int32_t>> sent_;
    int sendError_ = 0;
    mutable int reads_ = 0;
};

// Fake probes: fixed cool readings and a scripted process list. The process probe
// can be held at a gate to stand for a slow sample.
struct ProbeScript {
    std::mutex mutex;
    std::condition_variable changed;
    double cpuMarker = 10;  // the cpu reading every sample of this sampler carries
    std::vector<ProcessMetric> processes;
    bool gateOpen = true;
    int calls = 0;

    void closeGate() {
        std::lock_guard lock(mutex);
        gateOpen = false;
    }
    void openGate() {
        {
            std::lock_guard lock(mutex);
            gateOpen = true;
        }
        changed.notify_all();
    }
    // Waits (real time) until the process probe has been called `count` times.
    bool waitForCalls(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return calls >= count; });
    }
    int callCount() {
        std::lock_guard lock(mutex);
        return calls;
    }
};

std::shared_ptr<SystemMetricSampler> makeScriptedSampler(std::shared_ptr<ProbeScript> script);

// A monitor over scripted probes whose samples carry virtual timestamps.
LiveSystemMonitor makeScriptedMonitor(std::shared_ptr<ProbeScript> script, Seconds interval);

// A store over a fake kernel, a scripted monitor and fixed incident ids, in the
// Chinese interface (every text reads as its key).
class StoreTest : public quelvara::testing::DerivedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    ProcessTerminationController makeController(std::vector<Seconds> intervals =
                                                    ProcessTerminationController::defaultExitVerificationIntervals());
    void makeStore(MonitoringInterval interval = MonitoringInterval::twoSeconds);

    // Observed properties notified since the last call, in order.
    std::vector<std::string> takeNotifications();
    bool notified(std::string_view property) const;

    // Runs the tick and puts the sample's processes into the fake kernel.
    void tick(const SystemMetricSample& sample);

    ManualExecutor executor;
    std::shared_ptr<FakeProcessTable> kernel = std::make_shared<FakeProcessTable>();
    std::shared_ptr<ProbeScript> script = std::make_shared<ProbeScript>();
    std::vector<std::shared_ptr<ProbeScript>> factoryScripts;  // one per monitor the factory built
    std::unique_ptr<DashboardStore> store;
    std::vector<std::string> notifications;
};

}  // namespace quelvara::storetest
