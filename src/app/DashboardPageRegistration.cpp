/*
 * Maps each dashboard section to a function that constructs its page. No view is built here: a
 * widget comes into being when its function is called with a context.
 */
#include "app/DashboardPageRegistration.h"

#include <optional>
#include <string>

#include "pages/live-diagnosis/LiveDiagnosisView.h"
#include "pages/monitoring/EventHistoryView.h"
#include "pages/monitoring/HardwareMonitorView.h"
#include "pages/monitoring/OverviewDashboardView.h"

namespace quelvara {

DashboardPages makeDashboardPages() {
    DashboardPages pages;
    pages.registerPage(DashboardSection::overview,
                       [](const DashboardPageContext& context) { return new OverviewDashboardView(context); });
    // The functions capture nothing, so each call starts from the same view state, here an empty
    // string and the attention scope. Each returns a bare new pointer and keeps no hold on it.
    pages.registerPage(DashboardSection::liveDiagnosis, [](const DashboardPageContext& context) {
        return new LiveDiagnosisView(context, std::string(), ProcessListScope::attention);
    });
    pages.registerPage(DashboardSection::hardwareMonitor, [](const DashboardPageContext& context) {
        return new HardwareMonitorView(context, HardwareCategory::temperature, false);
    });
    pages.registerPage(DashboardSection::eventHistory, [](const DashboardPageContext& context) {
        return new EventHistoryView(context, EventHistoryRange::session, EventHistoryFilter::all, std::string(),
                                    std::nullopt);
    });
    return pages;
}

}  // namespace quelvara
