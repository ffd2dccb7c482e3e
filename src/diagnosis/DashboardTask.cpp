/*
 * Turns an application load, a group of sampled processes, into the task that is shown: summed
 * figures, an impact level, texts and a tree of process nodes. `DashboardTask::assign` writes over
 * an existing task and reports whether anything changed, so unchanged strings and nodes keep their
 * storage. For the tree, `DashboardProcessTreeScratch` first sorts the processes into roots and
 * children, then `TreeAssignment` walks these indices and fills the nodes; `build` must therefore
 * run before any other call on the scratch. `DashboardTaskMemo` carries the classification and the
 * formatted texts from one call to the next and makes again only what its inputs changed. Lookups
 * by pid or id then search the finished tree.
 */
#include "diagnosis/DashboardTask.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "diagnosis/TextOrder.h"
#include "services/LocaleService.h"
#include "services/Localization.h"
#include "services/NumberText.h"
#include "services/UnitFormatters.h"

namespace quelvara {

// Either figure alone is enough to reach a level, and the bounds are inclusive: 5 % CPU with
// 2,000,000 bytes per second is medium, 80 % CPU with no disk traffic is high. A NaN fails every
// comparison and so counts as low.
ResourceImpact resourceImpact(double cpuPercent, double diskBytesPerSecond) {
    if (cpuPercent >= 80.0 || diskBytesPerSecond >= 20'000'000.0) {
        return ResourceImpact::high;
    }
    if (cpuPercent >= 20.0 || diskBytesPerSecond >= 2'000'000.0) {
        return ResourceImpact::medium;
    }
    return ResourceImpact::low;
}

// Whole seconds get a ".0", so 1700000000 becomes "1700000000.0" while 1700000000.25 stays as it
// is. Node ids contain this text, so a change of format changes every id.
std::string startTimeText(double secondsSince1970) {
    // Fixed notation without a precision is the shortest text that reads back
    // to the same double; it never has an exponent.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, secondsSince1970, std::chars_format::fixed);
    if (error != std::errc()) {
        return "0.0";
    }
    std::string text(buffer, end);
    // Infinity and NaN come out of `to_chars` as words without a point; the finite test keeps ".0"
    // from being added to them.
    if (std::isfinite(secondsSince1970) && text.find('.') == std::string::npos) {
        text += ".0";
    }
    return text;
}

// The start time keeps ids apart when the system gives a pid to a new process: pid 42 started at
// 1700000000.5 is "42-1700000000.5", and a later process 42 gets another id.
std::string processNodeID(std::int32_t pid, Date startTime) {
    return std::to_string(pid) + "-" + startTimeText(secondsSince1970(startTime));
}

// A strict order for sorting siblings: natural name order first, and the pid only between
// processes of exactly the same name.
bool precedesInTreeOrder(const std::string& nameA, std::int32_t pidA, const std::string& nameB, std::int32_t pidB) {
    if (nameA != nameB) {
        if (const int order = naturalCompare(nameA, nameB); order != 0) {
            return order < 0;
        }
        // Names the collation deems equal still differ: their bytes decide, so
        // the order stays strict and does not depend on the input order.
        return nameA < nameB;
    }
    return pidA < pidB;
}

namespace {

// A task's figures: sums over its processes.
struct ProcessSums {
    double cpu = 0;
    std::uint64_t residentBytes = 0;  // wraps modulo 2^64
    double diskBytesPerSecond = 0;
};

// CPU shares are added without a cap, so four processes at 25 % give 100 % and the task's impact
// is judged on that total. An empty list gives zeros.
ProcessSums sumsOf(const std::vector<ProcessMetric>& processes) {
    ProcessSums sums;
    for (const auto& process : processes) {
        sums.cpu += process.cpuPercent;
        sums.residentBytes += process.residentBytes;
        sums.diskBytesPerSecond += process.diskBytesPerSecond;
    }
    return sums;
}

// A plain == is false for NaN against itself, so an unchanged NaN reading would be reported as a
// change on every update.
bool sameFigure(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Copies only what differs, so that a reused string keeps its storage.
template <class T>
void put(T& slot, const T& value, bool& changed) {
    // `changed` is only ever set here, never cleared, so one flag can be passed through a whole
    // series of puts and tells at the end whether any of them wrote.
    if (!(slot == value)) {
        slot = value;
        changed = true;
    }
}

void putFigure(double& slot, double value, bool& changed) {
    if (!sameFigure(slot, value)) {
        slot = value;
        changed = true;
    }
}

}  // namespace

void DashboardProcessTreeScratch::build(const std::vector<ProcessMetric>& processes) {
    // Only the address is kept. The list must stay alive and unmodified for as long as the scratch
    // is asked for roots, children or visits.
    processes_ = &processes;
    const std::size_t count = processes.size();
    byPID_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        byPID_.push_back({processes[i].identity.pid, static_cast<std::uint32_t>(i)});
    }
    // Sorted by pid, then by index, for the binary searches in `hasPID` and `firstSlot`. The split
    // into roots and children below already uses `hasPID`, so this sort has to come first.
    std::sort(byPID_.begin(), byPID_.end());
    // Visits are marked per pid, not per list entry: a mark sits at the first `byPID_` slot of its
    // pid.
    visited_.assign(count, 0);
    distinctPIDs_ = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Equal pids are neighbours after the sort, so each first of a run counts once: 5, 5, 9
        // gives 2.
        if (i == 0 || byPID_[i].first != byPID_[i - 1].first) ++distinctPIDs_;
    }
    roots_.clear();
    children_.clear();
    // A process is a root when its parent is not in this list, even if that parent runs elsewhere
    // on the system. A process that names itself as parent lands among the children, and no root
    // reaches it.
    for (std::size_t i = 0; i < count; ++i) {
        (hasPID(processes[i].parentPID) ? children_ : roots_).push_back(static_cast<std::uint32_t>(i));
    }
    // Index last: the same order a stable sort of the input would give.
    std::sort(roots_.begin(), roots_.end(), [&](std::uint32_t a, std::uint32_t b) { return precedes(a, b); });
    // Sorting by parent pid first puts siblings side by side, so `childrenOf` can hand out one
    // contiguous range that is already in tree order.
    std::sort(children_.begin(), children_.end(), [&](std::uint32_t a, std::uint32_t b) {
        const std::int32_t parentA = processes[a].parentPID;
        const std::int32_t parentB = processes[b].parentPID;
        return parentA != parentB ? parentA < parentB : precedes(a, b);
    });
    visitedPIDs_ = 0;
}

const std::vector<std::uint32_t>& DashboardProcessTreeScratch::all() {
    all_.clear();
    for (std::uint32_t i = 0; i < processes_->size(); ++i) all_.push_back(i);
    std::sort(all_.begin(), all_.end(), [&](std::uint32_t a, std::uint32_t b) { return precedes(a, b); });
    return all_;
}

// Returns true only for the first visit to a pid. This ends the recursion on parent cycles and
// gives a pid that is listed twice a single node, that of the entry reached first.
bool DashboardProcessTreeScratch::visit(std::uint32_t index) {
    const std::size_t slot = firstSlot((*processes_)[index].identity.pid);
    if (visited_[slot]) return false;
    visited_[slot] = 1;
    ++visitedPIDs_;
    return true;
}

// Two binary searches over `children_` find the run of entries with this parent. Both pointers are
// equal when there are none, and they point into the scratch's own buffer, so the next `build`
// invalidates them.
std::pair<const std::uint32_t*, const std::uint32_t*> DashboardProcessTreeScratch::childrenOf(std::int32_t pid) const {
    const auto parentOf = [&](std::uint32_t index) { return (*processes_)[index].parentPID; };
    const auto first = std::partition_point(children_.begin(), children_.end(),
                                            [&](std::uint32_t index) { return parentOf(index) < pid; });
    const auto last =
        std::partition_point(first, children_.end(), [&](std::uint32_t index) { return parentOf(index) == pid; });
    return {children_.data() + (first - children_.begin()), children_.data() + (last - children_.begin())};
}

bool DashboardProcessTreeScratch::precedes(std::uint32_t a, std::uint32_t b) const {
    const ProcessMetric& pa = (*processes_)[a];
    const ProcessMetric& pb = (*processes_)[b];
    // The tree order ties only a pid listed twice under one name.
    if (pa.identity.pid == pb.identity.pid && pa.name == pb.name) return a < b;
    return precedesInTreeOrder(pa.name, pa.identity.pid, pb.name, pb.identity.pid);
}

bool DashboardProcessTreeScratch::hasPID(std::int32_t pid) const {
    // Index 0 is the smallest possible, so the search for {pid, 0} stops at the first entry of
    // that pid, or at the next larger pid when it is absent.
    const auto found = std::lower_bound(byPID_.begin(), byPID_.end(), std::pair<std::int32_t, std::uint32_t>{pid, 0});
    return found != byPID_.end() && found->first == pid;
}

// The pid must be in the list; for an absent one the result would be another pid's slot or the
// end. `visit` meets this because it takes the pid from the list itself.
std::size_t DashboardProcessTreeScratch::firstSlot(std::int32_t pid) const {
    return static_cast<std::size_t>(
        std::lower_bound(byPID_.begin(), byPID_.end(), std::pair<std::int32_t, std::uint32_t>{pid, 0}) -
        byPID_.begin());
}

namespace {

void assignNode(DashboardProcessNode& node, const ProcessMetric& process, std::int32_t targetPID, bool& changed) {
    // The id is made again only for another process.
    if (node.id.empty() || node.pid != process.identity.pid || node.startTime != process.identity.startTime) {
        node.id = processNodeID(process.identity);
        node.pid = process.identity.pid;
        node.startTime = process.identity.startTime;
        changed = true;
    }
    put(node.name, process.name, changed);
    put(node.parentPID, process.parentPID, changed);
    putFigure(node.cpu, process.cpuPercent, changed);
    put(node.residentBytes, process.residentBytes, changed);
    putFigure(node.diskBytesPerSecond, process.diskBytesPerSecond, changed);
    putFigure(node.durationSeconds, process.duration, changed);
    put(node.energyImpact, resourceImpact(process.cpuPercent, process.diskBytesPerSecond), changed);
    put(node.command, process.command.command, changed);
    put(node.project, process.command.project, changed);
    put(node.isTarget, process.identity.pid == targetPID, changed);
}

// Nodes are reused by position, not by process: the third sibling is written over with whatever
// process is third now, and its children vector is reused in the same way.
struct TreeAssignment {
    const std::vector<ProcessMetric>& processes;
    DashboardProcessTreeScratch& shape;
    std::int32_t targetPID;
    bool changed = false;

    // Puts the unvisited candidates into `nodes` from `used` on, each with its subtree.
    void assign(std::vector<DashboardProcessNode>& nodes, std::size_t& used, const std::uint32_t* first,
                const std::uint32_t* last) {
        for (; first != last; ++first) {
            if (!shape.visit(*first)) continue;
            if (used == nodes.size()) {
                nodes.emplace_back();
                changed = true;
            }
            // The reference stays valid during the recursion below, because that call grows only
            // `node.children` and never `nodes`.
            DashboardProcessNode& node = nodes[used++];
            const ProcessMetric& process = processes[*first];
            assignNode(node, process, targetPID, changed);
            const auto [childFirst, childLast] = shape.childrenOf(process.identity.pid);
            std::size_t children = 0;
            assign(node.children, children, childFirst, childLast);
            truncate(node.children, children);
        }
    }
    // Nodes beyond `used` belong to an earlier, longer list of siblings and would otherwise stay
    // visible as processes that are no longer there.
    void truncate(std::vector<DashboardProcessNode>& nodes, std::size_t used) {
        if (nodes.size() != used) {
            nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(used), nodes.end());
            changed = true;
        }
    }
};

}  // namespace

// Compares what was stored by `keepClassificationInputs` with the load. CPU, memory, disk and
// duration are left out on purpose of the comparison, so a load whose figures alone moved keeps
// its classification.
bool DashboardTaskMemo::sameClassificationInputs(const ApplicationLoad& load,
                                                 const ProcessTerminationController* controller) const {
    const ProcessMetric& target = load.target;
    if (!classified_ || controller_ != controller || application_ != load.application ||
        targetCommand_ != target.command.command ||
        targetProject_ != target.command.project || targetPath_ != target.identity.executablePath ||
        targetName_ != target.name || targetSession_ != target.loginSession) {
        return false;
    }
    std::string_view kept = members_;
    // Consumes one stored text from the front of `kept` and compares it. The names and commands
    // must be asked for in the order in which they were stored, and a process that moved in the
    // list counts as a difference.
    const auto next = [&](const std::string& text) {
        std::uint32_t size = 0;
        if (kept.size() < sizeof size) return false;
        // The size may start at any byte offset between the texts, so it is copied out rather than
        // read through a cast pointer.
        std::memcpy(&size, kept.data(), sizeof size);
        kept.remove_prefix(sizeof size);
        if (size != text.size() || kept.substr(0, size) != text) return false;
        kept.remove_prefix(size);
        return true;
    };
    for (const auto& process : load.processes) {
        if (!next(process.name) || !next(process.command.command)) return false;
    }
    // Bytes left over mean that the stored load had more processes than this one.
    return kept.empty();
}

void DashboardTaskMemo::keepClassificationInputs(const ApplicationLoad& load,
                                                 const ProcessTerminationController* controller) {
    members_.clear();
    // The size in front keeps the borders between texts: "ab", "c" and "a", "bc" would both be
    // "abc" without it and would pass as equal.
    const auto keep = [&](const std::string& text) {
        const auto size = static_cast<std::uint32_t>(text.size());
        members_.append(reinterpret_cast<const char*>(&size), sizeof size);
        members_ += text;
    };
    for (const auto& process : load.processes) {
        keep(process.name);
        keep(process.command.command);
    }
    const ProcessMetric& target = load.target;
    application_ = load.application;
    targetCommand_ = target.command.command;
    targetProject_ = target.command.project;
    targetPath_ = target.identity.executablePath;
    targetName_ = target.name;
    targetSession_ = target.loginSession;
    controller_ = controller;
    classified_ = true;
}

// Classifies again only when the inputs differ; otherwise at most the supporting facts are made
// anew. The returned reference is to the memo's own object, which the next call may overwrite.
const TaskClassification& DashboardTaskMemo::classification(const ApplicationLoad& load,
                                                            const ProcessTerminationController* controller,
                                                            TaskClassificationScratch* scratch) {
    const ProcessSums sums = sumsOf(load.processes);
    // The facts take the rounded value, so a move from 12.2 to 12.4 % leaves them alone, since
    // both round to 12.
    const std::int64_t roundedCPU = static_cast<std::int64_t>(roundHalfAwayFromZero(sums.cpu));
    // The facts show the task's own duration and disk texts.
    const Texts& made = texts(sums.residentBytes, sums.diskBytesPerSecond, load.duration(), load.target.duration);
    if (!sameClassificationInputs(load, controller)) {
        classification_ = TaskClassification(load, controller, scratch);
        keepClassificationInputs(load, controller);
    } else if (roundedCPU_ != roundedCPU || factsDuration_ != made.duration || factsDisk_ != made.disk) {
        classification_.diagnosis.supportingFacts =
            TaskClassification::supportingFacts(roundedCPU, made.duration, made.disk);
    }
    // Stored only after the comparison above and on both paths, so that the next call compares
    // with the figures of this one.
    roundedCPU_ = roundedCPU;
    factsDuration_ = made.duration;
    factsDisk_ = made.disk;
    return classification_;
}

// Each text is formatted again only when its own figure moved. Durations are compared in the units
// of `durationTextUnits`, so a running process does not cause a new text on every call. The
// reference is to the memo's storage and shows later updates.
const DashboardTaskMemo::Texts& DashboardTaskMemo::texts(std::uint64_t residentBytes, double diskBytesPerSecond,
                                                         double duration, double targetDuration) {
    const std::int64_t durationUnits = durationTextUnits(duration);
    const std::int64_t targetDurationUnits = durationTextUnits(targetDuration);
    // On the first call the stored figures mean nothing yet and could equal the new ones, such as
    // 0 bytes, which would leave a text empty; `textsMade_` forces all four to be made.
    if (!textsMade_ || residentBytes_ != residentBytes) {
        residentBytes_ = residentBytes;
        texts_.memory = formatByteCount(residentBytes);
    }
    if (!textsMade_ || !(diskBytesPerSecond_ == diskBytesPerSecond)) {
        diskBytesPerSecond_ = diskBytesPerSecond;
        texts_.disk = formatByteRate(diskBytesPerSecond);
    }
    if (!textsMade_ || durationUnits_ != durationUnits) {
        durationUnits_ = durationUnits;
        texts_.duration = formatDuration(duration);
    }
    if (!textsMade_ || targetDurationUnits_ != targetDurationUnits) {
        targetDurationUnits_ = targetDurationUnits;
        texts_.targetDuration = formatDuration(targetDuration);
    }
    textsMade_ = true;
    return texts_;
}

std::vector<DashboardProcessNode> DashboardProcessNode::buildTree(const std::vector<ProcessMetric>& processes,
                                                                  std::int32_t targetPID) {
    std::vector<DashboardProcessNode> roots;
    assignTree(roots, processes, targetPID);
    return roots;
}

bool DashboardProcessNode::assignTree(std::vector<DashboardProcessNode>& roots,
                                      const std::vector<ProcessMetric>& processes, std::int32_t targetPID) {
    DashboardProcessTreeScratch scratch;
    return assignTree(roots, processes, targetPID, scratch);
}

// Fills `roots` in place and returns whether any node was written, added or removed. Without an
// earlier tree, pass an empty vector, as `buildTree` does.
bool DashboardProcessNode::assignTree(std::vector<DashboardProcessNode>& roots,
                                      const std::vector<ProcessMetric>& processes, std::int32_t targetPID,
                                      DashboardProcessTreeScratch& shape) {
    shape.build(processes);
    TreeAssignment assignment{processes, shape, targetPID};
    std::size_t used = 0;
    const auto& rootIndices = shape.roots();
    assignment.assign(roots, used, rootIndices.data(), rootIndices.data() + rootIndices.size());
    // Processes no root reaches (parent cycles) become further roots.
    if (!shape.allVisited()) {
        // With 10 and 20 as each other's parents there is no root. The first of them in tree order
        // becomes one, the other its child, and the walk back to the first stops in `visit`.
        // Processes already placed are skipped, and `used` goes on behind the real roots.
        const auto& all = shape.all();
        assignment.assign(roots, used, all.data(), all.data() + all.size());
    }
    assignment.truncate(roots, used);
    return assignment.changed;
}

// Compares whole subtrees, children in order. Figures go through `sameFigure`, so two nodes with
// the same NaN reading are equal, in line with `assignNode`.
bool DashboardProcessNode::operator==(const DashboardProcessNode& other) const {
    return id == other.id && name == other.name && pid == other.pid && parentPID == other.parentPID &&
           startTime == other.startTime && sameFigure(cpu, other.cpu) && residentBytes == other.residentBytes &&
           sameFigure(diskBytesPerSecond, other.diskBytesPerSecond) &&
           sameFigure(durationSeconds, other.durationSeconds) && energyImpact == other.energyImpact &&
           command == other.command && project == other.project && isTarget == other.isTarget &&
           children == other.children;
}

// A node holds raw numbers and formats them on each call, while a task stores finished texts.
std::string DashboardProcessNode::memory() const { return formatByteCount(residentBytes); }
std::string DashboardProcessNode::disk() const { return formatByteRate(diskBytesPerSecond); }
std::string DashboardProcessNode::duration() const { return formatDuration(durationSeconds); }

// Searches depth first, this node before its children. The pointer leads into the tree itself and
// must not be kept across the next assignment, which may move or rewrite nodes.
const DashboardProcessNode* DashboardProcessNode::node(std::int32_t wanted) const {
    if (pid == wanted) {
        return this;
    }
    for (const auto& child : children) {
        if (const auto* found = child.node(wanted)) {
            return found;
        }
    }
    return nullptr;
}

// Unlike the search by pid, this one does not find a later process that was given the same pid,
// because the id contains the start time.
const DashboardProcessNode* DashboardProcessNode::node(const std::string& wanted) const {
    if (id == wanted) {
        return this;
    }
    for (const auto& child : children) {
        if (const auto* found = child.node(wanted)) {
            return found;
        }
    }
    return nullptr;
}

// Gives the pids from this node down to the target's parent. With 1 above 20 above target 300,
// node 300 returns an empty path, 20 returns {20} and 1 returns {1, 20}. No value means the target
// is not in this subtree, which differs from the empty path.
std::optional<std::vector<std::int32_t>> DashboardProcessNode::pathToTarget() const {
    if (isTarget) {
        return std::vector<std::int32_t>{};
    }
    for (const auto& child : children) {
        if (auto path = child.pathToTarget()) {
            path->insert(path->begin(), pid);
            return path;
        }
    }
    return std::nullopt;
}

// The first matching group wins, so the order of the tests matters: "app helper (renderer)" is a
// renderer although it also contains "helper". Words are found anywhere in the name or command,
// and only without a match do the children decide.
std::string DashboardProcessNode::roleLabel() const {
    const std::string text = lowercased(name + " " + command);
    const auto contains = [&](std::initializer_list<std::string_view> words) {
        return std::any_of(words.begin(), words.end(),
                           [&](std::string_view word) { return text.find(word) != std::string::npos; });
    };
    if (contains({"renderer"})) return localized("渲染进程");
    if (contains({"gpu"})) return localized("图形处理进程");
    if (contains({"helper", "service", "xpc"})) return localized("应用辅助服务");
    if (contains({"test", "pytest", "vitest", "jest"})) return localized("测试任务");
    if (contains({"build", "xcodebuild", "swiftc", "clang"})) return localized("构建任务");
    return children.empty() ? localized("工作进程") : localized("父进程");
}

// A node also matches when any descendant does, so the parents of a hit match as well.
bool DashboardProcessNode::matches(const std::string& query) const {
    const std::string pidText = formatDecimal(pid, 0, localeService().systemNumberLocale(), true);
    if (containsIgnoringCase(name, query) || containsIgnoringCase(pidText, query) ||
        containsIgnoringCase(command, query) || containsIgnoringCase(project.value_or(std::string()), query)) {
        return true;
    }
    return std::any_of(children.begin(), children.end(), [&](const auto& child) { return child.matches(query); });
}

DashboardTask::DashboardTask(const ApplicationLoad& load, const TaskClassification& classification) {
    assign(load, classification);
}

// Without a memo the texts are formatted here on each call, and without `tree` the process tree
// uses a temporary scratch; both only save work between calls.
bool DashboardTask::assign(const ApplicationLoad& load, const TaskClassification& classification,
                           DashboardTaskMemo* memo, DashboardProcessTreeScratch* tree) {
    bool changed = false;
    put(id, load.id, changed);
    put(application, load.application, changed);
    put(kind, classification.kind, changed);
    put(detail, classification.detail, changed);
    put(relatedProcessCount, static_cast<int>(load.processes.size()), changed);
    // The `|=` always evaluates its right side. A short-circuiting `||` would skip the tree update
    // once an earlier field had changed.
    changed |= tree != nullptr
                   ? DashboardProcessNode::assignTree(processTree, load.processes, load.target.identity.pid, *tree)
                   : DashboardProcessNode::assignTree(processTree, load.processes, load.target.identity.pid);
    put(symbolName, classification.symbolName, changed);
    put(diagnosis, classification.diagnosis, changed);
    put(canTerminate, classification.canTerminate, changed);
    put(terminationImpact, classification.impact, changed);
    // A reused object may still be marked as ended, so the mark is cleared with every load.
    put(isEnded, false, changed);

    const ProcessSums sums = sumsOf(load.processes);
    put(cpu, sums.cpu, changed);
    put(energy, load.processes.empty() ? ResourceImpact::low : resourceImpact(sums.cpu, sums.diskBytesPerSecond),
        changed);
    put(targetProcess.name, load.target.name, changed);
    put(targetProcess.pid, load.target.identity.pid, changed);
    put(targetProcess.cpu, load.target.cpuPercent, changed);
    // These are the same four arguments that `classification` passes to `texts`, so when it has
    // already run on this load, nothing is formatted a second time.
    if (memo != nullptr) {
        const DashboardTaskMemo::Texts& made =
            memo->texts(sums.residentBytes, sums.diskBytesPerSecond, load.duration(), load.target.duration);
        put(memory, made.memory, changed);
        put(disk, made.disk, changed);
        put(duration, made.duration, changed);
        put(targetProcess.duration, made.targetDuration, changed);
    } else {
        put(memory, formatByteCount(sums.residentBytes), changed);
        put(disk, formatByteRate(sums.diskBytesPerSecond), changed);
        put(duration, formatDuration(load.duration()), changed);
        put(targetProcess.duration, formatDuration(load.target.duration), changed);
    }
    return changed;
}

const DashboardProcessNode* DashboardTask::targetNode(const DashboardProcessNode& root) const {
    return root.node(targetProcess.pid);
}

const DashboardProcessNode* DashboardTask::targetNode() const {
    for (const auto& root : processTree) {
        if (const auto* found = targetNode(root)) {
            return found;
        }
    }
    return nullptr;
}

// The target itself is not included, so the set is empty both when the target is a root and when
// it is not in the tree.
std::set<std::int32_t> DashboardTask::targetAncestorPIDs() const {
    std::set<std::int32_t> pids;
    for (const auto& root : processTree) {
        if (const auto path = root.pathToTarget()) {
            pids.insert(path->begin(), path->end());
        }
    }
    return pids;
}

const DashboardProcessNode* DashboardTask::node(const std::string& wanted) const {
    for (const auto& root : processTree) {
        if (const auto* found = root.node(wanted)) {
            return found;
        }
    }
    return nullptr;
}

std::string DashboardPendingTermination::confirmationTitle() const {
    const char* format = mode == ProcessTerminationSignal::forced ? "强制结束 %@（PID %d）？" : "结束 %@（PID %d）？";
    return localizedFormat(format, {process.name, static_cast<std::int64_t>(process.pid)});
}

// The cases are tested in order, and a forced end comes first because its warning applies to any
// process. `terminationImpact` describes the task's target and is therefore used for that process
// only.
std::string DashboardPendingTermination::confirmationMessage() const {
    if (mode == ProcessTerminationSignal::forced) {
        return localized(
            "进程没有响应正常结束请求。强制结束会立即中断进程，未保存的数据可能丢失，所属应用也可能自动重新启动它。");
    }
    if (process.isTarget) {
        return task.terminationImpact;
    }
    if (process.children.empty()) {
        return localized("会结束这个进程；未保存的工作可能丢失，所属应用也可能自动重新启动它。");
    }
    // Only direct children are counted: a process with two children, one of which has three of its
    // own, reports 2.
    return localizedFormat("会结束这个进程，并可能中断它的 %d 个直接子进程；所属应用也可能自动重新启动它。",
                           {static_cast<std::int64_t>(process.children.size())});
}

}  // namespace quelvara
