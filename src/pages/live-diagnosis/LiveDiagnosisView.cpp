#include "pages/live-diagnosis/LiveDiagnosisView.h"

#include <utility>

namespace quelvara {

LiveDiagnosisView::LiveDiagnosisView(const DashboardPageContext& context, std::string query,
                                     ProcessListScope processListScope, QWidget* parent)
    : DashboardPage(context, parent), query_(std::move(query)), processListScope_(processListScope) {
    setObjectName(QStringLiteral("page-live-diagnosis"));
    refreshAll();
}

}  // namespace quelvara
