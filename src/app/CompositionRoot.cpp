/*
 * Builds the object graph for the running machine: a sampler that owns one probe per metric, a
 * factory that wraps samplers in live monitors, and a termination controller bound to this
 * process. makeSystemComposition bundles the last two for the store. Samplers come out of the
 * factory on demand, while the controller's identity read happens at once. Raising the open-file
 * limit stands apart and changes the whole process.
 */
#include "app/CompositionRoot.h"

#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <utility>

#include "platform/DrmGPUBusyReader.h"
#include "platform/HwmonReader.h"
#include "platform/POSIXSignalSender.h"
#include "platform/ProcDiskStatsReader.h"
#include "platform/ProcMeminfoReader.h"
#include "platform/ProcStatCPUTickReader.h"
#include "platform/SysfsNetworkCounterReader.h"
#include "platform/SysfsPowerSupplyReader.h"
#include "platform/SystemProcessIdentityReader.h"
#include "platform/SystemProcessMetricReader.h"
#include "platform/ThermalZoneReader.h"
#include "sampling/HwmonSensorProbe.h"
#include "sampling/BatteryProbe.h"
#include "sampling/CPUUsageProbe.h"
#include "sampling/DiskIOProbe.h"
#include "sampling/GPUUsageProbe.h"
#include "sampling/MemoryUsageProbe.h"
#include "sampling/NetworkIOProbe.h"
#include "sampling/ProcessMetricsProbe.h"
#include "sampling/ThermalStateProbe.h"

namespace quelvara {

// Only the hwmon reader takes its path from roots; the other readers are default-constructed, so
// pointing roots at a fixture tree redirects the hardware sensors alone.
std::shared_ptr<SystemMetricSampler> makeSystemSampler(const SystemRoots& roots) {
    return std::make_shared<SystemMetricSampler>(
        std::make_unique<ProcStatCPUUsageProbe>(std::make_shared<ProcStatCPUTickReader>()),
        std::make_unique<ThermalStateProbe>(std::make_unique<ThermalZoneReader>()),
        std::make_unique<HwmonSensorProbe>(std::make_shared<HwmonReader>(roots.hardwareMonitors)),
        std::make_unique<GPUUsageProbe>(std::make_shared<DrmGPUBusyReader>()),
        std::make_unique<DiskIOProbe>(std::make_shared<ProcDiskStatsReader>()),
        std::make_unique<MemoryUsageProbe>(std::make_shared<ProcMeminfoReader>()),
        std::make_unique<NetworkIOProbe>(std::make_shared<SysfsNetworkCounterReader>()),
        std::make_unique<ProcessMetricsProbe>(std::make_shared<SystemProcessMetricReader>()),
        std::make_unique<SysfsPowerSupplyBatteryProbe>(std::make_shared<SysfsPowerSupplyReader>()), Seconds(10));
}

DashboardStore::MonitorFactory makeSystemMonitorFactory(SystemRoots roots) {
    // The closure owns its copy of roots because it can be called long after this function has
    // returned. Monitors from separate calls share no probe state, so rates measured by one never
    // mix with another's.
    return [roots = std::move(roots)](Seconds interval) { return LiveSystemMonitor(makeSystemSampler(roots), interval); };
}

ProcessTerminationController makeSystemTerminationController() {
    auto reader = std::make_shared<SystemProcessIdentityReader>();
    const auto self = static_cast<std::int32_t>(getpid());
    // Read once: a process's session never changes once set, and an unreadable one means none.
    const ProcessIdentityRead own = reader->readTarget(self);
    // A failed read of our own entry leaves the session empty instead of stopping start-up. This
    // must come before the reader is moved into the controller below.
    RootLoginSession session{own.target ? own.target->loginSession : std::nullopt};
    return ProcessTerminationController(std::move(reader), std::make_shared<POSIXSignalSender>(),
                                        static_cast<std::uint32_t>(getuid()), self,
                                        ProcessTerminationController::defaultExitVerificationIntervals(), session);
}

OpenFileLimitRaise raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return {};
    // The starting soft limit is saved before rlim_cur is overwritten. With soft 1024 and hard
    // 4096, startedWith stays 1024 while the process runs at 4096.
    OpenFileLimitRaise raise{limit.rlim_cur == limit.rlim_max, limit.rlim_cur};
    if (raise.atHardLimit) return raise;
    limit.rlim_cur = limit.rlim_max;
    // If the call fails, atHardLimit stays false and startedWith still holds the limit in force.
    raise.atHardLimit = ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
    return raise;
}

SystemComposition makeSystemComposition(const SystemRoots& roots) {
    return {makeSystemTerminationController(), makeSystemMonitorFactory(roots)};
}

}  // namespace quelvara
