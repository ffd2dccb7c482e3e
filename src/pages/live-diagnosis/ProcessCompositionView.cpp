#include "pages/live-diagnosis/ProcessCompositionView.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "pages/live-diagnosis/LiveDiagnosisPresentation.h"
#include "shell/common/DashboardScrollArea.h"
#include "shell/common/DashboardSymbols.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/EmptyStateView.h"
#include "shell/common/OneLineLabel.h"

namespace quelvara {

namespace {

constexpr double kPadding = 10;
constexpr double kSpacing = 8;
constexpr double kPIDWidth = 54;
constexpr double kCPUWidth = 54;
constexpr double kMemoryWidth = 78;
constexpr double kImpactWidth = 62;
constexpr double kIndent = 16;
constexpr double kToggleWidth = 14;
constexpr double kToggleHeight = 28;

struct Columns {
    QRectF name, pid, cpu, memory, impact;
};

Columns columnsFor(double width, double height) {
    const double fixed = kPIDWidth + kCPUWidth + kMemoryWidth + kImpactWidth + 4 * kSpacing;
    const double nameWidth = std::max(0.0, width - 2 * kPadding - fixed);
    Columns c;
    double x = kPadding;
    c.name = QRectF(x, 0, nameWidth, height);
    x += nameWidth + kSpacing;
    c.pid = QRectF(x, 0, kPIDWidth, height);
    x += kPIDWidth + kSpacing;
    c.cpu = QRectF(x, 0, kCPUWidth, height);
    x += kCPUWidth + kSpacing;
    c.memory = QRectF(x, 0, kMemoryWidth, height);
    x += kMemoryWidth + kSpacing;
    c.impact = QRectF(x, 0, kImpactWidth, height);
    return c;
}

}  // namespace

ProcessTreeToggle::ProcessTreeToggle(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(static_cast<int>(kToggleWidth), static_cast<int>(kToggleHeight));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void ProcessTreeToggle::setState(bool expanded, bool hasChildren, const DashboardLayoutMetrics& layout) {
    if (expanded == expanded_ && hasChildren == hasChildren_ && layout == layout_) return;
    expanded_ = expanded;
    hasChildren_ = hasChildren;
    layout_ = layout;
    setEnabled(hasChildren);
    setAccessibleName(toQString(nodeToggleAccessibilityLabel(expanded)));
    update();
}

void ProcessTreeToggle::paintEvent(QPaintEvent*) {
    if (!hasChildren_) return;  // keeps its slot, so names of one depth line up
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawSymbol(painter, QRectF(rect()), expanded_ ? "chevron.down" : "chevron.right",
               DashboardPalette::tertiaryText.color(), dashboardFontSize(9, layout_.typographyScale) * 1.3);
}

ProcessTreeRow::ProcessTreeRow(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setWhatsThis(localizedQString(nodeRowAccessibilityHintKey));
    toggle_ = new ProcessTreeToggle(this);
}

void ProcessTreeRow::setIdentity(std::int32_t pid, const QString& rowName, const QString& toggleName) {
    pid_ = pid;
    setObjectName(rowName);
    toggle_->setObjectName(toggleName);
}

void ProcessTreeRow::setContent(const Content& content, const DashboardLayoutMetrics& layout) {
    if (content == content_ && layout == layout_) return;
    const bool resized = layout != layout_;
    content_ = content;
    layout_ = layout;
    toggle_->setState(content.expanded, content.hasChildren, layout);
    placeToggle();
    if (resized) updateGeometry();
    update();
}

QSize ProcessTreeRow::sizeHint() const {
    const QFontMetricsF name(dashboardFont(layout_, 12, QFont::Medium));
    const QFontMetricsF detail(dashboardFont(layout_, 10));
    return {0, std::max(kMinimumHeight, static_cast<int>(std::ceil(name.height() + 2 + detail.height() + 8)))};
}

void ProcessTreeRow::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    placeToggle();
}

void ProcessTreeRow::placeToggle() {
    const double x = kPadding + content_.depth * kIndent;
    toggle_->move(static_cast<int>(x), static_cast<int>((height() - kToggleHeight) / 2));
}

bool ProcessTreeRow::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        return answerElisionToolTip(event, this, content_.name + QLatin1Char('\n') + content_.detail, textCut_);
    }
    return QAbstractButton::event(event);
}

void ProcessTreeRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    if (content_.fill) painter.fillPath(shape, content_.fill->color.color(content_.fill->opacity));
    painter.fillRect(QRectF(0, height() - 1, width(), 1), DashboardPalette::border.color(0.7));
    if (content_.outline) {
        painter.setPen(QPen(content_.outline->color.color(content_.outline->opacity), 1));
        painter.drawPath(shape);
    } else if (hasFocus()) {
        painter.setPen(QPen(DashboardPalette::accent.color(0.5), 1));
        painter.drawPath(shape);
    }

    const Columns columns = columnsFor(width(), height());
    const QFont nameFont = dashboardFont(layout_, 12, QFont::Medium);
    const QFont detailFont = dashboardFont(layout_, 10);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF detailMetrics(detailFont);
    const double textX = columns.name.left() + content_.depth * kIndent + kToggleWidth + 4;
    const double textWidth = std::max(0.0, columns.name.right() - textX);
    const double top = (height() - (nameMetrics.height() + 2 + detailMetrics.height())) / 2;

    // Title line: the name, then the badge.
    QString badgeText;
    QFont badgeFont;
    if (content_.badge == NodeBadge::mainLoad) {
        badgeText = localizedQString("主要负载进程");
        badgeFont = dashboardFont(layout_, 9, QFont::DemiBold);
    } else if (content_.badge == NodeBadge::relatedRoot) {
        badgeText = localizedQString("关联根");
        badgeFont = dashboardFont(layout_, 9, QFont::Medium);
    }
    const QFontMetricsF badgeMetrics(badgeFont);
    const double badgePadding = content_.badge == NodeBadge::mainLoad ? 5 : 0;
    const double badgeWidth = badgeText.isEmpty() ? 0 : badgeMetrics.horizontalAdvance(badgeText) + 2 * badgePadding;
    const double nameRoom = std::max(0.0, textWidth - (badgeWidth > 0 ? badgeWidth + 6 : 0));
    const QString name = nameMetrics.elidedText(content_.name, Qt::ElideRight, nameRoom);
    painter.setFont(nameFont);
    painter.setPen(DashboardPalette::primaryText.color());
    const QRectF nameRect(textX, top, nameRoom, nameMetrics.height());
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, name);
    if (badgeWidth > 0) {
        const double badgeX = textX + nameMetrics.horizontalAdvance(name) + 6;
        const double badgeHeight = badgeMetrics.height() + 4;
        const QRectF badge(badgeX, nameRect.center().y() - badgeHeight / 2, badgeWidth, badgeHeight);
        if (content_.badge == NodeBadge::mainLoad) {
            QPainterPath capsule;
            capsule.addRoundedRect(badge, badgeHeight / 2, badgeHeight / 2);
            painter.fillPath(capsule, DashboardPalette::dangerFill.color());
            painter.setPen(DashboardPalette::danger.color());
        } else {
            painter.setPen(DashboardPalette::accent.color());
        }
        painter.setFont(badgeFont);
        painter.drawText(badge, Qt::AlignCenter, badgeText);
    }
    const QString detail = detailMetrics.elidedText(content_.detail, Qt::ElideRight, textWidth);
    textCut_ = name != content_.name || detail != content_.detail;
    painter.setFont(detailFont);
    painter.setPen(DashboardPalette::tertiaryText.color());
    painter.drawText(QRectF(textX, top + nameMetrics.height() + 2, textWidth, detailMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, detail);

    const QFont figureFont = dashboardFont(layout_, 11);
    painter.setFont(figureFont);
    painter.setPen(DashboardPalette::secondaryText.color());
    painter.drawText(columns.pid, Qt::AlignLeft | Qt::AlignVCenter, content_.pid);
    painter.drawText(columns.memory, Qt::AlignRight | Qt::AlignVCenter, content_.memory);
    if (content_.isTarget) {
        painter.setFont(dashboardFont(layout_, 11, QFont::DemiBold));
        painter.setPen(DashboardPalette::danger.color());
    }
    painter.drawText(columns.cpu, Qt::AlignRight | Qt::AlignVCenter, content_.cpu);
    painter.setFont(dashboardFont(layout_, 11, QFont::DemiBold));
    painter.setPen(content_.impactColor.color());
    painter.drawText(columns.impact, Qt::AlignRight | Qt::AlignVCenter, content_.impact);
}

ProcessTreeHeader::ProcessTreeHeader(QWidget* parent) : QWidget(parent) { setFixedHeight(26); }

void ProcessTreeHeader::setLayoutMetrics(const DashboardLayoutMetrics& layout) {
    layout_ = layout;
    update();
}

void ProcessTreeHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 7, 7);
    painter.fillPath(shape, DashboardPalette::subtleFill.color());
    const Columns columns = columnsFor(width(), height());
    painter.setFont(dashboardFont(layout_, 10, QFont::Medium));
    painter.setPen(DashboardPalette::tertiaryText.color());
    painter.drawText(columns.name, Qt::AlignLeft | Qt::AlignVCenter, localizedQString("进程 / 安全命令"));
    painter.drawText(columns.pid, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("PID"));
    painter.drawText(columns.cpu, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("CPU"));
    painter.drawText(columns.memory, Qt::AlignRight | Qt::AlignVCenter, localizedQString("内存"));
    painter.drawText(columns.impact, Qt::AlignRight | Qt::AlignVCenter, localizedQString("资源影响"));
}

ProcessCompositionView::ProcessCompositionView(const DashboardLayoutMetrics& layout, QWidget* parent)
    : QWidget(parent), layout_(layout) {
    setObjectName(QStringLiteral("processCompositionPanel"));
    auto* panel = new QVBoxLayout(this);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(8);

    header_ = new ProcessTreeHeader(this);
    panel->addWidget(header_);

    scroll_ = new DashboardScrollArea(this);
    rowsHost_ = scroll_->content();
    rowsLayout_ = scroll_->column();
    rowsLayout_->setContentsMargins(0, 2, 0, 2);
    rowsLayout_->setSpacing(3);
    rowsLayout_->addStretch(1);
    rows_ = std::make_unique<KeyedWidgetColumn<ProcessTreeRow>>(rowsLayout_, 0);
    panel->addWidget(scroll_, 1);

    caption_ = plainLabel(localizedQString("缩进表示当前采样内的 PPID 父子关系；多个顶层节点属于同一负载来源的关联进程。"), this);
    caption_->setWordWrap(true);
    setTextColor(*caption_, DashboardPalette::tertiaryText);
    fonts_.add(caption_, 10);
    panel->addWidget(caption_);

    empty_ = new EmptyStateView(this);
    empty_->setContent(QStringLiteral("point.3.connected.trianglepath.dotted"), localizedQString("暂无进程组成"),
                       localizedQString("完成进程采样后显示父子关系和节点负载。"));
    panel->addWidget(empty_, 1);

    setLayoutMetrics(layout);
}

ProcessCompositionView::~ProcessCompositionView() = default;

void ProcessCompositionView::setLayoutMetrics(const DashboardLayoutMetrics& layout) {
    layout_ = layout;
    fonts_.apply(layout);
    header_->setLayoutMetrics(layout);
}

void ProcessCompositionView::refresh(const DashboardTask* task, const std::optional<std::string>& selectedProcessID) {
    const std::optional<std::string> taskID = task ? std::optional<std::string>(task->id) : std::nullopt;
    if (!shownTaskID_ || *shownTaskID_ != taskID) {
        shownTaskID_ = taskID;
        expanded_ = initialExpansion(task);
    }

    const bool hasRows = task != nullptr && !task->processTree.empty();
    setVisibleIfChanged(*scroll_, hasRows);
    setVisibleIfChanged(*caption_, hasRows);
    setVisibleIfChanged(*empty_, !hasRows);

    const std::vector<VisibleProcessRow> visible =
        hasRows ? visibleRows(task->processTree, expanded_) : std::vector<VisibleProcessRow>{};
    std::vector<std::string> ids;
    ids.reserve(visible.size());
    for (const VisibleProcessRow& row : visible) ids.push_back(row.node->id);
    rows_->sync(
        ids,
        [&](const std::string& id) {
            auto* row = new ProcessTreeRow(rowsHost_);
            connect(row, &QAbstractButton::clicked, this, [this, id] { emit processSelected(id); });
            connect(row->toggle(), &QAbstractButton::clicked, this, [this, row] {
                toggleExpansion(expanded_, row->pid());
                emit expansionChanged();
            });
            return row;
        },
        [&](ProcessTreeRow* row, std::size_t index) {
            const VisibleProcessRow& visibleRow = visible[index];
            const DashboardProcessNode& node = *visibleRow.node;
            const bool selected = selectedProcessID && *selectedProcessID == node.id;
            if (row->pid() != node.pid) {
                row->setIdentity(node.pid, toQString(nodeRowIdentifier(node)), toQString(nodeToggleIdentifier(node)));
            }
            ProcessTreeRow::Content content;
            content.depth = visibleRow.depth;
            content.name = displaySafe(toQString(node.name));
            content.detail = displaySafe(toQString(nodeDetailText(node)));
            content.pid = toQString(groupedPIDText(node.pid));
            content.cpu = toQString(cpuPercentText(node.cpu));
            content.memory = toQString(node.memory());
            content.impact = toQString(impactWord(node.energyImpact));
            content.impactColor = impactColor(node.energyImpact);
            content.isTarget = node.isTarget;
            content.badge = nodeBadge(node, visibleRow.depth);
            content.fill = nodeRowFill(selected, node.isTarget);
            content.outline = nodeRowOutline(selected);
            content.hasChildren = !node.children.empty();
            content.expanded = expanded_.contains(node.pid);
            row->setContent(content, layout_);
            setAccessibilityIfChanged(*row, displaySafe(toQString(nodeAccessibilityLabel(node))),
                                      toQString(selectionValueText(selected)));
        });
}

}  // namespace quelvara
