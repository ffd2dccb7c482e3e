/*
 * Works out application loads from a process list in plain steps. Each process is followed up
 * through its parents to an application or a topmost process, which gives the key of its group;
 * each group then gets a target, a name and an id, and the loads are sorted by score. Both upward
 * walks go through climb, so they stop at the same borders. Pointers into the input and the groups
 * serve only during the call, and the result holds copies.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "diagnosis/ApplicationLoad.h"
#include "diagnosis/ProcessTerminationController.h"
#include "diagnosis/TextOrder.h"

namespace quelvara::testing {

// The grouping read rule by rule, with plain maps and copies and none of the
// buffers `ApplicationLoad::loads` keeps: what it must give however it reuses
// earlier storage.
inline std::vector<ApplicationLoad> referenceLoads(const std::vector<ProcessMetric>& processes) {
    // When several entries share a pid, emplace keeps the first.
    std::map<std::int32_t, const ProcessMetric*> byPID;
    for (const auto& p : processes) byPID.emplace(p.identity.pid, &p);
    // The parent the walk goes on to, or none where it ends.
    const auto climb = [&](const ProcessMetric& child) -> const ProcessMetric* {
        const auto found = byPID.find(child.parentPID);
        if (found == byPID.end()) return nullptr;
        const ProcessMetric& parent = *found->second;
        if (child.leadsTerminalSession()) return nullptr;
        // Units separate two processes only when both are known; an empty unit on either side lets
        // the walk go on.
        if (!child.unit.empty() && !parent.unit.empty() && child.unit != parent.unit) return nullptr;
        if (ProcessTerminationController::isProtectedName(parent.name)) return nullptr;
        return &parent;
    };
    const auto applicationOf = [&](const ProcessMetric& p) -> const ProcessApplication* {
        const ProcessApplication* result = nullptr;
        std::set<std::int32_t> visited;
        for (const ProcessMetric* current = &p; current != nullptr; current = climb(*current)) {
            if (!visited.insert(current->identity.pid).second) break;
            // Later finds overwrite earlier ones, so the outermost application wins. A session
            // leader on the way discards even one already found: for pid 30 below a shell 20 that
            // leads a session the walk gives none, rootOf stops at 20, and the key is
            // "lineage:20".
            if (current->application) result = &*current->application;
            if (current->leadsTerminalSession()) return nullptr;
        }
        return result;
    };
    const auto rootOf = [&](const ProcessMetric& p) {
        std::set<std::int32_t> visited{p.identity.pid};
        const ProcessMetric* current = &p;
        for (;;) {
            const ProcessMetric* parent = climb(*current);
            // A ring of parents ends the walk at the last new pid: with 5 and 6 as each other's
            // parent, starting at 5 returns 6.
            if (parent == nullptr || !visited.insert(parent->identity.pid).second) return current->identity.pid;
            current = parent;
        }
    };

    std::vector<std::pair<std::string, std::vector<ProcessMetric>>> groups;
    std::map<std::string, std::size_t> groupOfKey;
    for (const auto& p : processes) {
        const ProcessApplication* application = applicationOf(p);
        const std::string key = application ? "app:" + application->id : "lineage:" + std::to_string(rootOf(p));
        // The map only finds a group's index. The groups themselves stay in the order of their
        // first members, which settles full ties in the stable sort below.
        const auto [at, added] = groupOfKey.emplace(key, groups.size());
        if (added) groups.push_back({key, {}});
        groups[at->second].second.push_back(p);
    }

    std::vector<ApplicationLoad> loads;
    for (auto& [key, members] : groups) {
        std::set<std::int32_t> parents;
        for (const auto& m : members) parents.insert(m.parentPID);
        std::vector<const ProcessMetric*> candidates;
        for (const auto& m : members) {
            if (!parents.contains(m.identity.pid)) candidates.push_back(&m);
        }
        // In a ring each member is another's parent, so all become candidates and front() below
        // has an element.
        if (candidates.empty()) {
            for (const auto& m : members) candidates.push_back(&m);
        }
        const ProcessMetric* target = candidates.front();
        for (const ProcessMetric* c : candidates) {
            if (c->cpuPercent > target->cpuPercent ||
                (c->cpuPercent == target->cpuPercent && c->diskBytesPerSecond > target->diskBytesPerSecond)) {
                target = c;
            }
        }
        ApplicationLoad load;
        load.target = *target;
        const ProcessApplication* application = applicationOf(*target);
        if (application) load.applicationID = application->id;
        const bool codex = std::any_of(members.begin(), members.end(), [](const ProcessMetric& m) {
            return lowercased(m.name).find("codex") != std::string::npos ||
                   lowercased(m.command.command).find("codex") != std::string::npos;
        });
        load.application = codex ? "Codex" : application ? application->name : target->name;
        load.id = "task-" + ApplicationLoad::stableID(key);
        // The members are moved out last because the name above is still read from them.
        load.processes = std::move(members);
        loads.push_back(std::move(load));
    }
    // NaN compares false with everything, which breaks the ordering std::stable_sort requires; as
    // minus infinity such a load sorts to the end.
    const auto score = [](const ApplicationLoad& load) {
        const double s = load.loadScore();
        return std::isnan(s) ? -std::numeric_limits<double>::infinity() : s;
    };
    std::stable_sort(loads.begin(), loads.end(), [&](const ApplicationLoad& a, const ApplicationLoad& b) {
        if (score(a) != score(b)) return score(a) > score(b);
        return normalizedCompare(a.application, b.application) < 0;
    });
    return loads;
}

}  // namespace quelvara::testing
