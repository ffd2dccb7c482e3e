#include "diagnosis/DashboardTask.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "diagnosis/TextOrder.h"
#include "services/LocaleService.h"
#include "services/Localization.h"
#include "services/NumberText.h"
#include "services/UnitFormatters.h"

namespace quelvara {

ResourceImpact resourceImpact(double cpuPercent, double diskBytesPerSecond) {
    if (cpuPercent >= 80.0 || diskBytesPerSecond >= 20'000'000.0) {
        return ResourceImpact::high;
    }
    if (cpuPercent >= 20.0 || diskBytesPerSecond >= 2'000'000.0) {
        return ResourceImpact::medium;
    }
    return ResourceImpact::low;
}

std::string startTimeText(double secondsSince1970) {
    // Fixed notation without a precision is the shortest text that reads back
    // to the same double; it never has an exponent.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, secondsSince1970, std::chars_format::fixed);
    if (error != std::errc()) {
        return "0.0";
    }
    std::string text(buffer, end);
    if (std::isfinite(secondsSince1970) && text.find('.') == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string processNodeID(std::int32_t pid, Date startTime) {
    return std::to_string(pid) + "-" + startTimeText(secondsSince1970(startTime));
}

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

void sortInTreeOrder(std::vector<const ProcessMetric*>& processes) {
    std::stable_sort(processes.begin(), processes.end(), [](const ProcessMetric* a, const ProcessMetric* b) {
        return precedesInTreeOrder(a->name, a->identity.pid, b->name, b->identity.pid);
    });
}

struct TreeBuild {
    std::int32_t targetPID;
    ProcessTextCache* texts;
    std::unordered_map<std::int32_t, std::vector<const ProcessMetric*>> childrenByParent;
    std::unordered_set<std::int32_t> visited;

    std::optional<DashboardProcessNode> build(const ProcessMetric& process) {
        if (!visited.insert(process.identity.pid).second) {
            return std::nullopt;
        }
        DashboardProcessNode node = DashboardProcessNode::make(process, targetPID, texts);
        if (const auto found = childrenByParent.find(process.identity.pid); found != childrenByParent.end()) {
            // A pid is built once, so its list of children is read only here.
            std::vector<const ProcessMetric*>& children = found->second;
            sortInTreeOrder(children);
            node.children.reserve(children.size());
            for (const ProcessMetric* child : children) {
                if (auto built = build(*child)) {
                    node.children.push_back(std::move(*built));
                }
            }
        }
        return node;
    }
};

}  // namespace

void ProcessTextCache::beginTick() {
    ++tick_;
    std::string language = interfaceLanguageCode();
    if (language != language_) {
        entries_.clear();
        language_ = std::move(language);
    }
}

const ProcessTextCache::Texts& ProcessTextCache::texts(const ProcessMetric& process) {
    const std::int64_t durationUnits = durationTextUnits(process.duration);
    auto [found, added] = entries_.try_emplace(process.identity.pid);
    Entry& entry = found->second;
    entry.usedAtTick = tick_;
    // Texts of another identity under the same pid are never used.
    const bool sameProcess = !added && entry.identity == process.identity;
    if (!sameProcess) {
        entry.identity = process.identity;
        entry.texts.id = processNodeID(process.identity);
    }
    if (!sameProcess || entry.residentBytes != process.residentBytes) {
        entry.residentBytes = process.residentBytes;
        entry.texts.memory = formatByteCount(process.residentBytes);
    }
    // A rate that is no number never equals itself, so its text is made every time.
    if (!sameProcess || !(entry.diskBytesPerSecond == process.diskBytesPerSecond)) {
        entry.diskBytesPerSecond = process.diskBytesPerSecond;
        entry.texts.disk = formatByteRate(process.diskBytesPerSecond);
    }
    if (!sameProcess || entry.durationUnits != durationUnits) {
        entry.durationUnits = durationUnits;
        entry.texts.duration = formatDuration(process.duration);
    }
    return entry.texts;
}

void ProcessTextCache::endTick() {
    std::erase_if(entries_, [&](const auto& entry) { return entry.second.usedAtTick != tick_; });
}

DashboardProcessNode DashboardProcessNode::make(const ProcessMetric& process, std::int32_t targetPID,
                                                ProcessTextCache* texts) {
    DashboardProcessNode node;
    if (texts != nullptr) {
        const ProcessTextCache::Texts& made = texts->texts(process);
        node.id = made.id;
        node.memory = made.memory;
        node.disk = made.disk;
        node.duration = made.duration;
    } else {
        node.id = processNodeID(process.identity);
        node.memory = formatByteCount(process.residentBytes);
        node.disk = formatByteRate(process.diskBytesPerSecond);
        node.duration = formatDuration(process.duration);
    }
    node.name = process.name;
    node.pid = process.identity.pid;
    node.parentPID = process.parentPID;
    node.cpu = process.cpuPercent;
    node.energyImpact = resourceImpact(process.cpuPercent, process.diskBytesPerSecond);
    node.command = process.command.command;
    node.project = process.command.project;
    node.isTarget = process.identity.pid == targetPID;
    return node;
}

std::vector<DashboardProcessNode> DashboardProcessNode::buildTree(const std::vector<ProcessMetric>& processes,
                                                                  std::int32_t targetPID, ProcessTextCache* texts) {
    std::unordered_set<std::int32_t> pids;
    pids.reserve(processes.size());
    for (const auto& process : processes) {
        pids.insert(process.identity.pid);
    }
    TreeBuild build{targetPID, texts, {}, {}};
    build.childrenByParent.reserve(processes.size());
    build.visited.reserve(processes.size());
    std::vector<const ProcessMetric*> roots;
    for (const auto& process : processes) {
        if (pids.contains(process.parentPID)) {
            build.childrenByParent[process.parentPID].push_back(&process);
        } else {
            roots.push_back(&process);
        }
    }
    std::vector<DashboardProcessNode> result;
    result.reserve(roots.size());
    sortInTreeOrder(roots);
    for (const ProcessMetric* root : roots) {
        if (auto node = build.build(*root)) {
            result.push_back(std::move(*node));
        }
    }
    // Processes no root reaches (parent cycles) become further roots.
    const bool allReached = std::all_of(processes.begin(), processes.end(), [&](const ProcessMetric& process) {
        return build.visited.contains(process.identity.pid);
    });
    if (allReached) {
        return result;
    }
    std::vector<const ProcessMetric*> all;
    all.reserve(processes.size());
    for (const auto& process : processes) {
        all.push_back(&process);
    }
    sortInTreeOrder(all);
    for (const ProcessMetric* process : all) {
        if (!build.visited.contains(process->identity.pid)) {
            if (auto node = build.build(*process)) {
                result.push_back(std::move(*node));
            }
        }
    }
    return result;
}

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

bool DashboardProcessNode::matches(const std::string& query) const {
    const std::string pidText = formatDecimal(pid, 0, localeService().systemNumberLocale(), true);
    if (containsIgnoringCase(name, query) || containsIgnoringCase(pidText, query) ||
        containsIgnoringCase(command, query) || containsIgnoringCase(project.value_or(std::string()), query)) {
        return true;
    }
    return std::any_of(children.begin(), children.end(), [&](const auto& child) { return child.matches(query); });
}

DashboardTask::DashboardTask(const ApplicationLoad& load, const TaskClassification& classification,
                             ProcessTextCache* texts)
    : id(load.id),
      application(load.application),
      kind(classification.kind),
      detail(classification.detail),
      relatedProcessCount(static_cast<int>(load.processes.size())),
      processTree(DashboardProcessNode::buildTree(load.processes, load.target.identity.pid, texts)),
      duration(formatDuration(load.duration())),
      symbolName(classification.symbolName),
      diagnosis(classification.diagnosis),
      canTerminate(classification.canTerminate),
      terminationImpact(classification.impact) {
    targetProcess = DashboardProcessSummary{load.target.name, load.target.identity.pid, load.target.cpuPercent,
                                            formatDuration(load.target.duration)};
    std::uint64_t resident = 0;  // wraps modulo 2^64
    double disk = 0;
    for (const auto& process : load.processes) {
        cpu += process.cpuPercent;
        resident += process.residentBytes;
        disk += process.diskBytesPerSecond;
    }
    memory = formatByteCount(resident);
    this->disk = formatByteRate(disk);
    energy = load.processes.empty() ? ResourceImpact::low : resourceImpact(cpu, disk);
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
    return localizedFormat("会结束这个进程，并可能中断它的 %d 个直接子进程；所属应用也可能自动重新启动它。",
                           {static_cast<std::int64_t>(process.children.size())});
}

}  // namespace quelvara
