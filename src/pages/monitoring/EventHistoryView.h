#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "diagnosis/DashboardIncidentTracker.h"
#include "pages/monitoring/EventHistoryFiltering.h"
#include "shell/common/DashboardPage.h"

class QBoxLayout;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace quelvara {

class DashboardCard;
class EventHistoryDetail;
class EventHistoryList;
class SearchRow;
class SegmentedSwitch;

// The event-history page: filter pills, search and the range pill over the
// session's incidents, the list and the selected incident's detail beside it
// (below it in compact windows). Range, filter, query and selection are page
// state; the page is built anew with its starting values whenever it is shown.
class EventHistoryView : public DashboardPage {
    Q_OBJECT
public:
    EventHistoryView(const DashboardPageContext& context, EventHistoryRange range = EventHistoryRange::session,
                     EventHistoryFilter filter = EventHistoryFilter::all, std::string query = {},
                     std::optional<DashboardIncidentID> selectedIncidentID = std::nullopt, QWidget* parent = nullptr);

    EventHistoryRange range() const { return range_; }
    EventHistoryFilter filter() const { return filter_; }
    const std::string& query() const { return query_; }
    const std::optional<DashboardIncidentID>& selectedIncidentID() const { return selectedIncidentID_; }
    // The ids of the listed incidents, in list order.
    const std::vector<std::string>& listedIDs() const { return listedIDs_; }
    bool usesStackedLayout() const { return stacked_; }

    // What the pills, the search field and a row click do.
    void setFilter(EventHistoryFilter filter);
    void setQuery(const std::string& query);
    void selectIncident(const DashboardIncidentID& id);
    // What the detail's "back to diagnosis" button does.
    void openDiagnosis() { emit openLiveDiagnosisRequested(); }

    SegmentedSwitch* filterPills() const { return pills_; }
    SearchRow* searchRow() const { return search_; }
    EventHistoryList* list() const { return list_; }
    EventHistoryDetail* detail() const { return detail_; }
    QScrollArea* stackedScrollArea() const { return stackedScroll_; }

protected:
    void layoutChanged() override;
    void storeChanged(StoreChanges changes) override;

private:
    void refresh();
    void applyLayout();

    EventHistoryRange range_;
    EventHistoryFilter filter_;
    std::string query_;
    std::optional<DashboardIncidentID> selectedIncidentID_;
    std::vector<std::string> listedIDs_;
    bool refreshed_ = false;
    bool stacked_ = false;

    QVBoxLayout* page_;
    SegmentedSwitch* pills_;
    SearchRow* search_;
    DashboardCard* rangePill_;
    EventHistoryList* list_;
    EventHistoryDetail* detail_;
    QWidget* sideBySide_;
    QHBoxLayout* sideBySideRow_;
    QScrollArea* stackedScroll_;
    QVBoxLayout* stackedColumn_;
};

}  // namespace quelvara
