#include "pages/monitoring/HardwareMonitorView.h"

namespace quelvara {

HardwareMonitorView::HardwareMonitorView(const DashboardPageContext& context, HardwareCategory category,
                                         bool isShowingDataSourceDetails, QWidget* parent)
    : DashboardPage(context, parent), category_(category), isShowingDataSourceDetails_(isShowingDataSourceDetails) {
    setObjectName(QStringLiteral("page-hardware-monitor"));
    refreshAll();
}

}  // namespace quelvara
