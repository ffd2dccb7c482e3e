#include "pages/live-diagnosis/ProcessCompositionPresentation.h"

#include <cmath>

#include "pages/live-diagnosis/LiveDiagnosisPresentation.h"
#include "services/Localization.h"
#include "services/UnitFormatters.h"
#include "shell/common/DashboardText.h"

namespace quelvara {

namespace {

void appendVisibleRows(const DashboardProcessNode& node, int depth, const ExpandedProcessIDs& expanded,
                       std::vector<VisibleProcessRow>& rows) {
    rows.push_back({&node, depth});
    if (node.children.empty() || !expanded.contains(node.pid)) return;
    for (const DashboardProcessNode& child : node.children) appendVisibleRows(child, depth + 1, expanded, rows);
}

}  // namespace

ExpandedProcessIDs initialExpansion(const DashboardTask* task) {
    return task ? task->targetAncestorPIDs() : ExpandedProcessIDs{};
}

void toggleExpansion(ExpandedProcessIDs& expanded, std::int32_t pid) {
    if (!expanded.erase(pid)) expanded.insert(pid);
}

std::vector<VisibleProcessRow> visibleRows(const std::vector<DashboardProcessNode>& tree,
                                           const ExpandedProcessIDs& expanded) {
    std::vector<VisibleProcessRow> rows;
    for (const DashboardProcessNode& root : tree) appendVisibleRows(root, 0, expanded, rows);
    return rows;
}

std::string nodeDetailText(const DashboardProcessNode& node) {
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
    if (node.isTarget) return NodeBadge::mainLoad;
    return depth == 0 ? NodeBadge::relatedRoot : NodeBadge::none;
}

RowLayout processTreeRowLayout(double typographyScale) {
    RowLayout layout;
    RowColumn name;
    name.title = {12, QFont::Medium};
    name.detail = RowFont{10};
    name.badge = {9, QFont::Medium};
    const auto figure = [](double width, Qt::Alignment alignment, QFont::Weight weight = QFont::Normal) {
        RowColumn column;
        column.width = width;
        column.alignment = alignment;
        column.title = {11, weight};
        return column;
    };
    layout.columns = {name, figure(54, Qt::AlignLeft), figure(54, Qt::AlignRight), figure(78, Qt::AlignRight),
                      figure(62, Qt::AlignRight, QFont::DemiBold)};
    layout.leadingPadding = 10;
    layout.trailingPadding = 10;
    layout.columnSpacing = 8;
    layout.minimumHeight = 44;
    layout.textPadding = 8;
    layout.gap = 3;
    layout.lineSpacing = 2;
    layout.badgeSpacing = 6;
    layout.cornerRadius = 8;
    layout.rule = RowTint{DashboardPalette::border, 0.7};
    layout.indent = 16;
    layout.disclosureWidth = 14;
    layout.disclosureHeight = 28;
    layout.disclosureSpacing = 4;
    layout.disclosure = {9, QFont::DemiBold};
    layout.typographyScale = typographyScale;
    return layout;
}

std::vector<std::string> processTreeColumnTitles() {
    return {localized("进程 / 安全命令"), "PID", "CPU", localized("内存"), localized("资源影响")};
}

DashboardRow processTreeRow(const VisibleProcessRow& visible, bool selected, bool expanded) {
    const DashboardProcessNode& node = *visible.node;
    const auto text = [](const std::string& value, SRGBColor color = DashboardPalette::secondaryText,
                         std::optional<QFont::Weight> weight = std::nullopt) {
        return RowText{toQString(value), color, weight};
    };
    RowCell name;
    name.title = RowText{displaySafe(toQString(node.name)), DashboardPalette::primaryText, std::nullopt};
    name.detail = RowText{displaySafe(toQString(nodeDetailText(node))), DashboardPalette::tertiaryText, std::nullopt};
    switch (nodeBadge(node, visible.depth)) {
        case NodeBadge::mainLoad:
            name.badge = CapsuleLook{toQString(localized("主要负载进程")), DashboardPalette::danger,
                                     DashboardPalette::dangerFill, 1, false, CapsuleLook::kDotSize,
                                     CapsuleLook::kDotSpacing, -1, 5, 2};
            name.badgeWeight = QFont::DemiBold;
            break;
        case NodeBadge::relatedRoot:
            // Plain text in the accent colour, without a background.
            name.badge = CapsuleLook{toQString(localized("关联根")), DashboardPalette::accent, DashboardPalette::accent, 0,
                                     false, CapsuleLook::kDotSize, CapsuleLook::kDotSpacing, -1, 0, 0};
            break;
        case NodeBadge::none:
            break;
    }
    RowCell pid;
    pid.title = text(groupedPIDText(node.pid));
    RowCell cpu;
    cpu.title = node.isTarget ? text(cpuPercentText(node.cpu), DashboardPalette::danger, QFont::DemiBold)
                              : text(cpuPercentText(node.cpu));
    RowCell memory;
    memory.title = text(node.memory());
    RowCell impact;
    impact.title = text(impactWord(node.energyImpact), impactColor(node.energyImpact));

    DashboardRow row;
    row.id = node.id;
    row.content.cells = {std::move(name), std::move(pid), std::move(cpu), std::move(memory), std::move(impact)};
    row.content.fill = nodeRowFill(selected, node.isTarget);
    row.content.outline = nodeRowOutline(selected);
    row.content.depth = visible.depth;
    row.content.disclosure = node.children.empty() ? RowDisclosure::leaf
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

}  // namespace quelvara
