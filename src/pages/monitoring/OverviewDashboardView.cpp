/*
 * Sets up the overview page: the constructor names the widget, then calls refreshAll once.
 */
#include "pages/monitoring/OverviewDashboardView.h"

namespace quelvara {

OverviewDashboardView::OverviewDashboardView(const DashboardPageContext& context, QWidget* parent)
    : DashboardPage(context, parent) {
    setObjectName(QStringLiteral("page-overview"));
    refreshAll();
}

}  // namespace quelvara
