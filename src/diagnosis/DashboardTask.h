#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>
#include <string>
#include <vector>

#include "diagnosis/ApplicationLoad.h"
#include "diagnosis/TaskClassification.h"
#include "sampling/SignalSending.h"

namespace quelvara {

enum class ResourceImpact { high, medium, low };

// high at ≥ 80 % CPU or ≥ 20,000,000 B/s, medium at ≥ 20 % or ≥ 2,000,000 B/s, else low.
ResourceImpact resourceImpact(double cpuPercent, double diskBytesPerSecond);

// Start time as the shortest text that reads back to the same double, always
// with a decimal point and never an exponent ("1700000000.0", "1700000000.25").
std::string startTimeText(double secondsSince1970);
// "<pid>-<start time text>": keys process rows and the store's end-process targets.
std::string processNodeID(std::int32_t pid, Date startTime);
inline std::string processNodeID(const ProcessIdentity& identity) {
    return processNodeID(identity.pid, identity.startTime);
}

struct DashboardProcessSummary {
    std::string name;
    std::int32_t pid = 0;
    double cpu = 0;
    std::string duration;
    bool operator==(const DashboardProcessSummary&) const = default;
};

// The finished texts of process rows, kept per process identity and made again
// only when the value a text shows changed, or the interface language did. The
// store keeps one across ticks; the texts are the ones the formatters give.
class ProcessTextCache {
public:
    struct Texts {
        std::string id;  // processNodeID
        std::string memory;
        std::string disk;
        std::string duration;
    };

    // Once per tick, before the texts: a new language drops every kept text.
    void beginTick();
    const Texts& texts(const ProcessMetric& process);
    // Drops the processes not asked for since `beginTick`.
    void endTick();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        ProcessIdentity identity;
        std::uint64_t residentBytes = 0;
        double diskBytesPerSecond = 0;
        std::int64_t durationUnits = 0;
        Texts texts;
        std::uint64_t usedAtTick = 0;
    };
    std::unordered_map<std::int32_t, Entry> entries_;
    std::string language_;
    std::uint64_t tick_ = 0;
};

struct DashboardProcessNode {
    std::string id;
    std::string name;
    std::int32_t pid = 0;
    std::int32_t parentPID = 0;
    double cpu = 0;
    std::string memory;
    std::string disk;
    ResourceImpact energyImpact = ResourceImpact::low;
    std::string duration;
    std::string command;
    std::optional<std::string> project;
    bool isTarget = false;
    std::vector<DashboardProcessNode> children;

    // Roots of the processes' tree, every level in tree order; processes no root
    // reaches (parent cycles) become further roots. Each pid appears once.
    // `texts`, when given, supplies the rows' finished texts.
    static std::vector<DashboardProcessNode> buildTree(const std::vector<ProcessMetric>& processes,
                                                       std::int32_t targetPID, ProcessTextCache* texts = nullptr);
    // One row, without children.
    static DashboardProcessNode make(const ProcessMetric& process, std::int32_t targetPID,
                                     ProcessTextCache* texts = nullptr);

    // Depth-first, pre-order.
    const DashboardProcessNode* node(std::int32_t pid) const;
    const DashboardProcessNode* node(const std::string& id) const;
    // Pids from this node down to the target, the target excluded; empty at the
    // target, none when the target is not below.
    std::optional<std::vector<std::int32_t>> pathToTarget() const;
    // Localised role word of the row.
    std::string roleLabel() const;
    // Case-insensitive substring match of name, grouped pid, command or project,
    // here or anywhere below. The query is already trimmed and not empty.
    bool matches(const std::string& query) const;

    bool operator==(const DashboardProcessNode&) const = default;
};

// Tree order: natural, case-insensitive compare of the names, then their
// exact bytes, then the pid. A strict weak ordering.
bool precedesInTreeOrder(const std::string& nameA, std::int32_t pidA, const std::string& nameB, std::int32_t pidB);

struct DashboardTask {
    std::string id;
    std::string application;
    TaskKind kind = TaskKind::unknown;
    std::string detail;
    DashboardProcessSummary targetProcess;
    int relatedProcessCount = 0;
    std::vector<DashboardProcessNode> processTree;
    double cpu = 0;
    std::string memory;
    std::string disk;
    ResourceImpact energy = ResourceImpact::low;
    std::string duration;
    std::string symbolName;
    TaskDiagnosis diagnosis;
    bool canTerminate = false;
    std::string terminationImpact;
    bool isEnded = false;

    DashboardTask() = default;
    DashboardTask(const ApplicationLoad& load, const TaskClassification& classification,
                  ProcessTextCache* texts = nullptr);

    // The node of this root's subtree with the target's pid, or none.
    const DashboardProcessNode* targetNode(const DashboardProcessNode& root) const;
    // The first root that holds the target gives it.
    const DashboardProcessNode* targetNode() const;
    // Pids above the target on its branch, never the target's own.
    std::set<std::int32_t> targetAncestorPIDs() const;
    // Depth-first over the roots in order.
    const DashboardProcessNode* node(const std::string& id) const;

    bool operator==(const DashboardTask&) const = default;
};

struct DashboardPendingTermination {
    DashboardTask task;
    DashboardProcessNode process;
    ProcessTerminationSignal mode = ProcessTerminationSignal::graceful;

    std::string confirmationTitle() const;
    std::string confirmationMessage() const;
    bool operator==(const DashboardPendingTermination&) const = default;
};

}  // namespace quelvara
