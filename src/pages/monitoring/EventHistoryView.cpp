/*
 * Builds the incident history page and keeps its list and detail card in step with the store and
 * with the page's own filter, query and selection. Pills, search field and row clicks end in
 * setters that drop unchanged values, store the new one and call refresh(). That method filters
 * the store's incidents again, repairs the selection when the listed ids change and hands the
 * result to both children. The constructor creates the widgets before it calls applyLayout(),
 * which uses them. List and detail exist once and move between a side-by-side row and a stacked
 * scroll column when the window becomes compact or stops being so.
 */
#include "pages/monitoring/EventHistoryView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "diagnosis/DashboardStore.h"
#include "pages/monitoring/EventHistoryDetail.h"
#include "pages/monitoring/EventHistoryList.h"
#include "shell/common/DashboardCard.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardPalette.h"
#include "shell/common/DashboardScrollArea.h"
#include "shell/common/DashboardSymbols.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/SearchRow.h"
#include "shell/common/SegmentedSwitch.h"

namespace quelvara {
namespace {

constexpr int kToolbarHeight = 44;
// Applies to the list and the detail separately, so with the gap of 20 between them the stacked
// blocks need at least 880.
constexpr int kStackedBlockMinimumHeight = 430;
constexpr int kColumnSpacing = 28;
constexpr int kBlockSpacing = 20;

// Titles follow the order of allEventHistoryFilters(). filterIndex() and the pill handler depend
// on that order to turn a filter into a pill index and back.
QStringList filterTitles() {
    QStringList titles;
    for (const EventHistoryFilter filter : allEventHistoryFilters()) {
        titles << localizedQString(eventHistoryFilterKey(filter));
    }
    return titles;
}

// A filter that is not in the list maps to 0, the first pill, so the result is a usable index as
// long as there is a pill.
int filterIndex(EventHistoryFilter filter) {
    const auto filters = allEventHistoryFilters();
    for (std::size_t i = 0; i < filters.size(); ++i) {
        if (filters[i] == filter) return static_cast<int>(i);
    }
    return 0;
}

// The range pill is a label: it shows the range and opens nothing.
DashboardCard* makeRangePill(EventHistoryRange range, QWidget* parent) {
    auto* pill = new DashboardCard(DashboardCardStyle::muted, 10, parent);
    pill->setObjectName(QStringLiteral("eventHistoryRange"));
    pill->setFillOverride(DashboardPalette::subtleFill.color());
    pill->setBorderVisible(false);
    pill->setFixedHeight(34);
    pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    pill->body()->setContentsMargins(12, 0, 12, 0);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    const QString title = localizedQString(eventHistoryRangeKey(range));
    row->addWidget(plainLabel(title, 12, QFont::Medium, DashboardPalette::secondaryText, pill));
    auto* chevron = new QLabel(pill);
    chevron->setPixmap(symbolIcon("chevron.down", DashboardPalette::secondaryText.color(), 8).pixmap(8, 8));
    row->addWidget(chevron);
    pill->body()->addLayout(row);
    // The visible label holds the range alone, so the accessible name adds the caption that says
    // what it is.
    pill->setAccessibleName(localizedFormatQString("事件范围：%@", {title.toStdString()}));
    return pill;
}

}  // namespace

EventHistoryView::EventHistoryView(const DashboardPageContext& context, EventHistoryRange range,
                                   EventHistoryFilter filter, std::string query,
                                   std::optional<DashboardIncidentID> selectedIncidentID, QWidget* parent)
    : DashboardPage(context, parent),
      range_(range),
      filter_(filter),
      query_(std::move(query)),
      selectedIncidentID_(std::move(selectedIncidentID)) {
    setObjectName(QStringLiteral("page-event-history"));
    setBackgroundColor(*this, DashboardPalette::windowBackground);

    page_ = new QVBoxLayout(this);
    page_->setSpacing(kBlockSpacing);

    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("eventHistoryToolbar"));
    toolbar->setFixedHeight(kToolbarHeight);
    auto* tools = new QHBoxLayout(toolbar);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(10);
    // The starting filter goes in before selectionChanged is connected, so choosing it cannot
    // reach refresh() while list_ and detail_ are still unset.
    pills_ = new SegmentedSwitch(filterTitles(), filterIndex(filter_), toolbar);
    pills_->setObjectName(QStringLiteral("eventHistoryFilter"));
    // These names are matched to the pills by position, so they have to keep the order of
    // allEventHistoryFilters().
    pills_->setSegmentObjectNames({QStringLiteral("eventHistoryFilter-all"), QStringLiteral("eventHistoryFilter-highLoad"),
                                   QStringLiteral("eventHistoryFilter-temperature"),
                                   QStringLiteral("eventHistoryFilter-improved")});
    connect(pills_, &SegmentedSwitch::selectionChanged, this, [this](int index) {
        const auto filters = allEventHistoryFilters();
        // Guards the element access: an index below zero or past the last filter is dropped.
        if (index >= 0 && static_cast<std::size_t>(index) < filters.size()) setFilter(filters[index]);
    });
    pills_->setLook(SegmentedSwitchLook::pills);
    tools->addWidget(pills_);
    tools->addStretch(1);
    tools->addSpacing(12);
    search_ = new SearchRow(localizedQString("搜索事件或进程"), toolbar);
    search_->setObjectName(QStringLiteral("eventHistorySearch"));
    // Set before textChanged is connected, so the starting query does not come back through
    // setQuery().
    search_->setText(toQString(query_));
    search_->setShowsClearButton(false);
    search_->setBackground(DashboardPalette::subtleFill, 10, false);
    search_->setContentSpacing(12, 7);
    search_->lineEdit()->setFont(systemFont(12));
    connect(search_, &SearchRow::textChanged, this, [this](const QString& text) { setQuery(text.toStdString()); });
    tools->addWidget(search_);
    rangePill_ = makeRangePill(range_, toolbar);
    tools->addWidget(rangePill_);
    page_->addWidget(toolbar);

    list_ = new EventHistoryList(this);
    connect(list_, &EventHistoryList::incidentChosen, this,
            [this](const QString& id) { selectIncident(id.toStdString()); });
    detail_ = new EventHistoryDetail(this);
    // Signal connected to signal: the page only passes the request on, and whoever listens does
    // the navigation.
    connect(detail_, &EventHistoryDetail::openDiagnosisClicked, this, &DashboardPage::openLiveDiagnosisRequested);

    sideBySide_ = new QWidget(this);
    sideBySideRow_ = new QHBoxLayout(sideBySide_);
    sideBySideRow_->setContentsMargins(0, 0, 0, 0);
    sideBySideRow_->setSpacing(kColumnSpacing);
    // This holder and the stacked scroll area both get stretch 1. applyLayout() shows one of them
    // at a time, and that one takes the height left under the toolbar.
    page_->addWidget(sideBySide_, 1);

    auto* stackedScroll = new DashboardScrollArea(this);
    stackedScroll->setObjectName(QStringLiteral("eventHistoryStacked"));
    stackedScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // the indicator shows
    stackedColumn_ = stackedScroll->column();
    stackedColumn_->setSpacing(kBlockSpacing);
    stackedScroll_ = stackedScroll;
    page_->addWidget(stackedScroll_, 1);

    // Holds the opposite of what applyLayout() is about to compute. In a compact window it is
    // false here and true there, so the two differ and list and detail are placed in a layout for
    // the first time. With equal values they would stay in neither.
    stacked_ = layout().horizontalSize != DashboardHorizontalSize::compact;  // forces the first arrangement
    applyLayout();
    refreshAll();
}

void EventHistoryView::layoutChanged() { applyLayout(); }

// Margins and widths are set on each call, because they can change within one arrangement. Moving
// the widgets happens only when the compact state flips.
void EventHistoryView::applyLayout() {
    const DashboardLayoutMetrics& metrics = layout();
    const int padding = static_cast<int>(metrics.pageHorizontalPadding);
    page_->setContentsMargins(padding, 20, padding, 28);
    search_->setFixedSize(metrics.horizontalSize == DashboardHorizontalSize::spacious ? 240 : 200, 34);
    list_->setHorizontalSize(metrics.horizontalSize);

    const bool stacked = metrics.horizontalSize == DashboardHorizontalSize::compact;
    // The list's width first: showing the new arrangement lays the window out at once,
    // and a width kept from the other arrangement would widen the window.
    if (stacked) {
        // Lifts the limits that setFixedWidth() put on both minimum and maximum. Otherwise the
        // stacked list would keep the narrow column width.
        list_->setMinimumWidth(0);
        list_->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        list_->setFixedWidth(static_cast<int>(metrics.eventColumnWidth));
    }
    if (stacked != stacked_) {
        stacked_ = stacked;
        // Both layouts are cleared without asking which one holds the widgets. Removing a widget
        // from a layout that does not contain it has no effect, which also covers the first call,
        // when neither does.
        sideBySideRow_->removeWidget(list_);
        sideBySideRow_->removeWidget(detail_);
        stackedColumn_->removeWidget(list_);
        stackedColumn_->removeWidget(detail_);
        if (stacked) {
            list_->setParent(stackedScroll_->widget());
            detail_->setParent(stackedScroll_->widget());
            stackedColumn_->addWidget(list_);
            stackedColumn_->addWidget(detail_);
            list_->setMinimumHeight(kStackedBlockMinimumHeight);
            detail_->setMinimumHeight(kStackedBlockMinimumHeight);
            // Here the whole column scrolls, so the detail's own scrolling is turned off. The
            // other branch turns it on again and drops the minimum heights.
            detail_->setScrollsContent(false);
        } else {
            list_->setParent(sideBySide_);
            detail_->setParent(sideBySide_);
            sideBySideRow_->addWidget(list_, 0);
            // The list has a fixed width in this arrangement, so stretch 1 gives the remaining
            // width to the detail.
            sideBySideRow_->addWidget(detail_, 1);
            list_->setMinimumHeight(0);
            detail_->setMinimumHeight(0);
            detail_->setScrollsContent(true);
        }
        // setParent() hides a widget, so both must be shown again after the move.
        list_->show();
        detail_->show();
        sideBySide_->setVisible(!stacked);
        stackedScroll_->setVisible(stacked);
    }
}

void EventHistoryView::storeChanged(StoreChanges changes) {
    // The latest sample moves a running incident's duration.
    if (changes.intersects({StoreProperty::incidents, StoreProperty::latestSystemSample})) refresh();
}

// filter_ is updated before the pills. If setSelected() emits selectionChanged, the nested call
// finds the same filter and returns at once, so refresh() runs once.
void EventHistoryView::setFilter(EventHistoryFilter filter) {
    if (filter == filter_) return;
    filter_ = filter;
    pills_->setSelected(filterIndex(filter));
    refresh();
}

void EventHistoryView::setQuery(const std::string& query) {
    if (query == query_) return;
    query_ = query;
    // While the user types, the field already holds this text and is left alone, since setText()
    // would move the cursor to the end. Only a query set from elsewhere is written back.
    if (search_->text().toStdString() != query) search_->setText(toQString(query));
    refresh();
}

void EventHistoryView::selectIncident(const DashboardIncidentID& id) {
    // Choosing the selected row again changes nothing; only listed rows can be chosen.
    if (selectedIncidentID_ == id) return;
    // listedIDs_ is what the last refresh() listed, so an id that the filter or query has hidden
    // is refused and the old selection stays.
    if (std::find(listedIDs_.begin(), listedIDs_.end(), id) == listedIDs_.end()) return;
    selectedIncidentID_ = id;
    refresh();
}

void EventHistoryView::refresh() {
    const auto listed = filteredIncidents(store().incidents(), filter_, query_);
    // The page keeps ids between calls, not the incident pointers, which are used only within this
    // call.
    std::vector<std::string> ids;
    ids.reserve(listed.size());
    for (const DashboardIncident* incident : listed) ids.push_back(incident->id);
    // The selection is repaired when the page first shows and whenever the listed ids change.
    if (!refreshed_ || ids != listedIDs_) {
        // With no incidents the new ids equal the initially empty listedIDs_. Only this flag makes
        // the first pass repair a selection that was given to the constructor.
        refreshed_ = true;
        listedIDs_ = std::move(ids);
        selectedIncidentID_ = repairedIncidentSelection(listed, selectedIncidentID_);
    }
    // Both children are updated even when the ids are unchanged, because an incident's content or
    // its running duration may have moved on.
    list_->setIncidents(listed, selectedIncidentID_);
    const auto& latest = store().latestSystemSample();
    detail_->setIncident(selectedListedIncident(listed, selectedIncidentID_),
                         latest ? std::optional<Date>(latest->timestamp) : std::nullopt, currentDate());
}

}  // namespace quelvara
