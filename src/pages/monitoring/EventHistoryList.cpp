/*
 * Builds the incident table and keeps its rows in step with the filtered list. Each call of
 * setIncidents compares what a row would show with what it showed last time, and builds a full row
 * only where something differs; the others go to the row list as kept. The headings and the rows
 * take the same RowLayout, so their columns line up at each size class. A click travels outwards
 * as incidentChosen, and the highlight moves only when setIncidents is called with the new
 * selection.
 */
#include "pages/monitoring/EventHistoryList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <array>
#include <cmath>

#include "pages/monitoring/EventHistoryFiltering.h"
#include "pages/monitoring/EventHistoryPresentation.h"
#include "shell/common/DashboardDivider.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardPalette.h"
#include "shell/common/DashboardRowList.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/EmptyStateView.h"

namespace quelvara {

namespace {

constexpr int kFillFadeMs = 140;
constexpr double kPressedOpacity = 0.82;

}  // namespace

// The values are positional, so their order must follow the fields of IncidentRowData. Whatever
// incidentRow shows of an incident has to be copied here too, or a change to it would leave the
// old row standing.
IncidentRowData IncidentRowData::from(const DashboardIncident& incident) {
    return {incident.id,           incident.startedAt,       incident.application,
            incident.peakCPU,      incident.peakTemperature, incident.status};
}

RowLayout incidentRowLayout(DashboardHorizontalSize size) {
    const auto widths = eventColumnWidths(size);
    std::vector<RowColumn> columns;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // The event title is medium; the result column holds the badge alone.
        columns.push_back(RowColumn{.width = static_cast<double>(widths[i]),
                                    .title = {13, i == 1 ? QFont::Medium : QFont::Normal},
                                    .badge = {11, QFont::Medium}});
    }
    return RowLayout{.columns = std::move(columns),
                     .minimumHeight = kIncidentRowHeight,
                     .cornerRadius = 12,
                     .rule = RowTint{DashboardPalette::border, 1},
                     .ruleBelow = true,
                     .pressedOpacity = kPressedOpacity,
                     .fillFadeMilliseconds = kFillFadeMs};
}

// Each text is made once and used twice, in its cell and in the accessible name, so a screen
// reader hears what the row shows. The five cells follow the column order of eventColumnWidths.
DashboardRow incidentRow(const DashboardIncident& incident, bool selected) {
    const QString time = incidentRowTimeText(incident.startedAt, QLocale::system());
    const QString title = localizedQString(eventTitleKey(incident));
    const QString application = displaySafe(toQString(incident.application));
    const QString peak = toQString(incidentPeakText(incident));
    const IncidentResultBadge result = incidentResultBadge(incident.status);
    const QString word = localizedQString(result.wordKey);

    DashboardRow row;
    // The plain incident id is the row's key: rowActivated reports it and setIncidents names kept
    // rows by it. The upper-case form goes into the name only.
    row.id = incident.id;
    row.content.cells = {RowCell::of(time, DashboardPalette::secondaryText), RowCell::of(title, DashboardPalette::primaryText),
                         RowCell::of(application, DashboardPalette::secondaryText),
                         RowCell::of(peak, DashboardPalette::secondaryText),
                         // The tint is laid at 0.11 over the row, selected or not.
                         RowCell::badged(CapsuleLook{.text = word,
                                                     .foreground = result.tint,
                                                     .fill = result.tint,
                                                     .fillOpacity = 0.11,
                                                     .cornerRadius = 9})};
    if (selected) row.content.fill = RowTint{DashboardPalette::warningFill, 1};
    row.name = toQString(incidentRowIdentifier(incident.id));
    row.accessibleName = QStringList{time, title, application, peak, word}.join(QStringLiteral(", "));
    // The fill alone marks a selected row on screen, so the state is also given in words.
    row.accessibleValue = localizedQString(selected ? "已选择" : "未选择");
    return row;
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

    QStringList titles;
    for (const std::string_view key : kEventColumnHeadingKeys) titles << localizedQString(key);
    DashboardRowHeader::Style style;
    style.font = {11, QFont::Medium};
    style.color = DashboardPalette::secondaryText;
    style.height = 32;
    headings_ = new DashboardRowHeader(titles, style, this);
    headings_->setObjectName(QStringLiteral("eventHistoryColumns"));
    stack->addWidget(headings_);
    stack->addWidget(new DashboardDivider(Qt::Horizontal, this));

    rows_ = new DashboardRowList(this);
    rows_->setObjectName(QStringLiteral("eventHistoryRows"));
    rows_->setKeepsTopRowInPlace(true);
    rows_->setFocusPolicy(Qt::TabFocus);
    // Activating the selected row again emits nothing. selected_ is not changed here; it waits for
    // setIncidents, so the owner of the selection decides whether the choice holds.
    connect(rows_, &DashboardRowList::rowActivated, this, [this](const std::string& id) {
        if (!selected_ || *selected_ != id) emit incidentChosen(toQString(id));
    });
    stack->addWidget(rows_, 1);

    empty_ = new EmptyStateView(this);
    empty_->setObjectName(QStringLiteral("eventHistoryEmpty"));
    // A font's pixel size can be fractional while the symbol takes a whole number, so it is
    // rounded up.
    empty_->setSymbolStyle(DashboardPalette::success, static_cast<int>(std::ceil(fontPixelSize(systemFont(30)))));
    empty_->titleLabel()->setFont(systemFont(14, QFont::Medium));
    empty_->hintLabel()->setFont(systemFont(12));
    setTextColor(*empty_->hintLabel(), DashboardPalette::tertiaryText);
    empty_->setContent(QStringLiteral("clock.badge.checkmark"), localizedQString("本次会话暂无匹配事件"),
                       localizedQString("真实热压力、持续负载或结束任务后，事件会出现在这里。"));
    stack->addWidget(empty_, 1);
    // Nothing is listed yet, so the empty state starts out shown and the rows hidden. Just one of
    // the two is unhidden at a time, and setIncidents keeps it so.
    rows_->hide();

    // setHorizontalSize returns early when the size is the one already held, so the layout for the
    // initial size has to be applied here.
    const RowLayout layout = incidentRowLayout(size_);
    headings_->setRowLayout(layout);
    rows_->setRowLayout(layout);
}

EventHistoryList::~EventHistoryList() = default;

const std::vector<std::string>& EventHistoryList::ids() const { return rows_->ids(); }

QAbstractScrollArea* EventHistoryList::scrollArea() const { return rows_; }

// The rows remembered in shown_ stay valid, because widths belong to the layout and not to a row's
// content.
void EventHistoryList::setHorizontalSize(DashboardHorizontalSize size) {
    if (size == size_) return;
    size_ = size;
    const RowLayout layout = incidentRowLayout(size_);
    headings_->setRowLayout(layout);
    rows_->setRowLayout(layout);
}

// The sum of the five column widths at the current size: 550 for compact, 640 for standard and 764
// for spacious.
int EventHistoryList::tableWidth() const {
    int total = 0;
    for (const int width : eventColumnWidths(size_)) total += width;
    return total;
}

// The pointers are read during the call and not stored; what has to last is copied into shown_. If
// the selection moves from A to B with the same data, A and B are rebuilt, one losing its fill and
// the other gaining it, and the remaining rows are kept.
void EventHistoryList::setIncidents(const std::vector<const DashboardIncident*>& listed,
                                    const std::optional<DashboardIncidentID>& selected) {
    selected_ = selected;
    // Each call gets a new number, and entries seen in this pass are stamped with it. An entry
    // with an older stamp belongs to a row that is no longer listed.
    const std::uint64_t update = ++updates_;
    std::vector<DashboardRow> rows;
    rows.reserve(listed.size());
    for (const DashboardIncident* incident : listed) {
        IncidentRowData data = IncidentRowData::from(*incident);
        const bool isSelected = selected && *selected == incident->id;
        // A new id gets a default entry. `added` then forces a full row, since the row list has
        // none to keep for it.
        auto [entry, added] = shown_.try_emplace(incident->id);
        if (!added && entry->second.data == data && entry->second.selected == isSelected) {
            rows.push_back(DashboardRow::kept(incident->id));
        } else {
            rows.push_back(incidentRow(*incident, isSelected));
            entry->second.data = std::move(data);
            entry->second.selected = isSelected;
        }
        entry->second.update = update;
    }
    // By now each listed id has an entry, so with distinct ids a larger map means that some rows
    // left. With A, B, C shown and B, C, D listed, the map holds four against three and A is
    // erased. If A returns later it is built in full instead of being passed as kept.
    if (shown_.size() > listed.size()) {
        std::erase_if(shown_, [update](const auto& entry) { return entry.second.update != update; });
    }
    rows_->setRows(std::move(rows));
    const bool empty = listed.empty();
    // isHidden is compared, not isVisible, because isVisible is also false while a parent is not
    // on screen. The comparison skips calls that would change nothing.
    if (rows_->isHidden() != empty) rows_->setVisible(!empty);
    if (empty_->isHidden() == empty) empty_->setVisible(empty);
}

}  // namespace quelvara
