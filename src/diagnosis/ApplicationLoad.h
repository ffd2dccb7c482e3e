#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sampling/SampleModel.h"

namespace quelvara {

// One load source of one sample: the processes under one outermost application
// bundle, or one process lineage outside any bundle.
struct ApplicationLoad {
    std::string id;  // "task-" + FNV-1a of the grouping key, stable across samples and runs
    std::string application;
    std::optional<std::string> applicationPath;
    std::vector<ProcessMetric> processes;  // in input order
    ProcessMetric target;

    // Groups a sample's processes and sorts the loads by load score, highest first.
    static std::vector<ApplicationLoad> loads(const std::vector<ProcessMetric>& processes);
    // The same loads, written over the ones `into` already holds so that their
    // strings and member lists are reused (a load keeps its storage for the same
    // id from tick to tick). Every field of every load is set. `processes` must
    // not live inside `into`.
    static void loads(const std::vector<ProcessMetric>& processes, std::vector<ApplicationLoad>& into);

    // Longest running time among the members (the target's when there are none).
    double duration() const;
    // Σ cpuPercent + min(Σ diskBytesPerSecond / 1,000,000, 50).
    double loadScore() const;

    using ProcessMap = std::unordered_map<std::int32_t, const ProcessMetric*>;
    struct Group {
        std::string key;  // "app:<path>" or "lineage:<pid>"
        std::vector<ProcessMetric> members;
    };

    // First occurrence of each pid wins.
    static ProcessMap processMap(const std::vector<ProcessMetric>& processes);
    // The application path of the topmost process on the parent chain that has one.
    static std::optional<std::string> outermostApplicationPath(const ProcessMetric& process, const ProcessMap& byPID);
    static std::vector<Group> groupByOwner(const std::vector<ProcessMetric>& processes, const ProcessMap& byPID);
    static std::int32_t lineageRootPID(const ProcessMetric& process, const ProcessMap& byPID);
    // The busiest leaf (no child among the members); all members when there is no leaf.
    static ProcessMetric chooseTarget(const std::vector<ProcessMetric>& members);
    static std::string applicationName(const std::vector<ProcessMetric>& processes,
                                       const std::optional<std::string>& applicationPath, const ProcessMetric& target);
    // Lower-case hexadecimal 64-bit FNV-1a of the key's bytes, no leading zeros.
    static std::string stableID(std::string_view key);
    // Stable: score descending, then application by normalised code points.
    static void sortByLoad(std::vector<ApplicationLoad>& loads);

    bool operator==(const ApplicationLoad&) const = default;
};

// The load score of any set of processes; the grouping, ranking and tick share it.
double loadScore(const std::vector<ProcessMetric>& processes);

}  // namespace quelvara
