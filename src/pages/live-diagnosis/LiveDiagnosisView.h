#pragma once

#include <string>

#include "shell/common/DashboardPage.h"

namespace quelvara {

// The scope of the page's source list.
enum class ProcessListScope { attention, all };

// The live-diagnosis page. The shell builds it anew, with these starting values,
// each time its section is selected; its contents arrive with the page itself.
class LiveDiagnosisView : public DashboardPage {
    Q_OBJECT
public:
    explicit LiveDiagnosisView(const DashboardPageContext& context, std::string query = {},
                               ProcessListScope processListScope = ProcessListScope::attention,
                               QWidget* parent = nullptr);

    const std::string& query() const { return query_; }
    ProcessListScope processListScope() const { return processListScope_; }
    // What the page's open-terminal button does.
    void openTerminal() { emit openTerminalRequested(); }

private:
    std::string query_;
    ProcessListScope processListScope_;
};

}  // namespace quelvara
