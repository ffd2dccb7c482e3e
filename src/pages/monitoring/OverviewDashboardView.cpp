#include "pages/monitoring/OverviewDashboardView.h"

#include <utility>

namespace quelvara {

OverviewDashboardView::OverviewDashboardView(const DashboardLayoutMetrics& layout, DashboardStore& store,
                                             DashboardStoreAdapter& adapter, std::function<void()> onOpenDiagnosis,
                                             QWidget* parent)
    : QWidget(parent), layout_(layout), store_(store), adapter_(adapter), onOpenDiagnosis_(std::move(onOpenDiagnosis)) {
    setObjectName(QStringLiteral("page-overview"));
}

void OverviewDashboardView::openDiagnosis() const {
    if (onOpenDiagnosis_) {
        onOpenDiagnosis_();
    }
}

}  // namespace quelvara
