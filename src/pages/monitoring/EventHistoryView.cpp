/*
 * Builds the event-history page by storing the starting range, filter, query and selection before
 * refreshAll runs, so whatever that refresh reaches finds the members already holding their
 * starting values.
 */
#include "pages/monitoring/EventHistoryView.h"

#include <utility>

namespace quelvara {

EventHistoryView::EventHistoryView(const DashboardPageContext& context, EventHistoryRange range,
                                   EventHistoryFilter filter, std::string query,
                                   std::optional<DashboardIncidentID> selectedIncidentID, QWidget* parent)
    : DashboardPage(context, parent),
      range_(range),
      filter_(filter),
      query_(std::move(query)),
      selectedIncidentID_(std::move(selectedIncidentID)) {
    setObjectName(QStringLiteral("page-event-history"));
    refreshAll();
}

}  // namespace quelvara
