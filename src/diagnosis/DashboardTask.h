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

// What a source's task was made of, kept beside the task from tick to tick so
// that only the texts whose inputs changed are made again. A memo belongs to
// one interface language: a new language starts with fresh memos.
class DashboardTaskMemo {
public:
    struct Texts {
        std::string memory;
        std::string disk;
        std::string duration;
        std::string targetDuration;
    };

    // The classification `TaskClassification(load, controller)` gives; `scratch`, when
    // given, holds the buffers of a classification made again.
    const TaskClassification& classification(const ApplicationLoad& load, const ProcessTerminationController* controller,
                                              TaskClassificationScratch* scratch = nullptr);
    const Texts& texts(std::uint64_t residentBytes, double diskBytesPerSecond, double duration, double targetDuration);

private:
    bool sameClassificationInputs(const ApplicationLoad& load, const ProcessTerminationController* controller) const;
    void keepClassificationInputs(const ApplicationLoad& load, const ProcessTerminationController* controller);

    // Everything but the supporting facts is made of these: each member's name
    // and command as length-prefixed bytes, in one buffer, and the target's fields.
    std::string members_;
    std::string application_;
    std::string targetCommand_;
    std::optional<std::string> targetProject_;
    std::string targetPath_;
    std::string targetName_;
    std::optional<LoginSession> targetSession_;
    const ProcessTerminationController* controller_ = nullptr;
    // The supporting facts show these (the texts as made for the task).
    std::int64_t roundedCPU_ = 0;
    std::string factsDuration_;
    std::string factsDisk_;
    TaskClassification classification_;
    bool classified_ = false;

    std::uint64_t residentBytes_ = 0;
    double diskBytesPerSecond_ = 0;
    std::int64_t durationUnits_ = 0;
    std::int64_t targetDurationUnits_ = 0;
    Texts texts_;
    bool textsMade_ = false;
};

// The tree of one process list as indices: the buffers a tree build needs,
// kept by the store that ticks from one build to the next.
class DashboardProcessTreeScratch {
public:
    void build(const std::vector<ProcessMetric>& processes);
    const std::vector<std::uint32_t>& roots() const { return roots_; }
    // Every process in tree order, for the ones no root reaches.
    const std::vector<std::uint32_t>& all();
    bool allVisited() const { return visitedPIDs_ == distinctPIDs_; }
    // A pid is built once: false when another process with its pid already was.
    bool visit(std::uint32_t index);
    // The processes whose parent is `pid`, in tree order.
    std::pair<const std::uint32_t*, const std::uint32_t*> childrenOf(std::int32_t pid) const;

private:
    bool precedes(std::uint32_t a, std::uint32_t b) const;
    bool hasPID(std::int32_t pid) const;
    std::size_t firstSlot(std::int32_t pid) const;

    const std::vector<ProcessMetric>* processes_ = nullptr;
    std::vector<std::pair<std::int32_t, std::uint32_t>> byPID_;
    std::vector<char> visited_;  // per slot of byPID_, set on a pid's first slot
    std::size_t distinctPIDs_ = 0;
    std::size_t visitedPIDs_ = 0;
    std::vector<std::uint32_t> roots_;
    std::vector<std::uint32_t> children_;
    std::vector<std::uint32_t> all_;
};

struct DashboardProcessNode {
    std::string id;
    std::string name;
    std::int32_t pid = 0;
    std::int32_t parentPID = 0;
    Date startTime{};
    double cpu = 0;
    std::uint64_t residentBytes = 0;
    double diskBytesPerSecond = 0;
    double durationSeconds = 0;
    ResourceImpact energyImpact = ResourceImpact::low;
    std::string command;
    std::optional<std::string> project;
    bool isTarget = false;
    std::vector<DashboardProcessNode> children;

    // The row's texts, made when a page asks for them.
    std::string memory() const;
    std::string disk() const;
    std::string duration() const;

    // Roots of the processes' tree, every level in tree order; processes no root
    // reaches (parent cycles) become further roots. Each pid appears once.
    static std::vector<DashboardProcessNode> buildTree(const std::vector<ProcessMetric>& processes,
                                                       std::int32_t targetPID);
    // Makes `roots` the tree `buildTree` gives, reusing the nodes and strings it
    // already holds; true when that changed anything.
    static bool assignTree(std::vector<DashboardProcessNode>& roots, const std::vector<ProcessMetric>& processes,
                           std::int32_t targetPID);
    static bool assignTree(std::vector<DashboardProcessNode>& roots, const std::vector<ProcessMetric>& processes,
                           std::int32_t targetPID, DashboardProcessTreeScratch& scratch);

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

    // Field by field; figures that are no number equal each other, as their
    // texts do.
    bool operator==(const DashboardProcessNode& other) const;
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
    DashboardTask(const ApplicationLoad& load, const TaskClassification& classification);
    // Makes this the task the constructor gives for the same arguments, reusing
    // its storage; true when that changed anything. `memo`, when given, holds
    // this task's texts of the last tick; `tree`, the buffers for its tree.
    bool assign(const ApplicationLoad& load, const TaskClassification& classification,
                DashboardTaskMemo* memo = nullptr, DashboardProcessTreeScratch* tree = nullptr);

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
