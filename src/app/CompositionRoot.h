#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "diagnosis/DashboardStore.h"
#include "diagnosis/ProcessTerminationController.h"
#include "sampling/SystemMetricSampler.h"

namespace quelvara {

// The one place where the real Linux readers, the sampler, the identity reader and
// the signal sender are wired to the core. Nothing else builds them; tests that want
// this machine ask for it here.

// Where the readers look; a test may point one at a fixture tree.
struct SystemRoots {
    std::filesystem::path hardwareMonitors = "/sys/class/hwmon";
};

// A sampler over this machine's probes, each fresh, the battery read at most every 10 s.
std::shared_ptr<SystemMetricSampler> makeSystemSampler(const SystemRoots& roots = {});
// A monitor over a new system sampler for each interval asked for.
DashboardStore::MonitorFactory makeSystemMonitorFactory(SystemRoots roots = {});
// The /proc identity reader, the pidfd sender, getuid(), getpid(), and the program's own
// login session for the rule under root.
ProcessTerminationController makeSystemTerminationController();

// The open-file limit at start: whether the soft limit is the hard one now, and the soft
// limit the program was started with (absent when it could not be read), which the
// programs it starts get back.
struct OpenFileLimitRaise {
    bool atHardLimit = false;
    std::optional<rlim_t> startedWith;
};
// Raises the soft limit of open files to the hard one, as a program that keeps many
// files open does (the process reader keeps one per listed process, within what the
// limit leaves).
OpenFileLimitRaise raiseOpenFileLimit();

// What the store is built from on this machine.
struct SystemComposition {
    ProcessTerminationController terminationController;
    DashboardStore::MonitorFactory monitorFactory;
};
SystemComposition makeSystemComposition(const SystemRoots& roots = {});

}  // namespace quelvara
