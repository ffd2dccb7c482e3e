#pragma once

#include <string>

#include "pages/live-diagnosis/LiveDiagnosisPresentation.h"
#include "shell/common/DashboardPage.h"

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace quelvara {

class DashboardScrollArea;
class DiagnosisEvidenceView;
class DiagnosisPathSummary;
class LoadSourceListColumn;
class ProcessCompositionView;
class ProcessOperationPanel;

// The live-diagnosis page: the source list beside the workspace of the selected
// source. It keeps only the query and the scope (and, in the tree, the expanded
// rows); everything else is read from the store at each announced tick.
class LiveDiagnosisView : public DashboardPage {
    Q_OBJECT
public:
    explicit LiveDiagnosisView(const DashboardPageContext& context, std::string query = {},
                               ProcessListScope processListScope = ProcessListScope::attention,
                               QWidget* parent = nullptr);
    ~LiveDiagnosisView() override;

    const std::string& query() const { return query_; }
    ProcessListScope processListScope() const { return processListScope_; }
    // What the page's open-terminal button does.
    void openTerminal() { emit openTerminalRequested(); }

    LoadSourceListColumn* sourceList() const { return sourceList_; }
    DiagnosisPathSummary* pathSummary() const { return pathSummary_; }
    ProcessCompositionView* processTree() const { return tree_; }
    ProcessOperationPanel* operationPanel() const { return operationPanel_; }
    QWidget* workspace() const { return workspace_; }
    DiagnosisEvidenceView* evidencePanel() const { return evidencePanel_; }

protected:
    void layoutChanged() override;
    void storeChanged(StoreChanges changes) override;

private:
    void setQuery(const std::string& query);
    void setScope(ProcessListScope scope);
    void refreshSourceList();
    void refreshWorkspace();
    void refreshTree();
    void applyLayout();

    std::string query_;
    ProcessListScope processListScope_;

    QHBoxLayout* columns_;
    LoadSourceListColumn* sourceList_;
    DashboardScrollArea* workspaceScroll_;
    QWidget* workspace_;
    DiagnosisPathSummary* pathSummary_;
    QWidget* compositionSection_;
    QLabel* compositionTitle_;
    QLabel* compositionHint_;
    ProcessCompositionView* tree_;
    QWidget* evidenceAndOperations_;
    QBoxLayout* evidenceAndOperationsLayout_;
    DiagnosisEvidenceView* evidencePanel_;
    ProcessOperationPanel* operationPanel_;
};

}  // namespace quelvara
