#pragma once

#include "shell/common/DashboardPage.h"

namespace quelvara {

// The overview page; it has no state of its own.
class OverviewDashboardView : public DashboardPage {
    Q_OBJECT
public:
    explicit OverviewDashboardView(const DashboardPageContext& context, QWidget* parent = nullptr);

    // What the page does after it selected a source in its attention list.
    void openDiagnosis() { emit openLiveDiagnosisRequested(); }
};

}  // namespace quelvara
