#include "pages/monitoring/HardwareMonitorView.h"

namespace quelvara {

HardwareMonitorView::HardwareMonitorView(const DashboardLayoutMetrics& layout, DashboardStore& store,
                                         DashboardStoreAdapter& adapter, HardwareCategory category,
                                         bool isShowingDataSourceDetails, QWidget* parent)
    : QWidget(parent),
      layout_(layout),
      store_(store),
      adapter_(adapter),
      category_(category),
      isShowingDataSourceDetails_(isShowingDataSourceDetails) {
    setObjectName(QStringLiteral("page-hardware-monitor"));
}

}  // namespace quelvara
