/*
 * Turns live tasks into the short attention list of the overview page and shows it, or an
 * empty-state message when there is nothing to list. Data passes through two forms: tasks become
 * rows of finished text and badge colours, and those become the cells the shared row list draws.
 * The widget remembers the rows it showed last, so unchanged ones are not built again. Activating
 * a row leaves the widget as a signal carrying the task's id.
 */
#include "pages/monitoring/OverviewAttentionList.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "services/Localization.h"
#include "services/NumberText.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardRowList.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/EmptyStateView.h"

namespace quelvara {

// Lower bounds are inclusive: 30 is high, 29.9 is medium, 8 is medium, 7.9 is low. The order of
// the tests matters, since the second relies on the first having taken everything from 30 up.
ImpactBadgeLook attentionImpactBadge(double cpu) {
    if (cpu >= 30) return {localized("高影响"), DashboardPalette::warning, DashboardPalette::warningFill};
    if (cpu >= 8) return {localized("中影响"), DashboardPalette::accent, DashboardPalette::accentFill};
    return {localized("低影响"), DashboardPalette::success, DashboardPalette::successFill};
}

// Rounds to a whole percent for display only. The badge is chosen from the unrounded value, so
// 29.6 reads 30% beside the medium word.
std::string attentionCPUText(double cpu) {
    if (!std::isfinite(cpu)) return "—%";  // the store never produces one
    return std::to_string(roundHalfAwayFromZero(cpu)) + "%";
}

// Takes tasks from the front, up to the row limit, without sorting or filtering; the caller's
// order decides which tasks appear.
std::vector<OverviewAttentionRow> overviewAttentionRows(const std::vector<DashboardTask>& liveTasks) {
    std::vector<OverviewAttentionRow> rows;
    const std::size_t count = std::min(liveTasks.size(), kOverviewListRowLimit);
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const DashboardTask& task = liveTasks[i];
        rows.push_back({task.id, task.targetProcess.name,
                        localizedFormat("PID %d · %@", {static_cast<std::int64_t>(task.targetProcess.pid), task.application}),
                        attentionImpactBadge(task.cpu), attentionCPUText(task.cpu)});
    }
    return rows;
}

namespace {

QLabel* listTitle(std::string_view key, QWidget* parent) {
    QLabel* title = plainLabel(localizedQString(key), 18, QFont::DemiBold, DashboardPalette::primaryText, parent);
    // The fixed height is larger than the 18-pixel text needs, and the top alignment turns the
    // rest into space above the list.
    title->setFixedHeight(34);
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return title;
}

}  // namespace

QWidget* overviewListEmptyState(const QString& text, QWidget* parent) {
    auto* empty = new EmptyStateView(parent);
    empty->setCompact(true);
    empty->setMinimumHeight(100);
    QLabel* label = empty->titleLabel();
    label->setFont(systemFont(13));
    setTextColor(*label, DashboardPalette::success);
    // The symbol size is taken from the label's font, so the font has to be set before this line.
    // At 13 pixels, 13 * 1.15 = 14.95 is rounded up to 15.
    empty->setSymbolStyle(DashboardPalette::success, static_cast<int>(std::ceil(fontPixelSize(label->font()) * 1.15)));
    empty->setContent(QStringLiteral("checkmark.circle.fill"), text, QString());
    return empty;
}

// The three columns correspond by position to the three cells made in attentionListRow: name with
// its PID line, impact badge, CPU text. Changing one list means changing the other.
RowLayout attentionRowLayout() {
    return RowLayout{.columns = {RowColumn{.title = {14, QFont::Medium}, .detail = RowFont{12}},
                                 RowColumn{.width = RowColumn::kFit, .badge = {11, QFont::Medium}},
                                 RowColumn{.width = RowColumn::kFit, .alignment = Qt::AlignRight, .title = {15, QFont::DemiBold}}},
                     .columnSpacing = 8,
                     .minimumHeight = kAttentionRowHeight,
                     .lineSpacing = 4,
                     .rule = RowTint{DashboardPalette::border, 1},
                     .ruleBelow = true};
}

// Builds the full row, including what assistive tools read: the name and PID line identify it, and
// the impact word and CPU text are its value. The task id serves as the row's identity, which is
// what comes back when the row is activated.
DashboardRow attentionListRow(const OverviewAttentionRow& row) {
    // The process name and the application come from processes: plain and made safe.
    const QString name = displaySafe(toQString(row.processName));
    const QString pidLine = displaySafe(toQString(row.pidLine));
    const QString word = toQString(row.impact.word);
    const QString cpu = toQString(row.cpuText);
    DashboardRow made;
    made.id = row.taskID;
    made.content.cells = {RowCell::lines(name, DashboardPalette::primaryText, pidLine, DashboardPalette::secondaryText),
                          RowCell::badged(CapsuleLook{.text = word, .foreground = row.impact.text, .fill = row.impact.fill}),
                          RowCell::of(cpu, DashboardPalette::primaryText)};
    made.name = QStringLiteral("overviewAttentionRow-") + toQString(row.taskID);
    made.accessibleName = name + QLatin1Char(' ') + pidLine;
    made.accessibleValue = word + QLatin1Char(' ') + cpu;
    return made;
}

OverviewAttentionList::OverviewAttentionList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("overviewAttentionList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(listTitle("需要关注", this));
    rows_ = new DashboardRowList(this);
    rows_->setObjectName(QStringLiteral("overviewAttentionRows"));
    rows_->setRowLayout(attentionRowLayout());
    rows_->setFitsRows(true);
    rows_->setFocusPolicy(Qt::TabFocus);
    // The list reports the activated row by id, so the handler needs no lookup by position and
    // works however the rows have moved.
    connect(rows_, &DashboardRowList::rowActivated, this,
            [this](const std::string& taskID) { emit taskSelected(toQString(taskID)); });
    column->addWidget(rows_);
    empty_ = overviewListEmptyState(localizedQString("当前没有持续高负载进程"), this);
    column->addWidget(empty_);
    // Takes the spare height, so the title and whichever of the two widgets is visible stay at the
    // top.
    column->addStretch(1);
}

OverviewAttentionList::~OverviewAttentionList() = default;

// Replaces the list's content with rows, in their order. A row equal to one from the previous call
// is passed as kept, by id alone; a new or changed one is built in full. A task going from 12.2 to
// 12.4 percent still has the text 12% and the same badge, so nothing about its row differs.
void OverviewAttentionList::setRows(const std::vector<OverviewAttentionRow>& rows) {
    std::vector<DashboardRow> shown;
    shown.reserve(rows.size());
    for (const OverviewAttentionRow& row : rows) {
        const auto same = std::find(shown_.begin(), shown_.end(), row);
        shown.push_back(same != shown_.end() ? DashboardRow::kept(row.taskID) : attentionListRow(row));
    }
    rows_->setRows(std::move(shown));
    // Must follow the loop, which compares against the previous rows. shown_ has to mirror what
    // the list holds, because a kept entry brings no content of its own.
    shown_ = rows;
    // Exactly one of the two is shown: the list when there are rows, otherwise the message.
    rows_->setVisible(!rows.empty());
    empty_->setVisible(rows.empty());
}

// Counts what the list itself holds, not the remembered rows.
std::size_t OverviewAttentionList::rowCount() const { return rows_->ids().size(); }

}  // namespace quelvara
