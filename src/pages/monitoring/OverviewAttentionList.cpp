/*
 * Builds the overview's list of tasks that need attention, from task data to clickable rows.
 * overviewAttentionRows first turns tasks into finished, localized row values;
 * OverviewAttentionList::setRows then matches those to row buttons by task ID, and each button's
 * setRow writes the texts into its labels. A click travels the other way: the button's clicked
 * signal becomes taskSelected with the ID of the row it shows. The empty state takes the rows'
 * place when there are none, and its builder is shared with the recent event list.
 */
#include "pages/monitoring/OverviewAttentionList.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "services/Localization.h"
#include "services/NumberText.h"
#include "shell/common/CapsuleBadge.h"
#include "shell/common/DashboardDivider.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardSymbols.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/EmptyStateView.h"
#include "shell/common/KeyedWidgetColumn.h"
#include "shell/common/OneLineLabel.h"

namespace quelvara {

// The limits are tested from the highest down and against the unrounded load: 29.6 still gets the
// middle word, although attentionCPUText prints it as 30%.
ImpactBadgeLook attentionImpactBadge(double cpu) {
    if (cpu >= 30) return {localized("高影响"), DashboardPalette::warning, DashboardPalette::warningFill};
    if (cpu >= 8) return {localized("中影响"), DashboardPalette::accent, DashboardPalette::accentFill};
    return {localized("低影响"), DashboardPalette::success, DashboardPalette::successFill};
}

std::string attentionCPUText(double cpu) {
    if (!std::isfinite(cpu)) return "—%";  // the store never produces one
    return std::to_string(roundHalfAwayFromZero(cpu)) + "%";
}

std::vector<OverviewAttentionRow> overviewAttentionRows(const std::vector<DashboardTask>& liveTasks) {
    std::vector<OverviewAttentionRow> rows;
    // The smaller of the two sizes, so fewer than three tasks, or none, never index past the end.
    const std::size_t count = std::min(liveTasks.size(), kOverviewListRowLimit);
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const DashboardTask& task = liveTasks[i];
        // Words and numbers are made into text here, so comparing two rows compares exactly what
        // would be displayed.
        rows.push_back({task.id, task.targetProcess.name,
                        localizedFormat("PID %d · %@", {static_cast<std::int64_t>(task.targetProcess.pid), task.application}),
                        attentionImpactBadge(task.cpu), attentionCPUText(task.cpu)});
    }
    return rows;
}

namespace {

constexpr int kRowHeight = 62;

QLabel* listTitle(std::string_view key, QWidget* parent) {
    QLabel* title = plainLabel(localizedQString(key), 18, QFont::DemiBold, DashboardPalette::primaryText, parent);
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
    // The symbol size is derived from the label's font, so the font has to be set before this: a
    // pixel size of 13 gives 14.95, rounded up to 15.
    empty->setSymbolStyle(DashboardPalette::success, static_cast<int>(std::ceil(fontPixelSize(label->font()) * 1.15)));
    empty->setContent(QStringLiteral("checkmark.circle.fill"), text, QString());
    return empty;
}

// The texts take all the stretch, which pushes the badge and the percentage to the right edge. The
// extra pixel of height beyond kRowHeight is for the divider at the bottom.
OverviewAttentionRowButton::OverviewAttentionRowButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    // Focus comes by Tab only; a mouse click activates the row without taking the focus.
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(kRowHeight + 1);

    name_ = new OneLineLabel(this);
    name_->setFont(systemFont(14, QFont::Medium));
    setTextColor(*name_, DashboardPalette::primaryText);
    pidLine_ = plainLabel(QString(), 12, QFont::Normal, DashboardPalette::secondaryText, this);
    badge_ = new CapsuleBadge(this);
    cpu_ = plainLabel(QString(), 15, QFont::DemiBold, DashboardPalette::primaryText, this);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(name_);
    texts->addWidget(pidLine_);
    auto* content = new QHBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(8);
    content->addLayout(texts, 1);
    // Centres the two lines as one block; otherwise the layout would fill the row's height and
    // could spread them apart.
    content->setAlignment(texts, Qt::AlignVCenter);
    content->addWidget(badge_, 0, Qt::AlignVCenter);
    content->addWidget(cpu_, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(content, 1);
    column->addWidget(new DashboardDivider(Qt::Horizontal, this));
    // The row takes every click, the spacer's empty space included.
    for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// An unchanged row returns early, so frequent refreshes cost no label updates. shown_ makes the
// first call go through even if the new row equals the default-constructed row_.
void OverviewAttentionRowButton::setRow(const OverviewAttentionRow& row) {
    if (shown_ && row == row_) return;
    row_ = row;
    shown_ = true;
    setObjectName(QStringLiteral("overviewAttentionRow-") + toQString(row.taskID));
    // The process name and the application come from processes: plain and made safe.
    const QString name = displaySafe(toQString(row.processName));
    const QString pidLine = displaySafe(toQString(row.pidLine));
    name_->setText(name);
    pidLine_->setText(pidLine);
    badge_->setBadge(toQString(row.impact.word), row.impact.text, row.impact.fill);
    cpu_->setText(toQString(row.cpuText));
    // Uses the same cleaned strings as the labels, so a screen reader gets no raw process text.
    setAccessibleName(name + QLatin1Char(' ') + pidLine);
    setAccessibleDescription(toQString(row.impact.word) + QLatin1Char(' ') + toQString(row.cpuText));
}

QString OverviewAttentionRowButton::pidLineText() const { return pidLine_->text(); }
QString OverviewAttentionRowButton::cpuText() const { return cpu_->text(); }

void OverviewAttentionRowButton::focusInEvent(QFocusEvent* event) {
    // Set before the base handler, which requests the repaint that reads this flag. Focus that
    // arrives for another reason, such as the window becoming active, draws no ring.
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void OverviewAttentionRowButton::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    QAbstractButton::focusOutEvent(event);
}

void OverviewAttentionRowButton::paintEvent(QPaintEvent*) {
    // Plain: no fill and no selected look; only a ring for keyboard focus.
    if (!keyboardFocus_ || !hasFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(DashboardPalette::accent.color(0.6), 2));
    painter.setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on the path, so an inset of 1 keeps it inside the widget; the
    // bottom inset of 2 also leaves the last pixel row free.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -2), 8, 8);
}

OverviewAttentionList::OverviewAttentionList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("overviewAttentionList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(listTitle("需要关注", this));
    empty_ = overviewListEmptyState(localizedQString("当前没有持续高负载进程"), this);
    column->addWidget(empty_);
    column->addStretch(1);
    rows_ = std::make_unique<KeyedWidgetColumn<OverviewAttentionRowButton>>(column, 1);
}

// Defined here because the header only forward-declares KeyedWidgetColumn, and unique_ptr needs
// the complete type to delete it.
OverviewAttentionList::~OverviewAttentionList() = default;

void OverviewAttentionList::setRows(const std::vector<OverviewAttentionRow>& rows) {
    std::vector<std::string> ids;
    ids.reserve(rows.size());
    // ids and rows keep the same length and order, since the update callback below finds its row
    // by index.
    for (const auto& row : rows) ids.push_back(row.taskID);
    rows_->sync(
        ids,
        [this](const std::string&) {
            auto* button = new OverviewAttentionRowButton(this);
            connect(button, &QAbstractButton::clicked, this,
                    [this, button] { emit taskSelected(toQString(button->row().taskID)); });
            return button;
        },
        [&rows](OverviewAttentionRowButton* button, std::size_t index) {
            button->setRow(rows[index]);
            // A child created after its parent became visible stays hidden until it is shown
            // explicitly.
            button->show();
        });
    empty_->setVisible(rows.empty());
}

OverviewAttentionRowButton* OverviewAttentionList::rowButton(const std::string& taskID) const {
    return rows_->widget(taskID);
}

std::size_t OverviewAttentionList::rowCount() const { return rows_->size(); }

}  // namespace quelvara
