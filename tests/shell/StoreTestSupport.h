#pragma once

#include <memory>
#include <string>

#include "diagnosis/DashboardStore.h"
#include "sampling/ProcessIdentityReading.h"
#include "sampling/SignalSending.h"
#include "support/IdleMonitor.h"
#include "support/ManualExecutor.h"

namespace quelvara::testing {

// A kernel in which no process can be found or signalled: the store is only fed samples.
class NoProcesses final : public ProcessIdentityReading, public SignalSending {
public:
    ProcessIdentityRead readTarget(std::int32_t) const override { return ProcessIdentityRead::gone(); }
    ProcessHandle open(std::int32_t) override { return {}; }
    int send(ProcessTerminationSignal, const ProcessHandle&) override { return 1; }
};

inline ProcessMetric busyProcess(std::int32_t pid, const std::string& name, double cpu) {
    ProcessMetric metric;
    metric.identity = {pid, dateFromSecondsSince1970(1'700'000'000.0 + pid), "/home/user/bin/" + name};
    metric.parentPID = 1;
    metric.processGroupID = pid;
    metric.userID = 1000;
    metric.name = name;
    metric.command = RedactedCommandSummary(name, std::nullopt);
    metric.cpuPercent = cpu;
    metric.duration = 60;
    return metric;
}

// A sample with two busy sources.
inline SystemMetricSample busySample() {
    SystemMetricSample sample;
    sample.timestamp = dateFromSecondsSince1970(1'700'000'100.0);
    sample.cpuUsage = SensorReading<double>::available(70, "cpu");
    sample.processMetrics = {busyProcess(300, "cc1plus", 95), busyProcess(400, "node", 40)};
    return sample;
}

// A real store that is never started; tests hand it samples with handle().
struct SampleFedStore {
    ManualExecutor executor;
    std::shared_ptr<NoProcesses> kernel = std::make_shared<NoProcesses>();
    DashboardStore store{executor, std::nullopt, MonitoringInterval::fiveSeconds,
                         ProcessTerminationController(kernel, kernel, 1000, 4242), &makeIdleMonitor};
    ~SampleFedStore() { store.shutdown(); }
};

}  // namespace quelvara::testing
