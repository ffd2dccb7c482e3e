/*
 * Shows incidents as a table whose row widgets are built only around the visible part of the
 * scroll area. setIncidents copies the given incidents into data_ and ids_, two lists that share
 * one index, restores the scroll position and ends in syncVisibleRows, which scrolling and
 * viewport resizes also call. That step turns the scroll value into an index range, using the
 * constant row height, and fills the rows through setRow. A click leaves as incidentChosen; the
 * list changes its own selection only when setIncidents is called again.
 */
#include "pages/monitoring/EventHistoryList.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "pages/monitoring/EventHistoryFiltering.h"
#include "pages/monitoring/EventHistoryPresentation.h"
#include "shell/common/CapsuleBadge.h"
#include "shell/common/DashboardDivider.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardPalette.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/EmptyStateView.h"
#include "shell/common/OneLineLabel.h"

namespace quelvara {
namespace {

constexpr int kFillAnimationMs = 140;
constexpr double kRowCornerRadius = 12;

// Puts the content in a box of its own, so that the column width can be fixed on the box. A
// OneLineLabel gets the whole width; anything else keeps its natural size at the left, which stops
// the badge from being stretched across its column.
QWidget* cell(QWidget* content, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    content->setParent(box);
    if (qobject_cast<OneLineLabel*>(content) != nullptr) {
        layout->addWidget(content, 1, Qt::AlignVCenter);  // the whole cell, eliding only beyond it
    } else {
        layout->addWidget(content, 0, Qt::AlignLeft | Qt::AlignVCenter);
        layout->addStretch(1);
    }
    // Mouse events over the texts then go straight to the row button beneath.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

}  // namespace

IncidentRowButton::IncidentRowButton(QWidget* parent) : QAbstractButton(parent) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);

    time_ = plainLabel(QString(), 13, QFont::Normal, DashboardPalette::secondaryText);
    title_ = new OneLineLabel;
    title_->setFont(systemFont(13, QFont::Medium));
    setTextColor(*title_, DashboardPalette::primaryText);
    application_ = new OneLineLabel;
    application_->setFont(systemFont(13));
    setTextColor(*application_, DashboardPalette::secondaryText);
    peak_ = plainLabel(QString(), 13, QFont::Normal, DashboardPalette::secondaryText);
    badge_ = new CapsuleBadge;
    badge_->setFont(systemFont(11, QFont::Medium));
    badge_->setShowsDot(false);
    badge_->setCornerRadius(9);
    badge_->setFillOpacity(0.11);  // the tint over the row, selected or not

    auto* row = new QHBoxLayout(this);
    // The bottom margin is 65 - 64 = 1, which keeps the cells off the rule that paintEvent draws
    // at y 64.
    row->setContentsMargins(0, 0, 0, kHeight - kRowHeight);
    row->setSpacing(0);
    // The order must be that of kEventColumnHeadingKeys, because widths, headings and cells are
    // matched by index.
    const std::array<QWidget*, 5> contents{time_, title_, application_, peak_, badge_};
    for (std::size_t i = 0; i < contents.size(); ++i) {
        cells_[i] = cell(contents[i], this);
        row->addWidget(cells_[i]);
    }
    row->addStretch(1);

    fillAnimation_ = new QVariantAnimation(this);
    fillAnimation_->setDuration(kFillAnimationMs);
    fillAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(fillAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        fill_ = value.toDouble();
        update();
    });
}

void IncidentRowButton::setColumnWidths(const std::array<int, 5>& widths) {
    for (std::size_t i = 0; i < cells_.size(); ++i) cells_[i]->setFixedWidth(widths[i]);
}

IncidentRowData IncidentRowData::from(const DashboardIncident& incident) {
    return {incident.id,           incident.startedAt,       incident.application,
            incident.peakCPU,      incident.peakTemperature, incident.status};
}

// Texts and selection are compared separately, so a mere change of selection does not set the
// texts again. A NaN peak never equals itself, so such a row sets them at every call.
void IncidentRowButton::setRow(const IncidentRowData& data, bool selected) {
    // Has to be read before shown_ is filled below. A new row needs its description and fill even
    // when it is unselected, and selected_ already starts out false.
    const bool first = !shown_.has_value();
    if (!shown_ || *shown_ != data) {
        if (id_ != data.id) {
            id_ = data.id;
            setObjectName(toQString(incidentRowIdentifier(data.id)));
        }
        // The title and peak helpers take a whole incident, so one is put together from the copied
        // fields. Its other fields keep their defaults: a helper that came to read one of them
        // would need it added to IncidentRowData and here.
        DashboardIncident incident;
        incident.id = data.id;
        incident.startedAt = data.startedAt;
        incident.application = data.application;
        incident.peakCPU = data.peakCPU;
        incident.peakTemperature = data.peakTemperature;
        incident.status = data.status;
        const QString time = incidentRowTimeText(data.startedAt, QLocale::system());
        const QString title = localizedQString(eventTitleKey(incident));
        const QString application = displaySafe(toQString(data.application));
        const QString peak = toQString(incidentPeakText(incident));
        const IncidentResultBadge result = incidentResultBadge(data.status);
        const QString word = localizedQString(result.wordKey);
        time_->setText(time);
        title_->setText(title);
        application_->setText(application);
        peak_->setText(peak);
        badge_->setBadge(word, result.tint, result.tint);
        setAccessibleName(QStringList{time, title, application, peak, word}.join(QStringLiteral(", ")));
        shown_ = data;
    }
    if (first || selected != selected_) {
        selected_ = selected;
        setAccessibleDescription(localizedQString(selected ? "已选择" : "未选择"));
        fillAnimation_->stop();
        if (first) {
            fill_ = selected ? 1.0 : 0.0;  // a row built while scrolling does not animate in
            update();
        } else {
            // Starting from the current fill avoids a jump when the selection changes back midway:
            // a row at 0.4 that is deselected fades from 0.4 to 0.
            fillAnimation_->setStartValue(fill_);
            fillAnimation_->setEndValue(selected ? 1.0 : 0.0);
            fillAnimation_->start();
        }
    }
}

// The rule at y 64 belongs to the widget but not to the button, so a click on it chooses nothing.
bool IncidentRowButton::hitButton(const QPoint& pos) const { return pos.y() >= 0 && pos.y() < kRowHeight; }

void IncidentRowButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF rowBox(0, 0, width(), kRowHeight);
    if (fill_ > 0) {
        painter.setBrush(DashboardPalette::warningFill.color(fill_));
        painter.drawRoundedRect(rowBox, kRowCornerRadius, kRowCornerRadius);
    }
    if (isDown()) {
        // The pressed row dims like the other buttons of the window.
        painter.setBrush(DashboardPalette::windowBackground.color(0.18));
        painter.drawRoundedRect(rowBox, kRowCornerRadius, kRowCornerRadius);
    }
    if (hasFocus()) {
        painter.setPen(QPen(DashboardPalette::accent.color(0.6), 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its path, so the inset of 1 keeps the whole stroke
        // inside the row box.
        painter.drawRoundedRect(rowBox.adjusted(1, 1, -1, -1), kRowCornerRadius, kRowCornerRadius);
        painter.setPen(Qt::NoPen);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, kRowHeight, width(), 1), DashboardPalette::border.color());
}

EventHistoryList::EventHistoryList(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("eventHistoryList"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(40);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(plainLabel(localizedQString("事件记录"), 18, QFont::DemiBold, DashboardPalette::primaryText));
    headerRow->addStretch(1);
    headerRow->addWidget(plainLabel(localizedQString("按时间倒序"), 11, QFont::Normal, DashboardPalette::tertiaryText));
    stack->addWidget(header);

    auto* columns = new QWidget(this);
    columns->setObjectName(QStringLiteral("eventHistoryColumns"));
    columns->setFixedHeight(32);
    auto* columnRow = new QHBoxLayout(columns);
    columnRow->setContentsMargins(0, 0, 0, 0);
    columnRow->setSpacing(0);
    // The headings have no spacing between them and a stretch after them, just like the cells of a
    // row, so equal widths line the two up.
    for (std::size_t i = 0; i < headings_.size(); ++i) {
        headings_[i] = plainLabel(localizedQString(kEventColumnHeadingKeys[i]), 11, QFont::Medium,
                                  DashboardPalette::secondaryText, columns);
        columnRow->addWidget(headings_[i]);
    }
    columnRow->addStretch(1);
    stack->addWidget(columns);
    stack->addWidget(new DashboardDivider(Qt::Horizontal, this));

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("eventHistoryRows"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Shown when the rows overflow; a permanent bar would cut into the last column.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setWidgetResizable(true);
    setBackgroundColor(*scroll_->viewport(), DashboardPalette::windowBackground);
    rowsHost_ = new QWidget;
    rowsLayout_ = new QVBoxLayout(rowsHost_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    // Stands in for the rows above the built ones: syncVisibleRows gives it their total height, so
    // that the built rows sit at their true positions.
    rowsAbove_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    rowsLayout_->addSpacerItem(rowsAbove_);
    rowsLayout_->addStretch(1);
    scroll_->setWidget(rowsHost_);
    rows_ = std::make_unique<KeyedWidgetColumn<IncidentRowButton>>(rowsLayout_, 1);
    // Connected only once rows_ exists, because syncVisibleRows uses it; the same holds for the
    // event filter.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { syncVisibleRows(); });
    scroll_->viewport()->installEventFilter(this);
    stack->addWidget(scroll_, 1);

    empty_ = new EmptyStateView(this);
    empty_->setObjectName(QStringLiteral("eventHistoryEmpty"));
    empty_->setSymbolStyle(DashboardPalette::success, static_cast<int>(std::ceil(fontPixelSize(systemFont(30)))));
    empty_->titleLabel()->setFont(systemFont(14, QFont::Medium));
    empty_->hintLabel()->setFont(systemFont(12));
    setTextColor(*empty_->hintLabel(), DashboardPalette::tertiaryText);
    empty_->setContent(QStringLiteral("clock.badge.checkmark"), localizedQString("本次会话暂无匹配事件"),
                       localizedQString("真实热压力、持续负载或结束任务后，事件会出现在这里。"));
    stack->addWidget(empty_, 1);
    // Until the first setIncidents the list counts as empty; each call then shows one of the two
    // and hides the other.
    scroll_->hide();

    applyColumnWidths();
}

EventHistoryList::~EventHistoryList() = default;

void EventHistoryList::setHorizontalSize(DashboardHorizontalSize size) {
    if (size == size_) return;
    size_ = size;
    applyColumnWidths();
}

int EventHistoryList::tableWidth() const {
    int total = 0;
    for (const int width : eventColumnWidths(size_)) total += width;
    return total;
}

// Only built rows are touched here; a row built later takes its widths from the current size_ in
// syncVisibleRows.
void EventHistoryList::applyColumnWidths() {
    const auto widths = eventColumnWidths(size_);
    for (std::size_t i = 0; i < headings_.size(); ++i) headings_[i]->setFixedWidth(widths[i]);
    for (const std::string& id : rows_->ids()) rows_->widget(id)->setColumnWidths(widths);
}

void EventHistoryList::setIncidents(const std::vector<const DashboardIncident*>& listed,
                                    const std::optional<DashboardIncidentID>& selected) {
    // Keep the topmost visible row where it is when rows arrive above it (rows
    // are all one height, so positions follow from the order).
    QScrollBar* bar = scroll_->verticalScrollBar();
    std::optional<std::pair<std::string, int>> anchor;
    // At the very top there is no anchor, so new incidents come into view and push the others
    // down. The anchor comes from the old ids_, so it has to be taken before they are cleared.
    if (bar->value() > 0 && !ids_.empty()) {
        // With a bar value of 140 the first row is 140 / 65 = 2 and its offset 130 - 140 = -10:
        // ten points are hidden above the edge. The minimum keeps the index inside ids_ if the
        // value lies past the last row.
        const std::size_t first =
            std::min(ids_.size() - 1, static_cast<std::size_t>(bar->value() / IncidentRowButton::kHeight));
        anchor = {ids_[first], static_cast<int>(first) * IncidentRowButton::kHeight - bar->value()};
    }

    data_.clear();
    ids_.clear();
    data_.reserve(listed.size());
    ids_.reserve(listed.size());
    for (const DashboardIncident* incident : listed) {
        data_.push_back(IncidentRowData::from(*incident));
        ids_.push_back(incident->id);
    }
    selected_ = selected;

    const bool empty = listed.empty();
    scroll_->setVisible(!empty);
    empty_->setVisible(empty);
    // The host's height is the rows' own, so the scroll range is known at once.
    const int height = static_cast<int>(ids_.size()) * IncidentRowButton::kHeight;
    rowsHost_->setMinimumHeight(height);
    // The resize has to come before setValue below: a scroll bar clamps its value to its range,
    // and the old range could cut the restored position short.
    rowsHost_->resize(scroll_->viewport()->width(), std::max(scroll_->viewport()->height(), height));
    if (anchor) {
        // If one incident arrived above a row that had index 2 and offset -10, the row now has
        // index 3 and the bar goes to 195 + 10 = 205, with the same ten points hidden. When the
        // row is no longer listed, no position is restored.
        const auto kept = std::find(ids_.begin(), ids_.end(), anchor->first);
        if (kept != ids_.end()) {
            const QSignalBlocker quiet(bar);  // one row sync below, not two
            bar->setValue(static_cast<int>(kept - ids_.begin()) * IncidentRowButton::kHeight - anchor->second);
        }
    }
    syncVisibleRows();
}

void EventHistoryList::syncVisibleRows() {
    constexpr int kOverscan = 4;
    const int value = scroll_->verticalScrollBar()->value();
    // The floor of 8 rows, 520 points, lets rows be built even while the viewport is very low or
    // has not been laid out yet.
    const int viewport = std::max(scroll_->viewport()->height(), 8 * IncidentRowButton::kHeight);
    const int count = static_cast<int>(ids_.size());
    // A value of 1000 in a viewport of 600 gives 15 - 4 = 11 for first and 24 + 1 + 4 = 29 for
    // last, which is exclusive, so 18 rows are wanted. Using first as the lower bound of last
    // keeps the range valid, and an empty list gives 0 and 0.
    const int first = std::clamp(value / IncidentRowButton::kHeight - kOverscan, 0, count);
    const int last = std::clamp((value + viewport) / IncidentRowButton::kHeight + 1 + kOverscan, first, count);
    const std::vector<std::string> visible(ids_.begin() + first, ids_.begin() + last);

    // With first at 11 the spacer is 715 high, which is where row 11 starts.
    rowsAbove_->changeSize(0, first * IncidentRowButton::kHeight, QSizePolicy::Minimum, QSizePolicy::Fixed);
    const auto widths = eventColumnWidths(size_);
    rows_->sync(
        visible,
        [&](const std::string&) {
            auto* row = new IncidentRowButton(rowsHost_);
            row->setColumnWidths(widths);
            // A click on the selected row is ignored. Selection and id are read when the click
            // happens, so they are the ones last given to setRow.
            connect(row, &QAbstractButton::clicked, this, [this, row] {
                if (!row->isSelectedRow()) emit incidentChosen(toQString(row->incidentID()));
            });
            return row;
        },
        [&](IncidentRowButton* row, std::size_t index) {
            // The index counts within visible, so first is added to reach the same incident in
            // data_.
            const IncidentRowData& data = data_[static_cast<std::size_t>(first) + index];
            row->setRow(data, selected_ && *selected_ == data.id);
        });
    // Changing a spacer's size does not make the layout measure again, so it is invalidated;
    // activating it places the rows now instead of in a later event.
    rowsLayout_->invalidate();
    rowsLayout_->activate();
}

bool EventHistoryList::eventFilter(QObject* watched, QEvent* event) {
    // A taller viewport can uncover rows that are not built yet. The event is only watched and
    // still goes on to the viewport.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) syncVisibleRows();
    return QWidget::eventFilter(watched, event);
}

IncidentRowButton* EventHistoryList::row(const std::string& id) const { return rows_->widget(id); }


}  // namespace quelvara
