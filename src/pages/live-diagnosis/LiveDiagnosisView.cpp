#include "pages/live-diagnosis/LiveDiagnosisView.h"

#include <utility>

namespace quelvara {

LiveDiagnosisView::LiveDiagnosisView(const DashboardLayoutMetrics& layout, DashboardStore& store,
                                     DashboardStoreAdapter& adapter, std::function<void()> onOpenTerminal,
                                     std::string query, ProcessListScope processListScope, QWidget* parent)
    : QWidget(parent),
      layout_(layout),
      store_(store),
      adapter_(adapter),
      onOpenTerminal_(std::move(onOpenTerminal)),
      query_(std::move(query)),
      processListScope_(processListScope) {
    setObjectName(QStringLiteral("page-live-diagnosis"));
}

void LiveDiagnosisView::openTerminal() const {
    if (onOpenTerminal_) {
        onOpenTerminal_();
    }
}

}  // namespace quelvara
