#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "pages/live-diagnosis/LiveDiagnosisPresentation.h"
#include "shell/common/DashboardLayoutMetrics.h"

namespace quelvara {

class DashboardStore;
class DashboardStoreAdapter;

// The live-diagnosis page. The shell builds it anew, with these starting values,
// each time its section is selected; its contents arrive with the page itself.
class LiveDiagnosisView : public QWidget {
    Q_OBJECT
public:
    LiveDiagnosisView(const DashboardLayoutMetrics& layout, DashboardStore& store, DashboardStoreAdapter& adapter,
                      std::function<void()> onOpenTerminal, std::string query = {},
                      ProcessListScope processListScope = ProcessListScope::attention, QWidget* parent = nullptr);

    const DashboardLayoutMetrics& layout() const { return layout_; }
    void setLayoutMetrics(const DashboardLayoutMetrics& layout) { layout_ = layout; }
    DashboardStore& store() const { return store_; }
    const std::string& query() const { return query_; }
    ProcessListScope processListScope() const { return processListScope_; }
    // Runs the callback the page's open-terminal button runs.
    void openTerminal() const;

private:
    DashboardLayoutMetrics layout_;
    DashboardStore& store_;
    DashboardStoreAdapter& adapter_;
    std::function<void()> onOpenTerminal_;
    std::string query_;
    ProcessListScope processListScope_;
};

}  // namespace quelvara
