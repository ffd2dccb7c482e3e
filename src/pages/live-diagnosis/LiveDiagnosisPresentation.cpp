/*
 * Computes the texts, colours, filters and row layouts of the live diagnosis page without touching
 * a widget. Searching runs from filterSources() through trimmedQuery() and sourceMatches() down to
 * the single process nodes; list rows are built in two steps, sourceRowTexts() for the strings and
 * sourceRow() for what depends on selection and position. Filtering returns pointers into the
 * caller's task vector, so that vector must stay unchanged while they are in use. The path
 * functions accept null for a missing selection and then return waiting texts or neutral marks.
 */
#include "pages/live-diagnosis/LiveDiagnosisPresentation.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "diagnosis/TextOrder.h"
#include "services/Localization.h"
#include "services/NumberText.h"
#include "shell/common/DashboardText.h"

namespace quelvara {

namespace {

constexpr std::array kScopes{ProcessListScope::attention, ProcessListScope::all};
constexpr std::string_view kWaitingTitle = "正在分析当前进程负载";

std::int64_t processCount(const std::vector<const DashboardTask*>& tasks) {
    std::int64_t total = 0;
    for (const DashboardTask* task : tasks) total += task->relatedProcessCount;
    return total;
}

// Length of the white space (ASCII and the Unicode spaces and line breaks an
// input method may add) that `text` starts with at `at`, or 0.
std::size_t spaceAt(std::string_view text, std::size_t at) {
    // `at` must be below text.size(), as the byte is read without a check; both loops in
    // trimmedQuery() test that first.
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    static constexpr std::array<std::string_view, 8> kWide{
        "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
        "\xE3\x80\x80"};
    const std::string_view rest = text.substr(at);
    for (std::string_view wide : kWide) {
        // A sequence cut off at the end of the text fails starts_with() and so counts as ordinary
        // text. The returned size lets the caller step over the whole character at once.
        if (rest.starts_with(wide)) return wide.size();
    }
    // U+2000 … U+200A
    if (rest.size() >= 3 && static_cast<unsigned char>(rest[0]) == 0xE2 && static_cast<unsigned char>(rest[1]) == 0x80 &&
        static_cast<unsigned char>(rest[2]) >= 0x80 && static_cast<unsigned char>(rest[2]) <= 0x8A) {
        return 3;
    }
    return 0;
}

bool allDigits(std::string_view text) {
    // all_of() is true for an empty range, so emptiness is tested apart; otherwise an empty text
    // would count as a number.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Searches the node and all its descendants for the digits anywhere in the decimal PID: "23" finds
// 1234.
bool plainPIDMatches(const DashboardProcessNode& node, std::string_view digits) {
    if (std::to_string(node.pid).find(digits) != std::string::npos) return true;
    return std::any_of(node.children.begin(), node.children.end(),
                       [&](const DashboardProcessNode& child) { return plainPIDMatches(child, digits); });
}

}  // namespace

std::span<const ProcessListScope> allProcessListScopes() { return kScopes; }

std::string_view processListScopeKey(ProcessListScope scope) {
    return scope == ProcessListScope::attention ? "需关注" : "全部来源";
}

std::int64_t roundedCPU(double percent) {
    return std::isfinite(percent) ? static_cast<std::int64_t>(roundHalfAwayFromZero(percent)) : 0;
}

std::string cpuPercentText(double percent) {
    // Tested here because roundedCPU() turns such a value into 0, and "0%" would look like a real
    // measurement; 12.5 gives "13%".
    if (!std::isfinite(percent)) return "—";
    return std::to_string(roundedCPU(percent)) + "%";
}

std::string groupedPIDText(std::int32_t pid) {
    return formatDecimal(pid, 0, localeService().systemNumberLocale(), true);
}

std::string impactWord(ResourceImpact impact) {
    switch (impact) {
        case ResourceImpact::high: return localized("高");
        case ResourceImpact::medium: return localized("中");
        case ResourceImpact::low: break;
    }
    return localized("低");
}

SRGBColor impactColor(ResourceImpact impact) {
    switch (impact) {
        case ResourceImpact::high: return DashboardPalette::danger;
        case ResourceImpact::medium: return DashboardPalette::warning;
        case ResourceImpact::low: break;
    }
    return DashboardPalette::success;
}

std::string selectionValueText(bool selected) { return localized(selected ? "已选择" : "未选择"); }

const DashboardTask* findTask(const std::vector<DashboardTask>& tasks, const std::string& id) {
    // An empty id finds nothing, not even a task whose own id is empty.
    if (id.empty()) return nullptr;
    for (const DashboardTask& task : tasks) {
        if (task.id == id) return &task;
    }
    return nullptr;
}

// Strips white space from both ends but keeps it inside. For " a b " the first loop stops at 1;
// the second sets `end` to 2 after "a" and to 4 after "b", so bytes 1 to 3 remain. Text of nothing
// but space gives an empty string.
std::string trimmedQuery(std::string_view query) {
    std::size_t begin = 0;
    while (begin < query.size()) {
        const std::size_t length = spaceAt(query, begin);
        if (length == 0) break;
        begin += length;
    }
    std::size_t end = begin;  // one past the last byte that is not trailing space
    // Scans forward because a white space may be several bytes long and is recognised from its
    // first byte. Other multi-byte characters are passed one byte at a time; their later bytes are
    // not mistaken for space, as each space spaceAt() knows begins with an ASCII or a UTF-8 lead
    // byte.
    for (std::size_t at = begin; at < query.size();) {
        const std::size_t length = spaceAt(query, at);
        if (length == 0) {
            ++at;
            end = at;
        } else {
            at += length;
        }
    }
    return std::string(query.substr(begin, end - begin));
}

bool processSearchMatches(const DashboardProcessNode& node, std::string_view needle) {
    if (node.matches(std::string(needle))) return true;
    // A second chance for a purely numeric needle: it is compared with the plain digits of the
    // PID, whatever form matches() uses.
    return allDigits(needle) && plainPIDMatches(node, needle);
}

// Expects the needle already trimmed and not empty, which filterSources() ensures. The source's
// own texts are tried first and the process trees only when both fail.
bool sourceMatches(const DashboardTask& task, std::string_view needle) {
    if (containsIgnoringCase(task.application, needle) || containsIgnoringCase(task.detail, needle)) return true;
    return std::any_of(task.processTree.begin(), task.processTree.end(),
                       [&](const DashboardProcessNode& root) { return processSearchMatches(root, needle); });
}

std::vector<const DashboardTask*> filterSources(const std::vector<DashboardTask>& base, std::string_view query) {
    const std::string needle = trimmedQuery(query);
    std::vector<const DashboardTask*> result;
    result.reserve(base.size());
    for (const DashboardTask& task : base) {
        if (needle.empty() || sourceMatches(task, needle)) result.push_back(&task);
    }
    return result;
}

std::string sourceListTitle(ProcessListScope scope) {
    return localized(scope == ProcessListScope::attention ? "需关注的负载来源" : "全部负载来源");
}

std::string sourceCountText(ProcessListScope scope, const std::vector<const DashboardTask*>& filtered) {
    const auto sources = static_cast<std::int64_t>(filtered.size());
    if (scope == ProcessListScope::attention) return localizedFormat("%d 个来源", {sources});
    // Two sources with 3 and 5 related processes read as 2 sources and 8 processes.
    return localizedFormat("%d 个来源 · %d 个进程", {sources, processCount(filtered)});
}

std::string sourceListSubtitle(ProcessListScope scope, const std::vector<DashboardTask>& allTasks) {
    if (scope == ProcessListScope::attention) return localized("按持续负载平滑排序 · 当前选中来源始终保留");
    std::int64_t total = 0;
    // Counts all tasks and not the filtered ones, so the total does not move while the user types
    // a search.
    for (const DashboardTask& task : allTasks) total += task.relatedProcessCount;
    return localizedFormat("按来源归组 · 覆盖 %d 个当前用户进程", {total});
}

std::string emptyStateTitle(bool hasSample, ProcessListScope scope) {
    if (!hasSample) return localized("正在采集进程负载");
    return localized(scope == ProcessListScope::attention ? "没有匹配的负载来源" : "暂未发现当前用户进程");
}

std::string emptyStateHint(ProcessListScope scope) {
    return localized(scope == ProcessListScope::attention ? "切换到“全部来源”可以主动查找其他来源。"
                                                          : "可按应用、进程、PID、安全命令或项目名称搜索。");
}

// Tells whether the search hides the selection: the query must not be blank, the selected id must
// still exist among all tasks, and it must be absent from `filtered`. A selection whose task has
// gone yields false, as clearing the search would not bring it back.
bool isSelectedSourceFilteredOut(std::string_view query, const std::vector<DashboardTask>& allTasks,
                                 const std::string& selectedTaskID,
                                 const std::vector<const DashboardTask*>& filtered) {
    if (trimmedQuery(query).empty() || findTask(allTasks, selectedTaskID) == nullptr) return false;
    return std::none_of(filtered.begin(), filtered.end(),
                        [&](const DashboardTask* task) { return task->id == selectedTaskID; });
}

std::string sourceStatusLine(const DashboardTask* selectedTask, const DashboardProcessNode* selectedNode) {
    if (selectedTask == nullptr || selectedNode == nullptr) return localized("选择一个进程查看来源上下文和持续时间");
    return localizedFormat("当前来源 %@ · 选中进程 %@ · PID %d · 估算资源影响 %@",
                           {selectedTask->application, selectedNode->name, std::int64_t{selectedNode->pid},
                            impactWord(selectedNode->energyImpact)});
}

double sourceNameColumnWidth(const DashboardLayoutMetrics& layout) {
    // A column of 300 leaves 180; from 250 downwards the floor of 130 applies, the same as the
    // first column's minimum width in sourceRowLayout().
    return std::max(130.0, layout.taskColumnWidth - 120.0);
}

std::string sourceRowSubtitle(const DashboardTask& task) {
    return localizedFormat("主要进程 %@ · PID %d", {task.targetProcess.name, std::int64_t{task.targetProcess.pid}});
}

std::string sourceRowAccessibilityLabel(const DashboardTask& task) {
    return localizedFormat("负载来源 %@，主要进程 %@，PID %d，主要进程 CPU %d%%，来源合计 %d%%",
                           {task.application, task.targetProcess.name, std::int64_t{task.targetProcess.pid},
                            roundedCPU(task.targetProcess.cpu), roundedCPU(task.cpu)});
}

// The first column has no fixed width, only a minimum. The figure columns (54 and 48) and the side
// paddings (10 and 8) sum to the 120 that sourceNameColumnWidth() subtracts, so change them
// together.
RowLayout sourceRowLayout(double typographyScale) {
    return RowLayout{
        .columns = {RowColumn{.minimumWidth = 130, .title = {12, QFont::Medium}, .detail = RowFont{9}},
                    RowColumn{.width = 54, .alignment = Qt::AlignRight, .title = {11, QFont::DemiBold}},
                    RowColumn{.width = 48, .alignment = Qt::AlignRight, .title = {11}}},
        .leadingPadding = 10,
        .trailingPadding = 8,
        .minimumHeight = 48,
        .textPadding = 12,
        .gap = 4,
        .typographyScale = typographyScale,
        .slideMilliseconds = 250};
}

SourceRowTexts sourceRowTexts(const DashboardTask& task) {
    // Only the fields carrying application and process names pass through displaySafe(); the two
    // figures are digits or a dash.
    return {displaySafe(toQString(task.application)), displaySafe(toQString(sourceRowSubtitle(task))),
            toQString(cpuPercentText(task.targetProcess.cpu)), toQString(cpuPercentText(task.cpu)),
            displaySafe(toQString(sourceRowAccessibilityLabel(task)))};
}

// `selected` drives the fill, the figure colour and the spoken value, while `position` only
// decides the stripe, so a selection change needs no new texts.
DashboardRow sourceRow(const std::string& taskID, const SourceRowTexts& texts, std::size_t position, bool selected) {
    const SRGBColor figure = sourceRowFigureColor(selected);
    DashboardRow row;
    row.id = taskID;
    row.content.cells = {
        RowCell::lines(texts.application, DashboardPalette::primaryText, texts.subtitle, DashboardPalette::tertiaryText),
        RowCell::of(texts.mainCPU, figure), RowCell::of(texts.totalCPU, figure)};
    if (const auto fill = sourceRowFill(selected, position)) row.content.fill = RowTint{*fill, 1};
    row.name = toQString(sourceRowIdentifier(taskID));
    row.accessibleName = texts.accessibleName;
    row.accessibleValue = toQString(selectionValueText(selected));
    return row;
}

std::optional<SRGBColor> sourceRowFill(bool selected, std::size_t position) {
    // Selection wins over striping: a selected row at position 1 gets the accent fill; unselected,
    // position 0 stays clear and 1 is muted.
    if (selected) return DashboardPalette::accentFill;
    if (position % 2 == 1) return DashboardPalette::mutedFill;
    return std::nullopt;
}

SRGBColor sourceRowFigureColor(bool selected) {
    return selected ? DashboardPalette::accent : DashboardPalette::secondaryText;
}

std::string sourceRowIdentifier(const std::string& taskID) { return "taskRow-" + taskID; }

bool workspaceScrolls(const DashboardLayoutMetrics& layout) {
    return layout.isShort || layout.horizontalSize == DashboardHorizontalSize::compact;
}

EvidenceArrangement evidenceArrangement(const DashboardLayoutMetrics& layout) {
    switch (layout.horizontalSize) {
        case DashboardHorizontalSize::compact: return EvidenceArrangement::stacked;
        case DashboardHorizontalSize::standard: return EvidenceArrangement::sideBySideFlexible;
        case DashboardHorizontalSize::spacious: break;
    }
    return EvidenceArrangement::sideBySideFixedEvidence;
}

std::string pathSymbolName(const DashboardTask* selectedTask) {
    // Needs only the task: with a task but no node the header shows the source's own symbol next
    // to the waiting title.
    return selectedTask ? selectedTask->symbolName : std::string("waveform.path.ecg");
}

std::string pathTitle(const DashboardTask* selectedTask, const DashboardProcessNode* selectedNode) {
    if (selectedTask == nullptr || selectedNode == nullptr) return localized(kWaitingTitle);
    return selectedTask->application + " \u203A " + selectedNode->name;
}

std::string pathSubtitle(const DashboardTask* selectedTask, const DashboardProcessNode* selectedNode) {
    if (selectedTask == nullptr || selectedNode == nullptr) {
        return localized("采样完成后会显示具体进程、所属应用和关联进程");
    }
    return localizedFormat("PID %@ · %@ · %d 个关联进程", {groupedPIDText(selectedNode->pid), selectedNode->roleLabel(),
                                                            std::int64_t{selectedTask->relatedProcessCount}});
}

std::string pathSummaryAccessibilityLabel(const DashboardTask* selectedTask, const DashboardProcessNode* selectedNode) {
    if (selectedTask == nullptr || selectedNode == nullptr) return localized(kWaitingTitle);
    return localizedFormat("负载来源 %@，选中进程 %@，PID %d",
                           {selectedTask->application, selectedNode->name, std::int64_t{selectedNode->pid}});
}

std::string selectedProcessCPUText(const DashboardProcessNode* selectedNode) {
    return selectedNode ? cpuPercentText(selectedNode->cpu) : std::string("—");
}

PathSummaryViewState pathSummaryViewState(const DashboardTask* selectedTask, const DashboardProcessNode* selectedNode) {
    // Filled by position, so the order here must match the order of the struct's fields.
    return {pathSymbolName(selectedTask), pathTitle(selectedTask, selectedNode), pathSubtitle(selectedTask, selectedNode),
            selectedProcessCPUText(selectedNode), pathSummaryAccessibilityLabel(selectedTask, selectedNode)};
}

}  // namespace quelvara
