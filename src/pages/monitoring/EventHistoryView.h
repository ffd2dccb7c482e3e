#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "diagnosis/DashboardIncidentTracker.h"
#include "pages/monitoring/EventHistoryFiltering.h"
#include "shell/common/DashboardLayoutMetrics.h"

namespace quelvara {

class DashboardStore;
class DashboardStoreAdapter;

// The event-history page, built anew with these starting values each time its
// section is selected.
class EventHistoryView : public QWidget {
    Q_OBJECT
public:
    EventHistoryView(const DashboardLayoutMetrics& layout, DashboardStore& store, DashboardStoreAdapter& adapter,
                     std::function<void()> onOpenDiagnosis, EventHistoryRange range = EventHistoryRange::session,
                     EventHistoryFilter filter = EventHistoryFilter::all, std::string query = {},
                     std::optional<DashboardIncidentID> selectedIncidentID = std::nullopt, QWidget* parent = nullptr);

    const DashboardLayoutMetrics& layout() const { return layout_; }
    void setLayoutMetrics(const DashboardLayoutMetrics& layout) { layout_ = layout; }
    DashboardStore& store() const { return store_; }
    EventHistoryRange range() const { return range_; }
    EventHistoryFilter filter() const { return filter_; }
    const std::string& query() const { return query_; }
    const std::optional<DashboardIncidentID>& selectedIncidentID() const { return selectedIncidentID_; }
    // Runs the callback of the incident detail's open-diagnosis button.
    void openDiagnosis() const;

private:
    DashboardLayoutMetrics layout_;
    DashboardStore& store_;
    DashboardStoreAdapter& adapter_;
    std::function<void()> onOpenDiagnosis_;
    EventHistoryRange range_;
    EventHistoryFilter filter_;
    std::string query_;
    std::optional<DashboardIncidentID> selectedIncidentID_;
};

}  // namespace quelvara
