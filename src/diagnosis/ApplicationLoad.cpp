#include "diagnosis/ApplicationLoad.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "diagnosis/TextOrder.h"

namespace quelvara {

double loadScore(const std::vector<ProcessMetric>& processes) {
    double cpu = 0;
    double disk = 0;
    for (const auto& process : processes) {
        cpu += process.cpuPercent;
        disk += process.diskBytesPerSecond;
    }
    return cpu + std::min(disk / 1'000'000.0, 50.0);
}

double ApplicationLoad::loadScore() const { return quelvara::loadScore(processes); }

double ApplicationLoad::duration() const {
    if (processes.empty()) {
        return target.duration;
    }
    double longest = processes.front().duration;
    for (const auto& process : processes) {
        longest = std::max(longest, process.duration);
    }
    return longest;
}

ApplicationLoad::ProcessMap ApplicationLoad::processMap(const std::vector<ProcessMetric>& processes) {
    ProcessMap map;
    map.reserve(processes.size());
    for (const auto& process : processes) {
        map.emplace(process.identity.pid, &process);  // keeps the first occurrence
    }
    return map;
}

namespace {

// The pids met on one walk up the parents. Chains are short, so the first few
// are searched in place; only a long chain pays for a hash set.
class VisitedPIDs {
public:
    bool insert(std::int32_t pid) {
        if (spilled_.empty()) {
            const auto end = inPlace_.begin() + static_cast<std::ptrdiff_t>(count_);
            if (std::find(inPlace_.begin(), end, pid) != end) {
                return false;
            }
            if (count_ < inPlace_.size()) {
                inPlace_[count_++] = pid;
                return true;
            }
            spilled_.insert(inPlace_.begin(), inPlace_.end());
        }
        return spilled_.insert(pid).second;
    }

private:
    std::array<std::int32_t, 16> inPlace_{};
    std::size_t count_ = 0;
    std::unordered_set<std::int32_t> spilled_;
};

const ProcessMetric* parentOf(const ProcessMetric& process, const ApplicationLoad::ProcessMap& byPID) {
    const auto found = byPID.find(process.parentPID);
    return found == byPID.end() ? nullptr : found->second;
}

}  // namespace

std::optional<std::string> ApplicationLoad::outermostApplicationPath(const ProcessMetric& process,
                                                                     const ProcessMap& byPID) {
    const std::optional<std::string>* result = &process.applicationPath;
    VisitedPIDs visited;
    const ProcessMetric* current = &process;
    while (current != nullptr) {
        if (!visited.insert(current->identity.pid)) {
            break;
        }
        if (current->applicationPath) {
            result = &current->applicationPath;
        }
        current = parentOf(*current, byPID);
    }
    return *result;
}

std::int32_t ApplicationLoad::lineageRootPID(const ProcessMetric& process, const ProcessMap& byPID) {
    VisitedPIDs visited;
    visited.insert(process.identity.pid);
    const ProcessMetric* current = &process;
    for (;;) {
        const ProcessMetric* parent = parentOf(*current, byPID);
        if (parent == nullptr || !visited.insert(parent->identity.pid)) {
            return current->identity.pid;
        }
        current = parent;
    }
}

std::vector<ApplicationLoad::Group> ApplicationLoad::groupByOwner(const std::vector<ProcessMetric>& processes,
                                                                  const ProcessMap& byPID) {
    std::vector<Group> groups;
    std::unordered_map<std::string, std::size_t> indexByKey;
    indexByKey.reserve(processes.size());
    // Groups first, members after: each member list is then sized once, not
    // copied along as it grows.
    std::vector<std::size_t> groupOf;
    groupOf.reserve(processes.size());
    std::vector<std::size_t> sizes;
    for (const auto& process : processes) {
        const auto path = outermostApplicationPath(process, byPID);
        std::string key = path ? "app:" + *path : "lineage:" + std::to_string(lineageRootPID(process, byPID));
        const auto [slot, inserted] = indexByKey.emplace(key, groups.size());
        if (inserted) {
            groups.push_back(Group{std::move(key), {}});
            sizes.push_back(0);
        }
        groupOf.push_back(slot->second);
        ++sizes[slot->second];
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        groups[i].members.reserve(sizes[i]);
    }
    for (std::size_t i = 0; i < processes.size(); ++i) {
        groups[groupOf[i]].members.push_back(processes[i]);
    }
    return groups;
}

ProcessMetric ApplicationLoad::chooseTarget(const std::vector<ProcessMetric>& members) {
    if (members.empty()) {
        return {};
    }
    std::unordered_set<std::int32_t> parents;
    for (const auto& member : members) {
        parents.insert(member.parentPID);
    }
    std::vector<const ProcessMetric*> candidates;
    for (const auto& member : members) {
        if (!parents.contains(member.identity.pid)) {
            candidates.push_back(&member);
        }
    }
    if (candidates.empty()) {
        for (const auto& member : members) {
            candidates.push_back(&member);
        }
    }
    const ProcessMetric* best = candidates.front();
    for (const ProcessMetric* candidate : candidates) {
        const bool busier = candidate->cpuPercent > best->cpuPercent ||
                            (candidate->cpuPercent == best->cpuPercent &&
                             candidate->diskBytesPerSecond > best->diskBytesPerSecond);
        if (busier) {
            best = candidate;
        }
    }
    return *best;
}

namespace {

std::string withoutEvery(std::string text, std::string_view part) {
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
        text.erase(at, part.size());
    }
    return text;
}

// Last component of the path, without its extension.
std::string bundleName(const std::string& path) {
    std::string_view view(path);
    while (view.size() > 1 && view.back() == '/') {
        view.remove_suffix(1);
    }
    const auto slash = view.rfind('/');
    std::string_view last = slash == std::string_view::npos ? view : view.substr(slash + 1);
    const auto dot = last.rfind('.');
    if (dot != std::string_view::npos && dot > 0) {
        last = last.substr(0, dot);
    }
    return std::string(last);
}

}  // namespace

std::string ApplicationLoad::applicationName(const std::vector<ProcessMetric>& processes,
                                             const std::optional<std::string>& applicationPath,
                                             const ProcessMetric& target) {
    for (const auto& process : processes) {
        if (lowercased(process.name).find("codex") != std::string::npos ||
            lowercased(process.command.command).find("codex") != std::string::npos) {
            return "Codex";
        }
    }
    if (applicationPath) {
        return withoutEvery(bundleName(*applicationPath), " Helper");
    }
    return target.name;
}

std::string ApplicationLoad::stableID(std::string_view key) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char byte : key) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(hash));
    return text;
}

void ApplicationLoad::sortByLoad(std::vector<ApplicationLoad>& loads) {
    // Score once per load: the comparator then stays consistent and cheap.
    std::vector<std::pair<double, std::size_t>> keyed;
    keyed.reserve(loads.size());
    for (std::size_t i = 0; i < loads.size(); ++i) {
        const double score = loads[i].loadScore();
        // A NaN score would break the ordering; it sorts last.
        keyed.emplace_back(std::isnan(score) ? -std::numeric_limits<double>::infinity() : score, i);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) {
            return a.first > b.first;
        }
        return normalizedCompare(loads[a.second].application, loads[b.second].application) < 0;
    });
    std::vector<ApplicationLoad> sorted;
    sorted.reserve(loads.size());
    for (const auto& [score, index] : keyed) {
        sorted.push_back(std::move(loads[index]));
    }
    loads = std::move(sorted);
}

std::vector<ApplicationLoad> ApplicationLoad::loads(const std::vector<ProcessMetric>& processes) {
    const ProcessMap byPID = processMap(processes);
    std::vector<ApplicationLoad> result;
    auto groups = groupByOwner(processes, byPID);
    result.reserve(groups.size());
    for (auto& group : groups) {
        ApplicationLoad load;
        load.target = chooseTarget(group.members);
        load.applicationPath = outermostApplicationPath(load.target, byPID);
        load.application = applicationName(group.members, load.applicationPath, load.target);
        load.id = "task-" + stableID(group.key);
        load.processes = std::move(group.members);
        result.push_back(std::move(load));
    }
    sortByLoad(result);
    return result;
}

}  // namespace quelvara
