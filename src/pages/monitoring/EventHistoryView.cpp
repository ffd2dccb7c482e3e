#include "pages/monitoring/EventHistoryView.h"

#include <utility>

namespace quelvara {

EventHistoryView::EventHistoryView(const DashboardLayoutMetrics& layout, DashboardStore& store,
                                   DashboardStoreAdapter& adapter, std::function<void()> onOpenDiagnosis,
                                   EventHistoryRange range, EventHistoryFilter filter, std::string query,
                                   std::optional<DashboardIncidentID> selectedIncidentID, QWidget* parent)
    : QWidget(parent),
      layout_(layout),
      store_(store),
      adapter_(adapter),
      onOpenDiagnosis_(std::move(onOpenDiagnosis)),
      range_(range),
      filter_(filter),
      query_(std::move(query)),
      selectedIncidentID_(std::move(selectedIncidentID)) {
    setObjectName(QStringLiteral("page-event-history"));
}

void EventHistoryView::openDiagnosis() const {
    if (onOpenDiagnosis_) {
        onOpenDiagnosis_();
    }
}

}  // namespace quelvara
