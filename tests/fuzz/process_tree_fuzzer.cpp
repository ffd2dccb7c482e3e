// Arbitrary process lists (cycles, self-parents, duplicate pids, odd names and
// figures) through grouping, classification and the task tree: no crash, every
// pid of a load at most once in its tree, all of them when the pids are distinct.
// Processes in units, with applications, leading terminal sessions or named as
// the session's own. The grouping written over the previous input's loads with
// kept buffers, the fresh grouping and the grouping read rule by rule all agree.
// Tasks remade in the storage (and buffers) of the previous input's equal freshly made ones.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "diagnosis/ApplicationLoad.h"
#include "support/ReferenceLoads.h"
#include "diagnosis/DashboardTask.h"
#include "diagnosis/TaskClassification.h"

using namespace quelvara;

namespace {

using quelvara::testing::referenceLoads;

const char* const kNames[] = {"zsh", "Zsh", "node", "w2", "w10", "vitest", "caf\xC3\xA9", "cafe\xCC\x81", "\xFF\xFE", "",
                              "renderer", "codex", "WindowServer", "a b"};
const char* const kUnits[] = {"", "/app.slice/app-gnome-a-1.scope", "/app.slice/app-gnome-a-2.scope",
                              "/app.slice/vte-spawn-1.scope", "/session.slice/shell.service"};
const char* const kApps[] = {"", "a", "org.example.Codex", "b"};
const char* const kSessionNames[] = {"gnome-shell", "systemd", "dbus-daemon"};

// Equal, with NaN figures counting as equal to each other.
bool same(std::vector<ApplicationLoad> a, std::vector<ApplicationLoad> b) {
    for (auto* loads : {&a, &b}) {
        for (auto& load : *loads) {
            if (std::isnan(load.target.cpuPercent)) load.target.cpuPercent = -1;
            for (auto& p : load.processes) {
                if (std::isnan(p.cpuPercent)) p.cpuPercent = -1;
            }
        }
    }
    return a == b;
}

// Equal, with NaN figures counting as equal to each other.
bool sameTask(DashboardTask a, DashboardTask b) {
    for (auto* task : {&a, &b}) {
        if (std::isnan(task->cpu)) task->cpu = -1;
        if (std::isnan(task->targetProcess.cpu)) task->targetProcess.cpu = -1;
    }
    return a == b;
}

void countPIDs(const DashboardProcessNode& node, std::multiset<std::int32_t>& seen) {
    seen.insert(node.pid);
    for (const auto& child : node.children) countPIDs(child, seen);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<ProcessMetric> processes;
    for (std::size_t at = 0; at + 7 <= size && processes.size() < 64; at += 7) {
        ProcessMetric p;
        p.identity.pid = data[at] % 24;
        p.parentPID = data[at + 1] % 26;
        p.name = (data[at + 2] & 0x80) ? kSessionNames[data[at + 2] % std::size(kSessionNames)]
                                       : kNames[data[at + 2] % std::size(kNames)];
        p.command.command = kNames[data[at + 3] % std::size(kNames)];
        if (data[at + 3] & 0x80) p.command.project = "proj";
        const std::uint8_t place = data[at + 4];
        p.unit = kUnits[place % std::size(kUnits)];
        if (const char* app = kApps[(place >> 3) % std::size(kApps)]; *app) {
            p.application = ProcessApplication{app, (place & 0x20) ? "名称" : app};
        }
        // A session leader on a terminal, a member of another's session, or neither.
        p.sessionID = (place & 0x40) ? p.identity.pid : data[at + 6] % 24;
        p.hasControllingTerminal = (place & 0x80) != 0;
        const std::uint8_t figure = data[at + 5];
        p.cpuPercent = figure == 0xFF ? std::nan("") : figure * 1.5;
        p.diskBytesPerSecond = (figure & 0x0F) * 1.0e6;
        p.identity.startTime = dateFromSecondsSince1970(1.7e9 + figure / 7.0);
        p.identity.executablePath = (figure & 1) ? "/usr/sbin/x" : "/usr/bin/x";
        processes.push_back(std::move(p));
    }
    const auto loads = ApplicationLoad::loads(processes);
    static std::vector<ApplicationLoad> recycled;  // the previous input's loads
    static ApplicationLoad::Scratch scratch;       // and buffers
    ApplicationLoad::loads(processes, scratch, recycled);
    if (!same(recycled, loads) || !same(referenceLoads(processes), loads)) std::abort();
    // Tasks remade in the storage (and with the memos) of the previous input's.
    static std::vector<DashboardTask> reusedTasks;
    static std::vector<DashboardTaskMemo> memos;
    if (reusedTasks.size() < loads.size()) {
        reusedTasks.resize(loads.size());
        memos.resize(loads.size());
    }
    for (std::size_t i = 0; i < loads.size(); ++i) {
        const ApplicationLoad& load = loads[i];
        const DashboardTask task(load, TaskClassification(load));
        static TaskClassificationScratch classificationScratch;
        static DashboardProcessTreeScratch treeScratch;
        reusedTasks[i].assign(load, memos[i].classification(load, nullptr, &classificationScratch), &memos[i],
                              &treeScratch);
        if (!sameTask(reusedTasks[i], task)) std::abort();
        std::multiset<std::int32_t> seen;
        for (const auto& root : task.processTree) countPIDs(root, seen);
        std::set<std::int32_t> distinct;
        for (const auto& p : load.processes) distinct.insert(p.identity.pid);
        for (const auto pid : distinct) {
            if (seen.count(pid) != 1) std::abort();
        }
        if (seen.size() != distinct.size()) std::abort();
        (void)task.targetAncestorPIDs();
        for (const auto& root : task.processTree) {
            (void)root.roleLabel();
            (void)root.matches("a");
        }
    }
    return 0;
}
