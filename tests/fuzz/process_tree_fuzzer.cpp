// Arbitrary process lists (cycles, self-parents, duplicate pids, odd names and
// figures) through grouping, classification and the task tree: no crash, every
// pid of a load at most once in its tree, all of them when the pids are distinct.
// The grouping written over the previous input's loads, the fresh grouping and
// the grouping composed from its separate steps all agree.
// Tasks remade in the storage of the previous input's equal freshly made ones.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "diagnosis/ApplicationLoad.h"
#include "support/ComposedLoads.h"
#include "diagnosis/DashboardTask.h"
#include "diagnosis/TaskClassification.h"

using namespace quelvara;

namespace {

using quelvara::testing::composedLoads;

const char* const kNames[] = {"zsh", "Zsh", "node", "w2", "w10", "vitest", "caf\xC3\xA9", "cafe\xCC\x81", "\xFF\xFE", "",
                              "renderer", "codex", "WindowServer", "a b"};
const char* const kApps[] = {"/Applications/A.app", "/Applications/A.app/Contents/B Helper.app", "/x/Codex.app", ""};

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
    for (std::size_t at = 0; at + 6 <= size && processes.size() < 64; at += 6) {
        ProcessMetric p;
        p.identity.pid = data[at] % 24;
        p.parentPID = data[at + 1] % 26;
        p.name = kNames[data[at + 2] % std::size(kNames)];
        p.command.command = kNames[data[at + 3] % std::size(kNames)];
        if (data[at + 3] & 0x80) p.command.project = "proj";
        const char* app = kApps[data[at + 4] % std::size(kApps)];
        if (*app) p.applicationPath = app;
        const std::uint8_t figure = data[at + 5];
        p.cpuPercent = figure == 0xFF ? std::nan("") : figure * 1.5;
        p.diskBytesPerSecond = (figure & 0x0F) * 1.0e6;
        p.identity.startTime = dateFromSecondsSince1970(1.7e9 + figure / 7.0);
        p.identity.executablePath = (figure & 1) ? "/usr/sbin/x" : "/usr/bin/x";
        processes.push_back(std::move(p));
    }
    const auto loads = ApplicationLoad::loads(processes);
    static std::vector<ApplicationLoad> recycled;  // the previous input's loads
    ApplicationLoad::loads(processes, recycled);
    if (!same(recycled, loads) || !same(composedLoads(processes), loads)) std::abort();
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
        reusedTasks[i].assign(load, memos[i].classification(load, nullptr), &memos[i]);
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
