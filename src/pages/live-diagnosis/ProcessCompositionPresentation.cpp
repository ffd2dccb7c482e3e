/*
 * Flattens a process tree into the rows to draw and derives each row's texts, tints and badge. The
 * functions keep no state: the caller owns the set of open pids, starts it with initialExpansion,
 * changes it with toggleExpansion and calls visibleRows again to see the effect.
 */
#include "pages/live-diagnosis/ProcessCompositionPresentation.h"

#include "pages/live-diagnosis/LiveDiagnosisPresentation.h"
#include "services/Localization.h"

namespace quelvara {

namespace {

// A node's pid in the set opens only that node. With 10 closed, its child 20 gets no row even if
// 20 is in the set; once 10 opens, 20 appears at depth 1 with its own children already open.
void appendVisibleRows(const DashboardProcessNode& node, int depth, const ExpandedProcessIDs& expanded,
                       std::vector<VisibleProcessRow>& rows) {
    // The row holds the node's address, so the tree must outlive the rows and stay unmodified
    // while they are used.
    rows.push_back({&node, depth});
    if (node.children.empty() || !expanded.contains(node.pid)) return;
    for (const DashboardProcessNode& child : node.children) appendVisibleRows(child, depth + 1, expanded, rows);
}

}  // namespace

ExpandedProcessIDs initialExpansion(const DashboardTask* task) {
    return task ? task->targetAncestorPIDs() : ExpandedProcessIDs{};
}

void toggleExpansion(ExpandedProcessIDs& expanded, std::int32_t pid) {
    // erase returns how many pids it removed, so 0 means the node was closed and is opened now.
    if (!expanded.erase(pid)) expanded.insert(pid);
}

std::vector<VisibleProcessRow> visibleRows(const std::vector<DashboardProcessNode>& tree,
                                           const ExpandedProcessIDs& expanded) {
    std::vector<VisibleProcessRow> rows;
    for (const DashboardProcessNode& root : tree) appendVisibleRows(root, 0, expanded, rows);
    return rows;
}

std::string nodeDetailText(const DashboardProcessNode& node) {
    // The separator belongs to the optional part, so a node without a project leaves no empty slot
    // between dots.
    const std::string project = node.project ? localizedFormat(" · 项目 %@", {*node.project}) : std::string();
    return localizedFormat("%@ · %@%@ · 磁盘 %@ · %@", {node.roleLabel(), node.command, project, node.disk(), node.duration()});
}

std::string nodeAccessibilityLabel(const DashboardProcessNode& node) {
    const char* format = node.isTarget ? "%@，主要负载进程，%@，PID %d，CPU %d%%，内存 %@，磁盘 %@，估算资源影响 %@"
                                       : "%@，%@，PID %d，CPU %d%%，内存 %@，磁盘 %@，估算资源影响 %@";
    return localizedFormat(format, {node.name, node.roleLabel(), std::int64_t{node.pid}, roundedCPU(node.cpu),
                                    node.memory(), node.disk(), impactWord(node.energyImpact)});
}

std::string nodeRowIdentifier(const DashboardProcessNode& node) {
    return "processTree-node-" + std::to_string(node.pid);
}

std::string nodeToggleIdentifier(const DashboardProcessNode& node) {
    return "processTree-toggle-" + std::to_string(node.pid);
}

std::string nodeToggleAccessibilityLabel(bool expanded) { return localized(expanded ? "折叠子进程" : "展开子进程"); }

std::optional<RowTint> nodeRowFill(bool selected, bool isTarget) {
    if (selected) return RowTint{DashboardPalette::accentFill, 1.0};
    if (isTarget) return RowTint{DashboardPalette::dangerFill, 0.55};
    return std::nullopt;
}

std::optional<RowTint> nodeRowOutline(bool selected) {
    if (selected) return RowTint{DashboardPalette::accent, 0.75};
    return std::nullopt;
}

NodeBadge nodeBadge(const DashboardProcessNode& node, int depth) {
    // Tested before depth, so a target that is itself a root is marked as the main load.
    if (node.isTarget) return NodeBadge::mainLoad;
    return depth == 0 ? NodeBadge::relatedRoot : NodeBadge::none;
}

}  // namespace quelvara
