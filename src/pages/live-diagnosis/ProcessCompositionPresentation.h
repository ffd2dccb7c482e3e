#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "diagnosis/DashboardTask.h"
#include "shell/common/DashboardPalette.h"
#include "shell/common/DashboardRow.h"

// The process tree's rules as plain functions: which rows are visible for a set
// of expanded pids, how a new source opens its tree, the texts and colours of
// one row, and the row the kit's list paints for it.
namespace quelvara {

struct VisibleProcessRow {
    const DashboardProcessNode* node = nullptr;
    int depth = 0;
};

// Expanded rows are keyed by pid: two nodes with one pid open together, and a
// pid left over from an earlier tree is harmless.
using ExpandedProcessIDs = std::set<std::int32_t>;

// The expansion of a freshly shown source: the path down to its target is open
// (the target's own children stay closed); nothing without a source.
ExpandedProcessIDs initialExpansion(const DashboardTask* task);
void toggleExpansion(ExpandedProcessIDs& expanded, std::int32_t pid);
// Depth-first pre-order, cut below every collapsed node.
std::vector<VisibleProcessRow> visibleRows(const std::vector<DashboardProcessNode>& tree,
                                           const ExpandedProcessIDs& expanded);

std::string nodeDetailText(const DashboardProcessNode& node);
std::string nodeAccessibilityLabel(const DashboardProcessNode& node);
std::string nodeRowIdentifier(const DashboardProcessNode& node);
std::string nodeToggleIdentifier(const DashboardProcessNode& node);
std::string nodeToggleAccessibilityLabel(bool expanded);
inline constexpr std::string_view nodeRowAccessibilityHintKey = "选择后可查看该进程详情和可用操作";

// Selection wins over the target's tint; none is clear.
std::optional<RowTint> nodeRowFill(bool selected, bool isTarget);
std::optional<RowTint> nodeRowOutline(bool selected);

enum class NodeBadge { none, mainLoad, relatedRoot };
NodeBadge nodeBadge(const DashboardProcessNode& node, int depth);

// The tree's columns (name, PID, CPU, memory, impact) at a typography scale.
RowLayout processTreeRowLayout(double typographyScale);
inline constexpr double kProcessTreeHeaderHeight = 26;
// The column titles over them.
std::vector<std::string> processTreeColumnTitles();
// One visible process as the list shows it, with its identifiers and spoken texts.
DashboardRow processTreeRow(const VisibleProcessRow& row, bool selected, bool expanded);
// The same from a node whose children are not at hand (a copy without them).
DashboardRow processTreeRow(const DashboardProcessNode& node, int depth, bool hasChildren, bool selected, bool expanded);
// What that row is made of: while these stay the same, so does the row.
struct ProcessTreeRowInputs {
    std::string name;
    std::string command;
    std::optional<std::string> project;
    std::int32_t pid = 0;
    bool isTarget = false;
    ResourceImpact impact = ResourceImpact::low;
    std::int64_t cpu = 0;  // as shown
    bool cpuFinite = true;
    std::uint64_t residentBytes = 0;
    double diskBytesPerSecond = 0;
    std::int64_t durationUnits = 0;  // changes when the duration's text does
    int depth = 0;
    bool hasChildren = false;
    bool expanded = false;
    bool selected = false;
    bool operator==(const ProcessTreeRowInputs&) const = default;
};
ProcessTreeRowInputs processTreeRowInputs(const VisibleProcessRow& row, bool selected, bool expanded);
// True when two rows' inputs differ in the duration's text alone.
bool differsOnlyInDuration(const ProcessTreeRowInputs& a, const ProcessTreeRowInputs& b);

}  // namespace quelvara
