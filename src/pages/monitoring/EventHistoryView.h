/*
 * Holds the state the event-history page starts with: a range, a filter, a search text and perhaps
 * a selected incident. The values enter through the constructor and are read back through const
 * accessors; with no setters, a different state means building a new page. openDiagnosis passes a
 * request on as a signal and leaves the page's state alone.
 */
#pragma once

#include <optional>
#include <string>

#include "diagnosis/DashboardIncidentTracker.h"
#include "shell/common/DashboardPage.h"

namespace quelvara {

enum class EventHistoryRange { session };
enum class EventHistoryFilter { all, highLoad, temperature, improved };

// The event-history page, built anew with these starting values each time its
// section is selected.
class EventHistoryView : public DashboardPage {
    Q_OBJECT
public:
    explicit EventHistoryView(const DashboardPageContext& context, EventHistoryRange range = EventHistoryRange::session,
                              EventHistoryFilter filter = EventHistoryFilter::all, std::string query = {},
                              std::optional<DashboardIncidentID> selectedIncidentID = std::nullopt,
                              QWidget* parent = nullptr);

    EventHistoryRange range() const { return range_; }
    EventHistoryFilter filter() const { return filter_; }
    const std::string& query() const { return query_; }
    const std::optional<DashboardIncidentID>& selectedIncidentID() const { return selectedIncidentID_; }
    // What the incident detail's open-diagnosis button does.
    void openDiagnosis() { emit openLiveDiagnosisRequested(); }

private:
    EventHistoryRange range_;
    EventHistoryFilter filter_;
    std::string query_;
    // Empty means that no incident is selected.
    std::optional<DashboardIncidentID> selectedIncidentID_;
};

}  // namespace quelvara
