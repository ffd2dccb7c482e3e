/*
 * Shows one source's process tree in a row list and rebuilds as few rows as it can. refresh
 * compares each visible row's inputs with those it was last built from, and either keeps the row,
 * builds it anew, or marks it stale when it is far from view and only its duration changed.
 * Scrolling, resizing, showing or a new layout then leads to remakeStaleRowsNearView, which builds
 * the stale rows that came close. Both paths share shown_, which must describe what the list
 * really paints, and remaking_, which stops them from nesting.
 */
#include "pages/live-diagnosis/ProcessCompositionView.h"

#include <QEvent>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "shell/common/DashboardRow.h"
#include "shell/common/DashboardRowList.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/EmptyStateView.h"

namespace quelvara {

namespace {

// A copy of a node's own fields: a stale row is made again from it after the
// store's tree has moved on. Assigning reuses the copy's storage.
void assignWithoutChildren(DashboardProcessNode& copy, const DashboardProcessNode& node) {
    // The children are not touched, so the copy cannot tell whether the node has any; the pending
    // inputs carry that as hasChildren. A node field newly used by processTreeRow has to be copied
    // here as well, or late rows would lack it.
    copy.id = node.id;
    copy.name = node.name;
    copy.pid = node.pid;
    copy.parentPID = node.parentPID;
    copy.startTime = node.startTime;
    copy.cpu = node.cpu;
    copy.residentBytes = node.residentBytes;
    copy.diskBytesPerSecond = node.diskBytesPerSecond;
    copy.durationSeconds = node.durationSeconds;
    copy.energyImpact = node.energyImpact;
    copy.command = node.command;
    copy.project = node.project;
    copy.isTarget = node.isTarget;
}

QStringList titles() {
    QStringList made;
    for (const std::string& title : processTreeColumnTitles()) made << toQString(title);
    return made;
}

}  // namespace

ProcessCompositionView::ProcessCompositionView(const DashboardLayoutMetrics& layout, QWidget* parent)
    : QWidget(parent), layout_(layout) {
    setObjectName(QStringLiteral("processCompositionPanel"));
    auto* panel = new QVBoxLayout(this);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(8);

    DashboardRowHeader::Style style;
    style.height = kProcessTreeHeaderHeight;
    style.fill = DashboardPalette::subtleFill;
    style.cornerRadius = 7;
    header_ = new DashboardRowHeader(titles(), style, this);
    panel->addWidget(header_);

    rows_ = new DashboardRowList(this);
    rows_->setObjectName(QStringLiteral("processTree"));
    rows_->setVerticalPadding(2, 2);
    connect(rows_, &DashboardRowList::rowActivated, this, &ProcessCompositionView::processSelected);
    connect(rows_, &DashboardRowList::disclosureToggled, this, [this](const std::string& nodeID) {
        // The list reports a node id but the expansion is keyed by pid, so the pid comes from the
        // row's recorded inputs. A stale row serves as well, since its pid cannot differ from the
        // pending one. Ids not listed are ignored.
        const auto found = shown_.find(nodeID);
        if (found == shown_.end()) return;
        toggleExpansion(expanded_, found->second.inputs.pid);
        emit expansionChanged();
    });
    // The titles stay above the cells when the rows lose room to their scroll bar.
    connect(rows_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        // A maximum above 0 means the rows overflow the viewport; at 0 nothing scrolls and the
        // header uses the full width.
        header_->setTrailingInset(maximum > 0 ? rows_->verticalScrollBar()->sizeHint().width() : 0);
    });
    panel->addWidget(rows_, 1);
    // Stale rows that scrolling, a resize or showing brings near the view are made at once.
    connect(rows_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { remakeStaleRowsNearView(); });
    // The viewport receives its own resize and show events, so they are caught by a filter and not
    // by this widget's handlers.
    rows_->viewport()->installEventFilter(this);

    caption_ = plainLabel(localizedQString("缩进表示当前采样内的 PPID 父子关系；多个顶层节点属于同一负载来源的关联进程。"), this);
    caption_->setWordWrap(true);
    setTextColor(*caption_, DashboardPalette::tertiaryText);
    fonts_.add(caption_, 10);
    panel->addWidget(caption_);

    empty_ = new EmptyStateView(this);
    empty_->setContent(QStringLiteral("point.3.connected.trianglepath.dotted"), localizedQString("暂无进程组成"),
                       localizedQString("完成进程采样后显示父子关系和节点负载。"));
    panel->addWidget(empty_, 1);

    // Comes last because it uses the header, the list and the fonts registered above.
    setLayoutMetrics(layout);
}

ProcessCompositionView::~ProcessCompositionView() = default;

const std::vector<std::string>& ProcessCompositionView::rowIDs() const { return rows_->ids(); }

void ProcessCompositionView::setLayoutMetrics(const DashboardLayoutMetrics& layout) {
    layout_ = layout;
    fonts_.apply(layout);
    const RowLayout rows = processTreeRowLayout(layout.typographyScale);
    header_->setRowLayout(rows);
    rows_->setRowLayout(rows);
    // A new typography scale may change the row pitch, which moves other rows into the live band.
    remakeStaleRowsNearView();
}

bool ProcessCompositionView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == rows_->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        remakeStaleRowsNearView();
    }
    // The event is only observed: the base class decides the result, so the viewport still handles
    // it.
    return QWidget::eventFilter(watched, event);
}

// Turns the scroll position into row indexes, with one viewport height of margin on both sides.
// With a pitch of 44, a viewport of 440 and a scroll value of 880, the band runs from 440 to 1760,
// giving rows [10, 41); with a count of 30 that becomes [10, 30).
std::pair<std::size_t, std::size_t> ProcessCompositionView::liveBand(std::size_t count) const {
    const double pitch = rows_->pitch();
    if (!rows_->isVisible() || pitch <= 0) return {0, count};
    const double screen = rows_->viewport()->height();
    const double top = rows_->verticalScrollBar()->value() - screen;
    const double bottom = rows_->verticalScrollBar()->value() + 2 * screen;
    // Near the top the margin reaches above row 0, and a negative value must be raised to 0 before
    // the cast to an unsigned type.
    const auto first = static_cast<std::size_t>(std::max(0.0, std::floor(top / pitch)));
    const auto last = static_cast<std::size_t>(std::max(0.0, std::ceil(bottom / pitch)) + 1);
    return {std::min(first, count), std::min(last, count)};
}

void ProcessCompositionView::remakeStaleRowsNearView() {
    // setRows can move the scroll bar, whose signal leads back here; without this guard the list
    // would be changed again in the middle of a change.
    if (remaking_) return;
    const std::vector<std::string>& ids = rows_->ids();
    const auto [first, last] = liveBand(ids.size());
    std::vector<ShownRow*> near;
    for (std::size_t i = first; i < last; ++i) {
        const auto found = shown_.find(ids[i]);
        if (found != shown_.end() && found->second.stale) near.push_back(&found->second);
    }
    // Most scroll steps may find nothing stale, and leaving here spares them a full setRows call.
    if (near.empty()) return;
    std::vector<DashboardRow> rows;
    rows.reserve(ids.size());
    // setRows takes the complete list, so each row starts as kept and only the stale ones in the
    // band are replaced.
    for (const std::string& id : ids) rows.push_back(DashboardRow::kept(id));
    for (std::size_t i = first, n = 0; i < last && n < near.size(); ++i) {
        const auto found = shown_.find(ids[i]);
        if (found == shown_.end() || !found->second.stale) continue;
        ShownRow& shown = found->second;
        // A stale row has a pending value: refresh fills it before setting the flag. It stays in
        // place afterwards so that its storage can be reused.
        PendingRow& pending = *shown.pending;
        rows[i] = processTreeRow(pending.node, pending.inputs.depth, pending.inputs.hasChildren,
                                 pending.inputs.selected, pending.inputs.expanded);
        // Recorded together with the new row, so the next refresh compares against what is now
        // painted.
        shown.inputs = pending.inputs;
        shown.stale = false;
        ++n;
    }
    remaking_ = true;
    rows_->setRows(std::move(rows));
    remaking_ = false;
}

void ProcessCompositionView::refresh(const DashboardTask* task, const std::optional<std::string>& selectedProcessID) {
    const std::optional<std::string> taskID = task ? std::optional<std::string>(task->id) : std::nullopt;
    // The outer optional is empty only before the first refresh, the inner one when no source is
    // shown. Repeated refreshes without a source thus compare equal, and new samples of one source
    // keep the user's expansion.
    if (!shownTaskID_ || *shownTaskID_ != taskID) {
        shownTaskID_ = taskID;
        expanded_ = initialExpansion(task);
    }

    const bool hasRows = task != nullptr && !task->processTree.empty();
    // Visibility is settled before liveBand is asked, since it treats every row as live while the
    // list is hidden.
    setVisibleIfChanged(*rows_, hasRows);
    setVisibleIfChanged(*caption_, hasRows);
    setVisibleIfChanged(*empty_, !hasRows);

    const std::vector<VisibleProcessRow> visible =
        hasRows ? visibleRows(task->processTree, expanded_) : std::vector<VisibleProcessRow>{};
    const std::uint64_t refresh = ++refreshes_;
    // Rows placed by their new order; a screen of margin covers a shift of the scroll position.
    const auto [first, last] = liveBand(visible.size());
    std::vector<DashboardRow> rows;
    rows.reserve(visible.size());
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const VisibleProcessRow& row = visible[i];
        const DashboardProcessNode& node = *row.node;
        const bool selected = selectedProcessID && *selectedProcessID == node.id;
        const bool expanded = expanded_.contains(node.pid);
        ProcessTreeRowInputs inputs = processTreeRowInputs(row, selected, expanded);
        // A new entry holds default inputs that describe no painted row, so `added` rules out
        // keeping it in the branches below.
        auto [entry, added] = shown_.try_emplace(node.id);
        ShownRow& shown = entry->second;
        if (!added && shown.inputs == inputs) {
            rows.push_back(DashboardRow::kept(node.id));
            // The inputs may have returned to what is painted, for example units 5, then 6, then 5
            // again; the pending value is then out of date and must not be used.
            shown.stale = false;
        } else if (!added && (i < first || i >= last) && differsOnlyInDuration(shown.inputs, inputs)) {
            // Far from view: shown as it is until it nears the view.
            rows.push_back(DashboardRow::kept(node.id));
            // shown.inputs stays as it was, since the old row is still painted. If that shows
            // units 5 and samples bring 6 and then 7, both are compared with 5 and pending ends at
            // 7.
            if (!shown.pending) shown.pending.emplace();
            assignWithoutChildren(shown.pending->node, node);
            shown.pending->inputs = std::move(inputs);
            shown.stale = true;
        } else {
            // Built at once: a row that is new, in the band, or changed in more than its duration.
            rows.push_back(processTreeRow(row, selected, expanded));
            shown.inputs = std::move(inputs);
            shown.stale = false;
        }
        shown.refresh = refresh;
    }
    remaking_ = true;
    rows_->setRows(std::move(rows));
    remaking_ = false;
    // Each visible id has an entry, so a larger map holds rows that left the list. Dropping them
    // means that a row reopened later is built in full instead of being handed on as kept.
    if (shown_.size() > visible.size()) {
        std::erase_if(shown_, [refresh](const auto& entry) { return entry.second.refresh != refresh; });
    }
    // Scroll signals during setRows were ignored, so the band is checked once more at the final
    // position.
    remakeStaleRowsNearView();
}

}  // namespace quelvara
