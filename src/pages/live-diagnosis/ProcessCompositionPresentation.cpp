/*
 * Turns a tree of process nodes into the rows of an indented list. visibleRows walks the tree
 * against a set of expanded pids and yields node pointers with depths; processTreeRow then builds
 * the cells, badge, tints and spoken texts of one such row from the small helpers.
 * processTreeRowInputs reduces the same row to comparable values, so that a caller can tell
 * whether it has to be built again. The tree and the expansion set belong to the caller, and the
 * tree must outlive the visible rows, which point into it.
 */
#include "pages/live-diagnosis/ProcessCompositionPresentation.h"

#include <cmath>
#include <tuple>

#include "pages/live-diagnosis/LiveDiagnosisPresentation.h"
#include "services/Localization.h"
#include "services/UnitFormatters.h"
#include "shell/common/DashboardText.h"

namespace quelvara {

namespace {

// Recursive pre-order walk: a node is added before its children, and each level down adds one to
// the depth. The rows keep the node's address, not a copy.
void appendVisibleRows(const DashboardProcessNode& node, int depth, const ExpandedProcessIDs& expanded,
                       std::vector<VisibleProcessRow>& rows) {
    rows.push_back({&node, depth});
    // The node itself is already listed, so a collapsed node hides only what is below it. An
    // expanded pid deeper down stays in the set and takes effect again once its ancestors are
    // open.
    if (node.children.empty() || !expanded.contains(node.pid)) return;
    for (const DashboardProcessNode& child : node.children) appendVisibleRows(child, depth + 1, expanded, rows);
}

}  // namespace

ExpandedProcessIDs initialExpansion(const DashboardTask* task) {
    return task ? task->targetAncestorPIDs() : ExpandedProcessIDs{};
}

void toggleExpansion(ExpandedProcessIDs& expanded, std::int32_t pid) {
    // erase returns the number of pids removed, so 0 means the pid was collapsed and has to be
    // added.
    if (!expanded.erase(pid)) expanded.insert(pid);
}

std::vector<VisibleProcessRow> visibleRows(const std::vector<DashboardProcessNode>& tree,
                                           const ExpandedProcessIDs& expanded) {
    std::vector<VisibleProcessRow> rows;
    // Roots are listed at depth 0 whatever the expansion holds; an empty set therefore still shows
    // every root.
    for (const DashboardProcessNode& root : tree) appendVisibleRows(root, 0, expanded, rows);
    return rows;
}

std::string nodeDetailText(const DashboardProcessNode& node) {
    // The project text brings its own leading separator, which is why the format below joins
    // command and project with none between them. Without a project the part is empty and no stray
    // separator is left.
    const std::string project = node.project ? localizedFormat(" · 项目 %@", {*node.project}) : std::string();
    return localizedFormat("%@ · %@%@ · 磁盘 %@ · %@", {node.roleLabel(), node.command, project, node.disk(), node.duration()});
}

std::string nodeAccessibilityLabel(const DashboardProcessNode& node) {
    // Both formats take the same arguments in the same order; the target's only adds a fixed
    // phrase after the name. A placeholder changed in one has to change in the other.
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
    // The order decides: a selected target gets the accent fill, and the danger tint shows only
    // while it is not selected.
    if (selected) return RowTint{DashboardPalette::accentFill, 1.0};
    if (isTarget) return RowTint{DashboardPalette::dangerFill, 0.55};
    return std::nullopt;
}

std::optional<RowTint> nodeRowOutline(bool selected) {
    if (selected) return RowTint{DashboardPalette::accent, 0.75};
    return std::nullopt;
}

NodeBadge nodeBadge(const DashboardProcessNode& node, int depth) {
    // Tested before the depth, so a target that is itself a root is marked as the main load and
    // not as a related root.
    if (node.isTarget) return NodeBadge::mainLoad;
    return depth == 0 ? NodeBadge::relatedRoot : NodeBadge::none;
}

RowLayout processTreeRowLayout(double typographyScale) {
    // Shared shape of the four columns after the name: a fixed width, an alignment and size 11
    // text, with only the weight optional.
    const auto figure = [](double width, Qt::Alignment alignment, QFont::Weight weight = QFont::Normal) {
        return RowColumn{.width = width, .alignment = alignment, .title = {11, weight}};
    };
    // The columns follow the order of processTreeColumnTitles and of the cells in processTreeRow;
    // one added or moved here has to change in both. The name column sets no width, unlike the
    // others (54, 54, 78 and 62), and alone has a detail font for its second line.
    return RowLayout{.columns = {RowColumn{.title = {12, QFont::Medium}, .detail = RowFont{10}}, figure(54, Qt::AlignLeft),
                                 figure(54, Qt::AlignRight), figure(78, Qt::AlignRight),
                                 figure(62, Qt::AlignRight, QFont::DemiBold)},
                     .leadingPadding = 10,
                     .trailingPadding = 10,
                     .columnSpacing = 8,
                     .minimumHeight = 44,
                     .textPadding = 8,
                     .gap = 3,
                     .rule = RowTint{DashboardPalette::border, 0.7},
                     .indent = 16,
                     .disclosureWidth = 14,
                     .disclosureHeight = 28,
                     .typographyScale = typographyScale};
}

std::vector<std::string> processTreeColumnTitles() {
    return {localized("进程 / 安全命令"), "PID", "CPU", localized("内存"), localized("资源影响")};
}

DashboardRow processTreeRow(const VisibleProcessRow& visible, bool selected, bool expanded) {
    // Whether there are children is read from the node here, while the overload takes it as an
    // argument and never looks at node.children.
    return processTreeRow(*visible.node, visible.depth, !visible.node->children.empty(), selected, expanded);
}

// Builds the whole row from its arguments alone. Whatever it starts to read from the node must
// also be reflected in ProcessTreeRowInputs, or a change in it would go unnoticed by callers that
// compare inputs.
DashboardRow processTreeRow(const DashboardProcessNode& node, int depth, bool hasChildren, bool selected,
                            bool expanded) {
    RowCell name = RowCell::lines(displaySafe(toQString(node.name)), DashboardPalette::primaryText,
                                  displaySafe(toQString(nodeDetailText(node))), DashboardPalette::tertiaryText);
    switch (nodeBadge(node, depth)) {
        case NodeBadge::mainLoad:
            name.badge = CapsuleLook{.text = localizedQString("主要负载进程"),
                                     .foreground = DashboardPalette::danger,
                                     .fill = DashboardPalette::dangerFill,
                                     .horizontalPadding = 5,
                                     .verticalPadding = 2};
            name.badgeWeight = QFont::DemiBold;
            break;
        case NodeBadge::relatedRoot:
            // Plain text in the accent colour, without a background.
            name.badge = CapsuleLook{.text = localizedQString("关联根"),
                                     .foreground = DashboardPalette::accent,
                                     .fillOpacity = 0,
                                     .horizontalPadding = 0,
                                     .verticalPadding = 0};
            break;
        case NodeBadge::none:
            break;
    }
    const QString cpu = toQString(cpuPercentText(node.cpu));
    DashboardRow row;
    // The row is keyed by the node's id, while the identifiers set further down are made from the
    // pid.
    row.id = node.id;
    row.content.cells = {std::move(name), RowCell::of(toQString(groupedPIDText(node.pid)), DashboardPalette::secondaryText),
                         node.isTarget ? RowCell::of(cpu, DashboardPalette::danger, QFont::DemiBold)
                                       : RowCell::of(cpu, DashboardPalette::secondaryText),
                         RowCell::of(toQString(node.memory()), DashboardPalette::secondaryText),
                         RowCell::of(toQString(impactWord(node.energyImpact)), impactColor(node.energyImpact))};
    row.content.fill = nodeRowFill(selected, node.isTarget);
    row.content.outline = nodeRowOutline(selected);
    row.content.depth = depth;
    // A node without children is a leaf even if its pid is in the expanded set; expanded matters
    // only when there is something to open.
    row.content.disclosure = !hasChildren ? RowDisclosure::leaf
                             : expanded            ? RowDisclosure::expanded
                                                   : RowDisclosure::collapsed;
    row.name = toQString(nodeRowIdentifier(node));
    row.accessibleName = displaySafe(toQString(nodeAccessibilityLabel(node)));
    row.accessibleValue = toQString(selectionValueText(selected));
    row.hint = localizedQString(nodeRowAccessibilityHintKey);
    row.disclosureName = toQString(nodeToggleIdentifier(node));
    row.disclosureLabel = toQString(nodeToggleAccessibilityLabel(expanded));
    return row;
}

}  // namespace quelvara

namespace quelvara {

ProcessTreeRowInputs processTreeRowInputs(const VisibleProcessRow& row, bool selected, bool expanded) {
    const DashboardProcessNode& node = *row.node;
    // Filled by position, so the order must match the fields of ProcessTreeRowInputs. CPU and
    // duration go in as coarse values to ignore changes too small to show. Finiteness is kept
    // beside the rounded CPU, so a finite and a non-finite reading differ even if they round
    // alike.
    return {node.name,
            node.command,
            node.project,
            node.pid,
            node.isTarget,
            node.energyImpact,
            roundedCPU(node.cpu),
            std::isfinite(node.cpu),
            node.residentBytes,
            node.diskBytesPerSecond,
            durationTextUnits(node.durationSeconds),
            row.depth,
            !node.children.empty(),
            expanded,
            selected};
}

bool differsOnlyInDuration(const ProcessTreeRowInputs& a, const ProcessTreeRowInputs& b) {
    // Ties every field but durationUnits as references, without copying strings. A field added to
    // ProcessTreeRowInputs belongs here too; otherwise a change in it that comes with a new
    // duration would pass as a change of duration alone.
    const auto rest = [](const ProcessTreeRowInputs& inputs) {
        return std::tie(inputs.name, inputs.command, inputs.project, inputs.pid, inputs.isTarget, inputs.impact,
                        inputs.cpu, inputs.cpuFinite, inputs.residentBytes, inputs.diskBytesPerSecond, inputs.depth,
                        inputs.hasChildren, inputs.expanded, inputs.selected);
    };
    // Equal inputs give false: units 5 against 6 with the rest equal is true, 5 against 5 is
    // false, and 5 against 6 with another pid is false.
    return a.durationUnits != b.durationUnits && rest(a) == rest(b);
}

}  // namespace quelvara
