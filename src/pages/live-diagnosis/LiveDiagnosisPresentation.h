#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "diagnosis/DashboardTask.h"
#include "shell/common/DashboardLayoutMetrics.h"
#include "shell/common/DashboardPalette.h"
#include "shell/common/DashboardRow.h"

// What the live-diagnosis page shows, as plain functions of the store's values:
// the source list (header, filter, rows, empty state, notice, status line) and
// the workspace's path summary. The widgets only place what these return.
namespace quelvara {

// The scope of the page's source list, in segment order.
enum class ProcessListScope { attention, all };
std::span<const ProcessListScope> allProcessListScopes();
// The segment label's key ("需关注", "全部来源").
std::string_view processListScopeKey(ProcessListScope scope);

// Numbers.
// A processor figure in percent of one core as a whole number, halves away from
// zero, plain digits and "%" ("13%", "251%"); "—" for a value that is not finite.
std::string cpuPercentText(double percent);
// The figure as the integer the format texts' "%d" takes (0 when not finite).
std::int64_t roundedCPU(double percent);
// A pid with the system locale's grouping (follows the desktop, not the interface language).
std::string groupedPIDText(std::int32_t pid);
// "高", "中", "低" in the interface language, and their colours.
std::string impactWord(ResourceImpact impact);
SRGBColor impactColor(ResourceImpact impact);
// "已选择" / "未选择".
std::string selectionValueText(bool selected);

// The first source of `tasks` with the id; none for "" or an id no source has.
const DashboardTask* findTask(const std::vector<DashboardTask>& tasks, const std::string& id);

// Filtering.
// The query without white space and line breaks at either end (inner spaces stay).
std::string trimmedQuery(std::string_view query);
// The process search: the store's node search (name, grouped pid, command,
// project, then the children), and also the pid as plain digits, since the page
// prints pids that way everywhere but the subtitle and the tree.
bool processSearchMatches(const DashboardProcessNode& node, std::string_view needle);
// Whether a source is kept for a trimmed, non-empty needle.
bool sourceMatches(const DashboardTask& task, std::string_view needle);
// The sources of `base` that match the query, in their order.
std::vector<const DashboardTask*> filterSources(const std::vector<DashboardTask>& base, std::string_view query);

// Source-list header.
std::string sourceListTitle(ProcessListScope scope);
std::string sourceCountText(ProcessListScope scope, const std::vector<const DashboardTask*>& filtered);
// The `all` subtitle counts every source's processes, whatever the query.
std::string sourceListSubtitle(ProcessListScope scope, const std::vector<DashboardTask>& allTasks);

// Source list.
std::string emptyStateTitle(bool hasSample, ProcessListScope scope);
std::string emptyStateHint(ProcessListScope scope);
bool isSelectedSourceFilteredOut(std::string_view query, const std::vector<DashboardTask>& allTasks,
                                 const std::string& selectedTaskID,
                                 const std::vector<const DashboardTask*>& filtered);
std::string sourceStatusLine(const DashboardTask* selectedTask, const DashboardProcessNode* selectedNode);
// Width of the name column: the rest of the column after the paddings and figures.
double sourceNameColumnWidth(const DashboardLayoutMetrics& layout);
std::string sourceRowSubtitle(const DashboardTask& task);
std::string sourceRowAccessibilityLabel(const DashboardTask& task);
// The row fill; none is clear. Selection wins over the stripe of odd positions.
std::optional<SRGBColor> sourceRowFill(bool selected, std::size_t position);
SRGBColor sourceRowFigureColor(bool selected);
std::string sourceRowIdentifier(const std::string& taskID);
// The rows' columns (name, main-process CPU, source CPU) at a typography scale;
// a new order slides the rows over a quarter second.
RowLayout sourceRowLayout(double typographyScale);
// The texts of a source's row; a list makes them again only when they change.
struct SourceRowTexts {
    QString application;
    QString subtitle;
    QString mainCPU;
    QString totalCPU;
    QString accessibleName;
};
SourceRowTexts sourceRowTexts(const DashboardTask& task);
DashboardRow sourceRow(const std::string& taskID, const SourceRowTexts& texts, std::size_t position, bool selected);

// Workspace.
// Short or compact windows scroll the workspace (with a minimum height of 700).
bool workspaceScrolls(const DashboardLayoutMetrics& layout);
inline constexpr double kScrolledWorkspaceMinimumHeight = 700;
enum class EvidenceArrangement { stacked, sideBySideFlexible, sideBySideFixedEvidence };
EvidenceArrangement evidenceArrangement(const DashboardLayoutMetrics& layout);
inline constexpr double kFixedEvidenceWidth = 350;

// Path summary: both texts need the source and the process, or fall back together.
std::string pathSymbolName(const DashboardTask* selectedTask);
std::string pathTitle(const DashboardTask* selectedTask, const DashboardProcessNode* selectedNode);
std::string pathSubtitle(const DashboardTask* selectedTask, const DashboardProcessNode* selectedNode);
std::string pathSummaryAccessibilityLabel(const DashboardTask* selectedTask, const DashboardProcessNode* selectedNode);
std::string selectedProcessCPUText(const DashboardProcessNode* selectedNode);

// Everything the path summary shows.
struct PathSummaryViewState {
    std::string symbolName;
    std::string title;
    std::string subtitle;
    std::string cpu;
    std::string accessibilityLabel;
    bool operator==(const PathSummaryViewState&) const = default;
};
PathSummaryViewState pathSummaryViewState(const DashboardTask* selectedTask, const DashboardProcessNode* selectedNode);

}  // namespace quelvara
