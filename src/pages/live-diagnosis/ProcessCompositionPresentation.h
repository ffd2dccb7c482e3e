#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "diagnosis/DashboardTask.h"
#include "shell/common/DashboardPalette.h"

// The process tree's rules as plain functions: which rows are visible for a set
// of expanded pids, how a new source opens its tree, and the texts and colours
// of one row.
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

// A fill colour with its opacity.
struct RowTint {
    SRGBColor color;
    double opacity = 1.0;
    bool operator==(const RowTint&) const = default;
};
// Selection wins over the target's tint; none is clear.
std::optional<RowTint> nodeRowFill(bool selected, bool isTarget);
std::optional<RowTint> nodeRowOutline(bool selected);

enum class NodeBadge { none, mainLoad, relatedRoot };
NodeBadge nodeBadge(const DashboardProcessNode& node, int depth);

}  // namespace quelvara
