/*
 * Shows the sources of the chosen scope that match the query, with their header, filter, notice
 * and status line. The column reports clicks and edits as signals and keeps neither query nor
 * scope; its owner passes both back through refresh. refresh filters the store's sources, updates
 * the texts that changed and hands the rows over last. rowFor builds those rows with the help of
 * shown_, which remembers each source's texts, stripe and selection from earlier refreshes, so an
 * unchanged row can be passed on as kept.
 */
#include "pages/live-diagnosis/LoadSourceList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "diagnosis/DashboardStore.h"
#include "shell/common/DashboardPrimaryButton.h"
#include "shell/common/DashboardRowList.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/EmptyStateView.h"
#include "shell/common/OneLineLabel.h"
#include "shell/common/SearchRow.h"
#include "shell/common/SegmentedSwitch.h"

namespace quelvara {

// Labels whose text depends on the store start empty and are filled by the first refresh. Fonts
// are only registered in fonts_ here; the closing setLayoutMetrics applies them.
LoadSourceListColumn::LoadSourceListColumn(const DashboardLayoutMetrics& layout, ProcessListScope scope,
                                           QWidget* parent)
    : QWidget(parent), layout_(layout) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* titleRow = new QWidget(this);
    titleRow->setFixedHeight(24);
    auto* titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    title_ = plainLabel(QString(), DashboardPalette::primaryText, titleRow);
    count_ = plainLabel(QString(), DashboardPalette::tertiaryText, titleRow);
    titleLayout->addWidget(title_, 0, Qt::AlignBaseline);
    titleLayout->addStretch(1);
    titleLayout->addWidget(count_, 0, Qt::AlignBaseline);
    fonts_.add(title_, 13, QFont::DemiBold);
    fonts_.add(count_, 10);
    column->addWidget(titleRow);

    QStringList titles;
    QStringList names;
    for (const ProcessListScope each : allProcessListScopes()) {
        titles << localizedQString(processListScopeKey(each));
        names << QStringLiteral("processListScope-%1").arg(each == ProcessListScope::attention ? "attention" : "all");
    }
    // Index 0 stands for attention and any other for all, here, in the handler below and in
    // refreshScopeSegments. The titles follow allProcessListScopes, so a new or reordered scope
    // means changing all three places.
    scope_ = new SegmentedSwitch(titles, scope == ProcessListScope::attention ? 0 : 1, this);
    scope_->setObjectName(QStringLiteral("processListScope"));
    scope_->setSegmentObjectNames(names);
    scope_->setFixedHeight(28);
    connect(scope_, &SegmentedSwitch::selectionChanged, this, [this](int index) {
        emit scopeSelected(index == 0 ? ProcessListScope::attention : ProcessListScope::all);
    });
    column->addWidget(scope_);

    subtitle_ = new OneLineLabel(this);
    setTextColor(*subtitle_, DashboardPalette::tertiaryText);
    fonts_.add(subtitle_, 10);
    column->addWidget(subtitle_);

    search_ = new SearchRow(localizedQString("筛选进程或应用"), this);
    search_->setObjectName(QStringLiteral("processSearch"));
    search_->setFixedHeight(32);
    fonts_.add(search_->lineEdit(), 10);
    connect(search_, &SearchRow::textChanged, this, &LoadSourceListColumn::queryEdited);
    column->addWidget(search_);

    DashboardRowHeader::Style headerStyle;
    headerStyle.height = 28;
    headerStyle.ruleBelow = true;
    header_ = new DashboardRowHeader(
        {localizedQString("来源"), localizedQString("主要进程 CPU"), localizedQString("合计")}, headerStyle, this);
    column->addWidget(header_);

    rows_ = new DashboardRowList(this);
    rows_->setObjectName(QStringLiteral("taskList"));
    connect(rows_, &DashboardRowList::rowActivated, this, &LoadSourceListColumn::sourceClicked);
    // The titles stay above the cells when the rows lose room to their scroll bar.
    connect(rows_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        // A maximum of 0 means that the rows fit without scrolling, so the titles need no inset.
        header_->setTrailingInset(maximum > 0 ? rows_->verticalScrollBar()->sizeHint().width() : 0);
    });
    column->addWidget(rows_, 1);

    empty_ = new EmptyStateView(this);
    empty_->setObjectName(QStringLiteral("taskListState"));
    // Has the same stretch as the rows. refresh shows one of the two at a time, and either fills
    // the space, which keeps the notice and the status line at the bottom.
    column->addWidget(empty_, 1);

    notice_ = new QWidget(this);
    notice_->setObjectName(QStringLiteral("selectedSourceFilteredNotice"));
    auto* noticeLayout = new QHBoxLayout(notice_);
    noticeLayout->setContentsMargins(0, 0, 0, 0);
    noticeLayout->setSpacing(6);
    QLabel* noticeText = plainLabel(localizedQString("当前详情未包含在筛选结果中"), DashboardPalette::warning, notice_);
    fonts_.add(noticeText, 10);
    QPushButton* clear = linkButton(localizedQString("清除筛选"), notice_);
    clear->setObjectName(QStringLiteral("clearSourceFilter"));
    fonts_.add(clear, 10, QFont::Medium);
    connect(clear, &QPushButton::clicked, this, &LoadSourceListColumn::clearFilterClicked);
    noticeLayout->addWidget(noticeText);
    noticeLayout->addStretch(1);
    noticeLayout->addWidget(clear);
    notice_->hide();
    column->addWidget(notice_);

    status_ = plainLabel(QString(), DashboardPalette::tertiaryText, this);
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A fixed height keeps the rows above from moving when the status text wraps or changes
    // length.
    status_->setFixedHeight(32);
    fonts_.add(status_, 10);
    column->addWidget(status_);

    // Must come last, since it needs the registered fonts as well as header_ and rows_.
    setLayoutMetrics(layout);
}

LoadSourceListColumn::~LoadSourceListColumn() = default;

void LoadSourceListColumn::setLayoutMetrics(const DashboardLayoutMetrics& layout) {
    layout_ = layout;
    setFixedWidth(static_cast<int>(layout.taskColumnWidth));
    fonts_.apply(layout);
    // The header and the rows get the same layout, so the titles stay lined up with their columns
    // at any typography scale.
    const RowLayout rows = sourceRowLayout(layout.typographyScale);
    header_->setRowLayout(rows);
    rows_->setRowLayout(rows);
}

const std::vector<std::string>& LoadSourceListColumn::rowIDs() const { return rows_->ids(); }

// Has three outcomes. New or changed inputs make the texts again; equal inputs with another
// stripe, another selection or a row not in the list give a full row from the stored texts;
// otherwise a kept row carries just the id.
DashboardRow LoadSourceListColumn::rowFor(const DashboardTask& task, std::size_t position, bool selected) {
    // Most samples change no row's texts, only its place or fill: make them on a change only.
    const bool finite = std::isfinite(task.targetProcess.cpu) && std::isfinite(task.cpu);
    // The figures are compared as rounded, so a move from 12.6 to 13.4 percent, both shown as 13%,
    // counts as no change. roundedCPU gives 0 for a value that is not finite, whose text is "—"
    // and not "0%", hence the extra flag.
    TextInputs inputs{task.application, task.targetProcess.name, task.targetProcess.pid,
                      roundedCPU(task.targetProcess.cpu), roundedCPU(task.cpu), finite};
    // Only the parity counts, as it decides the stripe: a row moving from position 1 to 3 can be
    // kept, one moving from 1 to 2 cannot.
    const bool odd = position % 2 == 1;
    // An existing entry is left untouched, so it still holds the state of the last time this
    // source was built.
    auto [entry, added] = shown_.try_emplace(task.id);
    ShownRow& shown = entry->second;
    // A newly added entry has no texts yet, so it must not pass as unchanged even if its default
    // inputs happened to be equal.
    const bool sameTexts = !added && shown.inputs == inputs;
    // Worked out before the stripe and selection are overwritten below; afterwards the comparison
    // would always succeed.
    const bool keeps = sameTexts && shown.listed && shown.oddPosition == odd && shown.selected == selected;
    if (!sameTexts) {
        shown.texts = sourceRowTexts(task);
        shown.inputs = std::move(inputs);
    }
    shown.oddPosition = odd;
    shown.selected = selected;
    return keeps ? DashboardRow::kept(task.id) : sourceRow(task.id, shown.texts, position, selected);
}

void LoadSourceListColumn::setQueryText(const QString& text) {
    if (search_->text() != text) search_->setText(text);
}

// Gives each segment its name and its selected state for assistive technology, then moves the
// switch if it shows another scope.
void LoadSourceListColumn::refreshScopeSegments(ProcessListScope scope) {
    const auto scopes = allProcessListScopes();
    for (std::size_t i = 0; i < scopes.size(); ++i) {
        SegmentButton* segment = scope_->segment(static_cast<int>(i));
        if (segment == nullptr) continue;
        setAccessibilityIfChanged(*segment, localizedQString(processListScopeKey(scopes[i])),
                                  toQString(selectionValueText(scopes[i] == scope)));
    }
    const int index = scope == ProcessListScope::attention ? 0 : 1;
    // Should this emit scopeSelected, LiveDiagnosisView::setScope already holds the same scope and
    // returns, so no second refresh starts.
    if (scope_->selected() != index) scope_->setSelected(index);
}

void LoadSourceListColumn::refresh(const DashboardStore& store, const std::string& query, ProcessListScope scope) {
    // One base list per refresh, so every part below reads the same sample.
    const std::vector<DashboardTask> displayed =
        scope == ProcessListScope::attention ? store.displayedTasks() : std::vector<DashboardTask>{};
    // filtered points into base, so base has to live until the rows are built. The attention list
    // is therefore held in a local variable, while the other scope refers to the store's own list
    // without a copy.
    const std::vector<DashboardTask>& base = scope == ProcessListScope::attention ? displayed : store.allTasks();
    const std::vector<const DashboardTask*> filtered = filterSources(base, query);
    const std::string& selectedID = store.selectedTaskID();

    setTextIfChanged(*title_, toQString(sourceListTitle(scope)));
    setTextIfChanged(*count_, toQString(sourceCountText(scope, filtered)));
    setTextIfChanged(*subtitle_, toQString(sourceListSubtitle(scope, store.allTasks())));
    refreshScopeSegments(scope);

    const bool empty = filtered.empty();
    setVisibleIfChanged(*rows_, !empty);
    setVisibleIfChanged(*empty_, empty);
    if (empty) {
        const QString title = toQString(emptyStateTitle(store.latestSystemSample().has_value(), scope));
        const QString hint = toQString(emptyStateHint(scope));
        if (empty_->titleLabel()->text() != title || empty_->hintLabel()->text() != hint) {
            empty_->setContent(QStringLiteral("waveform.path.ecg"), title, hint);
        }
    }
    setVisibleIfChanged(*notice_, isSelectedSourceFilteredOut(query, store.allTasks(), selectedID, filtered));

    // Looked up among all sources, not the filtered ones, so the status line still describes a
    // selected source that the scope or the query leaves out.
    const DashboardTask* selectedTask = findTask(store.allTasks(), selectedID);
    const std::optional<DashboardProcessNode> node = store.selectedProcessNode();
    setTextIfChanged(*status_, displaySafe(toQString(sourceStatusLine(selectedTask, node ? &*node : nullptr))));

    // Rows last: a notice or state shown above lays the column out again, which
    // would cut a slide of the rows short.
    std::vector<DashboardRow> rows;
    rows.reserve(filtered.size());
    // Must run before the loop, which reads listed, and before setRows replaces the list. A source
    // whose entry outlived its row is thus sent as a full row when it returns, since there is no
    // row to keep.
    for (auto& [id, shown] : shown_) shown.listed = rows_->indexOf(id).isValid();
    for (std::size_t i = 0; i < filtered.size(); ++i) {
        const DashboardTask& task = *filtered[i];
        // The position counts within the filtered list, so the stripes alternate over the rows on
        // screen.
        rows.push_back(rowFor(task, i, task.id == selectedID));
    }
    rows_->setRows(std::move(rows));
    // Sources no longer listed go; one that comes back makes its texts again.
    if (shown_.size() > 2 * filtered.size() + 16) {
        std::erase_if(shown_, [this](const auto& entry) { return !rows_->indexOf(entry.first).isValid(); });
    }
}

}  // namespace quelvara
