#include "pages/live-diagnosis/ProcessCompositionView.h"

#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include "shell/common/DashboardRow.h"
#include "shell/common/DashboardRowList.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/EmptyStateView.h"

namespace quelvara {

namespace {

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
        const auto found = shown_.find(nodeID);
        if (found == shown_.end()) return;
        toggleExpansion(expanded_, found->second.inputs.pid);
        emit expansionChanged();
    });
    // The titles stay above the cells when the rows lose room to their scroll bar.
    connect(rows_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        header_->setTrailingInset(maximum > 0 ? rows_->verticalScrollBar()->sizeHint().width() : 0);
    });
    panel->addWidget(rows_, 1);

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

const std::vector<std::string>& ProcessCompositionView::rowIDs() const { return rows_->ids(); }

void ProcessCompositionView::setLayoutMetrics(const DashboardLayoutMetrics& layout) {
    layout_ = layout;
    fonts_.apply(layout);
    const RowLayout rows = processTreeRowLayout(layout.typographyScale);
    header_->setRowLayout(rows);
    rows_->setRowLayout(rows);
}

void ProcessCompositionView::refresh(const DashboardTask* task, const std::optional<std::string>& selectedProcessID) {
    const std::optional<std::string> taskID = task ? std::optional<std::string>(task->id) : std::nullopt;
    if (!shownTaskID_ || *shownTaskID_ != taskID) {
        shownTaskID_ = taskID;
        expanded_ = initialExpansion(task);
    }

    const bool hasRows = task != nullptr && !task->processTree.empty();
    setVisibleIfChanged(*rows_, hasRows);
    setVisibleIfChanged(*caption_, hasRows);
    setVisibleIfChanged(*empty_, !hasRows);

    const std::vector<VisibleProcessRow> visible =
        hasRows ? visibleRows(task->processTree, expanded_) : std::vector<VisibleProcessRow>{};
    const std::uint64_t refresh = ++refreshes_;
    std::vector<DashboardRow> rows;
    rows.reserve(visible.size());
    for (const VisibleProcessRow& row : visible) {
        const DashboardProcessNode& node = *row.node;
        const bool selected = selectedProcessID && *selectedProcessID == node.id;
        const bool expanded = expanded_.contains(node.pid);
        ProcessTreeRowInputs inputs = processTreeRowInputs(row, selected, expanded);
        auto [entry, added] = shown_.try_emplace(node.id);
        if (!added && entry->second.inputs == inputs) {
            rows.push_back(DashboardRow::kept(node.id));
        } else {
            rows.push_back(processTreeRow(row, selected, expanded));
            entry->second.inputs = std::move(inputs);
        }
        entry->second.refresh = refresh;
    }
    rows_->setRows(std::move(rows));
    if (shown_.size() > visible.size()) {
        std::erase_if(shown_, [refresh](const auto& entry) { return entry.second.refresh != refresh; });
    }
}

}  // namespace quelvara
