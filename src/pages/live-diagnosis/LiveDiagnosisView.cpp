/*
 * Builds the live-diagnosis page and keeps its parts in step with the store. The source list
 * stands beside a workspace that stacks the path summary, the process tree, and the evidence and
 * operation panels. Choosing a source or process calls an action rather than changing a widget,
 * and the parts are refreshed when storeChanged reports properties they read. The query and the
 * scope live in the page itself, so their setters refresh the source list directly. applyLayout
 * sets the page's own geometry and needs the widgets that the constructor builds.
 */
#include "pages/live-diagnosis/LiveDiagnosisView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <utility>

#include "diagnosis/DashboardStore.h"
#include "pages/live-diagnosis/DiagnosisEvidenceView.h"
#include "pages/live-diagnosis/DiagnosisPathSummary.h"
#include "pages/live-diagnosis/LoadSourceList.h"
#include "pages/live-diagnosis/ProcessCompositionView.h"
#include "pages/live-diagnosis/ProcessOperationPanel.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardScrollArea.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"

namespace quelvara {

namespace {

// The block under the tree: a rule across its top, 16 points above the panels.
class RuledBlock : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRectF(0, 0, width(), 1), DashboardPalette::border.color());
    }
};

// Each mask lists what one part's refresh reads, and storeChanged tests it; a property that a part
// starts to read must be added here, or the part goes stale. The source list needs allTasks even
// in the attention scope, for its subtitle and its status line, and latestSystemSample because the
// empty state's title depends on whether there is a sample.
constexpr StoreChanges kSourceListReads{StoreProperty::liveTasks, StoreProperty::allTasks,
                                        StoreProperty::selectedTaskID, StoreProperty::selectedProcessID,
                                        StoreProperty::latestSystemSample};
// Shared by the path summary and the process tree, which both take the selected source and node. A
// change of latestSystemSample alone does not refresh them.
constexpr StoreChanges kSelectionReads{StoreProperty::allTasks, StoreProperty::selectedTaskID,
                                       StoreProperty::selectedProcessID};
// Only this mask holds the termination and recovery properties, so a change in those alone
// refreshes the operation panel and nothing else.
constexpr StoreChanges kOperationReads{StoreProperty::allTasks,          StoreProperty::selectedTaskID,
                                       StoreProperty::selectedProcessID, StoreProperty::liveTasks,
                                       StoreProperty::terminationStatus, StoreProperty::terminationMessage,
                                       StoreProperty::recoveryState,     StoreProperty::recoveryContext,
                                       StoreProperty::latestSystemSample};
// The evidence panel reads the selection, the latest sample and the history.
constexpr StoreChanges kEvidenceReads{StoreProperty::allTasks, StoreProperty::selectedTaskID,
                                      StoreProperty::selectedProcessID, StoreProperty::latestSystemSample,
                                      StoreProperty::sampleHistory};

}  // namespace

// The widgets come first, then the connections, then applyLayout and refreshAll, which use the
// members set before them.
LiveDiagnosisView::LiveDiagnosisView(const DashboardPageContext& context, std::string query,
                                     ProcessListScope processListScope, QWidget* parent)
    : DashboardPage(context, parent), query_(std::move(query)), processListScope_(processListScope) {
    setObjectName(QStringLiteral("page-live-diagnosis"));
    setBackgroundColor(*this, DashboardPalette::windowBackground);

    columns_ = new QHBoxLayout(this);
    sourceList_ = new LoadSourceListColumn(layout(), processListScope_, this);
    // Set before queryEdited is connected below, so the initial text cannot come back as an edit.
    sourceList_->setQueryText(toQString(query_));
    columns_->addWidget(sourceList_);

    workspaceScroll_ = new DashboardScrollArea(this);
    workspace_ = workspaceScroll_->content();
    workspace_->setObjectName(QStringLiteral("diagnosisWorkspace"));
    QVBoxLayout* stack = workspaceScroll_->column();
    stack->setSpacing(18);

    pathSummary_ = new DiagnosisPathSummary(layout(), workspace_);
    stack->addWidget(pathSummary_);

    compositionSection_ = new QWidget(workspace_);
    auto* section = new QVBoxLayout(compositionSection_);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(10);
    auto* heading = new QHBoxLayout;
    compositionTitle_ = plainLabel(localizedQString("进程组成"), compositionSection_);
    setTextColor(*compositionTitle_, DashboardPalette::primaryText);
    compositionHint_ = plainLabel(localizedQString("选择来源内任意进程，查看证据、影响和可用操作"), compositionSection_);
    setTextColor(*compositionHint_, DashboardPalette::tertiaryText);
    heading->addWidget(compositionTitle_);
    heading->addStretch(1);
    heading->addWidget(compositionHint_);
    section->addLayout(heading);
    tree_ = new ProcessCompositionView(layout(), compositionSection_);
    section->addWidget(tree_, 1);
    stack->addWidget(compositionSection_);

    evidenceAndOperations_ = new RuledBlock(workspace_);
    auto* block = new QVBoxLayout(evidenceAndOperations_);
    block->setContentsMargins(0, 16, 0, 0);
    // The direction is only a starting value; applyLayout turns it for the arrangement in use.
    evidenceAndOperationsLayout_ = new QBoxLayout(QBoxLayout::LeftToRight);
    block->addLayout(evidenceAndOperationsLayout_);
    evidencePanel_ = new DiagnosisEvidenceView(store(), layout(), evidenceAndOperations_);
    operationPanel_ = new ProcessOperationPanel(layout(), evidenceAndOperations_);
    // The evidence panel takes index 0 and the operation panel index 1; the setStretch calls in
    // applyLayout rely on this order.
    evidenceAndOperationsLayout_->addWidget(evidencePanel_);
    evidenceAndOperationsLayout_->addWidget(operationPanel_);
    // The composition section above has a fixed height, so the stretch gives this block the height
    // that is left.
    stack->addWidget(evidenceAndOperations_, 1);

    // The source list fixes its own width, so the workspace takes the rest of the page.
    columns_->addWidget(workspaceScroll_, 1);

    connect(sourceList_, &LoadSourceListColumn::queryEdited, this,
            [this](const QString& text) { setQuery(text.toStdString()); });
    connect(sourceList_, &LoadSourceListColumn::scopeSelected, this, &LiveDiagnosisView::setScope);
    connect(sourceList_, &LoadSourceListColumn::sourceClicked, this,
            [this](const std::string& id) { actions().selectTask(id); });
    // The field and query_ are cleared separately. If clearing the field already reports an edit,
    // setQuery has run by then and the second call finds an equal query and returns.
    connect(sourceList_, &LoadSourceListColumn::clearFilterClicked, this, [this] {
        sourceList_->setQueryText(QString());
        setQuery(std::string());
    });
    connect(tree_, &ProcessCompositionView::processSelected, this,
            [this](const std::string& id) { actions().selectProcess(id); });
    // Opening or closing rows changes neither the selection nor the path summary, so only the tree
    // is refreshed.
    connect(tree_, &ProcessCompositionView::expansionChanged, this, &LiveDiagnosisView::refreshTree);
    connect(operationPanel_, &ProcessOperationPanel::openTerminalClicked, this, &LiveDiagnosisView::openTerminal);
    connect(operationPanel_, &ProcessOperationPanel::endClicked, this, [this] { requestEndSelectedProcess(store(), actions()); });

    // The child views got the metrics in their constructors, so only the page's own geometry is
    // still to be set; layoutChanged has to pass them on as well.
    applyLayout();
    refreshAll();
}

// Nothing is deleted by hand: the widgets have Qt parents, which destroy them.
LiveDiagnosisView::~LiveDiagnosisView() = default;

void LiveDiagnosisView::layoutChanged() {
    applyLayout();
    sourceList_->setLayoutMetrics(layout());
    pathSummary_->setLayoutMetrics(layout());
    tree_->setLayoutMetrics(layout());
    operationPanel_->setLayoutMetrics(layout());
    evidencePanel_->setLayoutMetrics(layout());
    refreshAll();
}

// Runs again on the same widgets at each layout change, so every arrangement must set direction,
// spacing, evidence width and both stretches; a value left out would linger from the arrangement
// before.
void LiveDiagnosisView::applyLayout() {
    const DashboardLayoutMetrics& metrics = layout();
    const int padding = static_cast<int>(metrics.pageHorizontalPadding);
    columns_->setContentsMargins(padding, 0, padding, 28);
    columns_->setSpacing(static_cast<int>(metrics.contentSpacing));

    const bool scrolls = workspaceScrolls(metrics);
    // A tall, wide window keeps the workspace at the window's height; should the
    // panels still not fit, it scrolls rather than cutting the recovery card off.
    workspaceScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The minimum makes a window shorter than 700 scroll instead of squeezing the panels; 0 lifts
    // it again when a larger window follows.
    workspace_->setMinimumHeight(scrolls ? static_cast<int>(kScrolledWorkspaceMinimumHeight) : 0);
    // The heading and the tree share this fixed height, and the tree's stretch gives it what the
    // heading leaves.
    compositionSection_->setFixedHeight(static_cast<int>(metrics.diagnosisChartHeight));
    compositionTitle_->setFont(dashboardFont(metrics, 13, QFont::DemiBold));
    compositionHint_->setFont(dashboardFont(metrics, 10));

    switch (evidenceArrangement(metrics)) {
        case EvidenceArrangement::stacked:
            evidenceAndOperationsLayout_->setDirection(QBoxLayout::TopToBottom);
            evidenceAndOperationsLayout_->setSpacing(16);
            evidencePanel_->setMinimumWidth(0);
            // Undoes the fixed width of the third case, which had set both the minimum and the
            // maximum; resetting one of them would still hold the panel to 350 on one side.
            evidencePanel_->setMaximumWidth(QWIDGETSIZE_MAX);
            evidenceAndOperationsLayout_->setStretch(0, 0);
            evidenceAndOperationsLayout_->setStretch(1, 0);
            break;
        case EvidenceArrangement::sideBySideFlexible:
            evidenceAndOperationsLayout_->setDirection(QBoxLayout::LeftToRight);
            evidenceAndOperationsLayout_->setSpacing(24);
            evidencePanel_->setMinimumWidth(0);
            evidencePanel_->setMaximumWidth(QWIDGETSIZE_MAX);
            evidenceAndOperationsLayout_->setStretch(0, 1);
            evidenceAndOperationsLayout_->setStretch(1, 1);
            break;
        case EvidenceArrangement::sideBySideFixedEvidence:
            evidenceAndOperationsLayout_->setDirection(QBoxLayout::LeftToRight);
            evidenceAndOperationsLayout_->setSpacing(24);
            evidencePanel_->setFixedWidth(static_cast<int>(kFixedEvidenceWidth));
            // With stretches 0 and 1 the extra width goes to the operation panel, while the
            // evidence panel stays at 350.
            evidenceAndOperationsLayout_->setStretch(0, 0);
            evidenceAndOperationsLayout_->setStretch(1, 1);
            break;
    }
    // Without the alignment, side-by-side panels would be stretched to the full height of the row;
    // with it each keeps its own height at the top.
    evidenceAndOperationsLayout_->setAlignment(evidencePanel_, Qt::AlignTop);
    evidenceAndOperationsLayout_->setAlignment(operationPanel_, Qt::AlignTop);
}

// The tests are independent, as one change can concern several parts: selectedTaskID refreshes all
// four, sampleHistory the evidence panel alone.
void LiveDiagnosisView::storeChanged(StoreChanges changes) {
    if (changes.intersects(kSourceListReads)) refreshSourceList();
    if (changes.intersects(kSelectionReads)) refreshWorkspace();
    if (changes.intersects(kEvidenceReads)) evidencePanel_->refresh();
    if (changes.intersects(kOperationReads)) operationPanel_->refresh(store());
}

// The query is not a store property, so no storeChanged follows and the list is refreshed here.
// The workspace keeps its source even when the new query hides it from the list; the list's notice
// then says so.
void LiveDiagnosisView::setQuery(const std::string& query) {
    if (query == query_) return;
    query_ = query;
    refreshSourceList();
}

// The new scope is stored before the refresh, so a scopeSelected signal set off by the refresh
// finds an equal scope and ends here.
void LiveDiagnosisView::setScope(ProcessListScope scope) {
    if (scope == processListScope_) return;
    processListScope_ = scope;
    refreshSourceList();
}

void LiveDiagnosisView::refreshSourceList() { sourceList_->refresh(store(), query_, processListScope_); }

// The node is a local copy, so the pointer given to the path summary is valid only during this
// call. With no selected process the summary gets null and the tree an empty optional.
void LiveDiagnosisView::refreshWorkspace() {
    const DashboardTask* task = findTask(store().allTasks(), store().selectedTaskID());
    const std::optional<DashboardProcessNode> node = store().selectedProcessNode();
    pathSummary_->refresh(task, node ? &*node : nullptr);
    tree_->refresh(task, node ? std::optional<std::string>(node->id) : std::nullopt);
}

// Reads the selection afresh from the store, as refreshWorkspace does, but leaves the path summary
// alone.
void LiveDiagnosisView::refreshTree() {
    const DashboardTask* task = findTask(store().allTasks(), store().selectedTaskID());
    const std::optional<DashboardProcessNode> node = store().selectedProcessNode();
    tree_->refresh(task, node ? std::optional<std::string>(node->id) : std::nullopt);
}

}  // namespace quelvara
