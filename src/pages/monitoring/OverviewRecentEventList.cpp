/*
 * Turns the first incidents of the store into finished rows and shows them under a title.
 * overviewEventRows() settles word, colour, subtitle and time, so the widgets need no knowledge of
 * incidents. The list matches row widgets to incident ids through KeyedWidgetColumn, and each row
 * view skips an update that changes nothing. Without rows an empty-state widget is shown.
 */
#include "pages/monitoring/OverviewRecentEventList.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "pages/monitoring/OverviewAttentionList.h"
#include "services/Localization.h"
#include "shell/common/DashboardShapes.h"
#include "shell/common/DashboardDivider.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/KeyedWidgetColumn.h"
#include "shell/common/OneLineLabel.h"

namespace quelvara {

// Six states share four looks: both kinds of recovery read the same, as do no improvement and too
// little data. A failed action leaves the switch for the last return, which also catches a value
// outside the enumeration.
IncidentStatusLook incidentStatusLook(DashboardIncidentStatus status) {
    switch (status) {
        case DashboardIncidentStatus::observing: return {localized("高负载开始"), DashboardPalette::warning};
        case DashboardIncidentStatus::improved:
        case DashboardIncidentStatus::recoveredWithoutAction: return {localized("负载恢复"), DashboardPalette::success};
        case DashboardIncidentStatus::noImprovement:
        case DashboardIncidentStatus::insufficientData: return {localized("仍需关注"), DashboardPalette::tertiaryText};
        case DashboardIncidentStatus::actionFailed: break;
    }
    return {localized("操作失败"), DashboardPalette::danger};
}

std::string shortTimeText(Date date, const QLocale& locale) {
    // Rounds down to the earlier millisecond, before 1970 too: 1.2345 s gives 1234 and -0.0005 s
    // gives -1. The test below must precede the cast, because converting NaN or a value beyond the
    // range of qint64 is undefined.
    const double ms = std::floor(secondsSince1970(date) * 1000.0);
    // QDateTime covers far more than any sample time; beyond ±2^53 ms the conversion would not be exact.
    if (!std::isfinite(ms) || std::abs(ms) > 9.0e15) return "--:--";
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms));
    return locale.toString(local.time(), QLocale::ShortFormat).toStdString();
}

// Keeps the order of the input and stops at the limit: five incidents give the first three, none
// give an empty vector. The subtitle is still raw process text here;
// OverviewEventRowView::setRow() makes it displayable.
std::vector<OverviewEventRow> overviewEventRows(const std::vector<DashboardIncident>& incidents, const QLocale& locale) {
    std::vector<OverviewEventRow> rows;
    const std::size_t count = std::min(incidents.size(), kOverviewListRowLimit);
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const DashboardIncident& incident = incidents[i];
        rows.push_back({incident.id, incidentStatusLook(incident.status),
                        localizedFormat("%@ · %@", {incident.application, incident.detail.text()}),
                        shortTimeText(incident.startedAt, locale)});
    }
    return rows;
}

OverviewEventRowView::OverviewEventRowView(QWidget* parent) : QWidget(parent) {
    // 62 points for the content and one for the divider below it.
    setFixedHeight(62 + 1);
    dot_ = new QLabel(this);
    dot_->setFixedSize(9, 9);
    status_ = plainLabel(QString(), 14, QFont::Medium, DashboardPalette::primaryText, this);
    subtitle_ = new OneLineLabel(this);
    subtitle_->setFont(systemFont(12));
    setTextColor(*subtitle_, DashboardPalette::secondaryText);
    time_ = plainLabel(QString(), 11, QFont::Normal, DashboardPalette::tertiaryText, this);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(status_);
    texts->addWidget(subtitle_);
    auto* content = new QHBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(12);
    content->addWidget(dot_, 0, Qt::AlignVCenter);
    // The texts take all spare width, which keeps the time at the right edge.
    content->addLayout(texts, 1);
    content->setAlignment(texts, Qt::AlignVCenter);
    content->addWidget(time_, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(content, 1);
    column->addWidget(new DashboardDivider(Qt::Horizontal, this));
}

void OverviewEventRowView::setRow(const OverviewEventRow& row) {
    // The flag is needed because a first row may equal the default one in row_; without it, that
    // row would never reach the labels.
    if (shown_ && row == row_) return;
    // Must run before row_ is overwritten, as it compares the old dot colour with the new one.
    if (!shown_ || row.status.dot != row_.status.dot) dot_->setPixmap(dotPixmap(row.status.dot, 9, devicePixelRatioF()));
    row_ = row;
    shown_ = true;
    setObjectName(QStringLiteral("overviewEventRow-") + toQString(row.incidentID));
    status_->setText(toQString(row.status.word));
    // Application and detail come from a process: plain and made safe.
    const QString subtitle = displaySafe(toQString(row.subtitle));
    subtitle_->setText(subtitle);
    time_->setText(toQString(row.timeText));
    // Uses the subtitle after displaySafe(), so the spoken text matches the visible one.
    setAccessibleName(toQString(row.status.word) + QLatin1Char(' ') + subtitle + QLatin1Char(' ') +
                      toQString(row.timeText));
}

QString OverviewEventRowView::subtitleText() const { return subtitle_->text(); }
QString OverviewEventRowView::timeText() const { return time_->text(); }

OverviewRecentEventList::OverviewRecentEventList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("overviewRecentEvents"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel* title = plainLabel(localizedQString("最近事件"), 18, QFont::DemiBold, DashboardPalette::primaryText, this);
    title->setFixedHeight(34);
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(title);
    empty_ = overviewListEmptyState(localizedQString("本次会话暂无升温事件"), this);
    column->addWidget(empty_);
    column->addStretch(1);
    rows_ = std::make_unique<KeyedWidgetColumn<OverviewEventRowView>>(column, 1);
}

// Defined here, where KeyedWidgetColumn is complete; the header only declares it, and the
// unique_ptr needs the full type to delete it.
OverviewRecentEventList::~OverviewRecentEventList() = default;

// The ids are built in the order of the rows, so the index that sync() hands back also finds the
// row. The update lambda holds `rows` by reference and is valid only during this call.
void OverviewRecentEventList::setRows(const std::vector<OverviewEventRow>& rows) {
    std::vector<std::string> ids;
    ids.reserve(rows.size());
    for (const auto& row : rows) ids.push_back(row.incidentID);
    rows_->sync(
        ids, [this](const std::string&) { return new OverviewEventRowView(this); },
        [&rows](OverviewEventRowView* view, std::size_t index) {
            // Qt keeps a child hidden when it is added to a parent already on screen, so a new
            // view needs the explicit show(); for a visible one it does nothing.
            view->setRow(rows[index]);
            view->show();
        });
    empty_->setVisible(rows.empty());
}

std::size_t OverviewRecentEventList::rowCount() const { return rows_->size(); }

}  // namespace quelvara
