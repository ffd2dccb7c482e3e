#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "pages/live-diagnosis/LiveDiagnosisWidgets.h"
#include "pages/live-diagnosis/ProcessCompositionPresentation.h"

class QLabel;

namespace quelvara {

class DashboardRowHeader;
class DashboardRowList;
class EmptyStateView;

// The selected source's processes as an indented tree: the kit's row list over
// the visible rows, so only the rows in view are painted. Its only state is the
// set of expanded pids, reset to the path to the target whenever another source
// (or none) is shown, and kept across samples of the same source.
class ProcessCompositionView : public QWidget {
    Q_OBJECT
public:
    explicit ProcessCompositionView(const DashboardLayoutMetrics& layout, QWidget* parent = nullptr);
    ~ProcessCompositionView() override;

    void setLayoutMetrics(const DashboardLayoutMetrics& layout);
    void refresh(const DashboardTask* task, const std::optional<std::string>& selectedProcessID);

    const ExpandedProcessIDs& expandedProcessIDs() const { return expanded_; }
    // The visible rows, in order, and the list that shows them.
    const std::vector<std::string>& rowIDs() const;
    DashboardRowList* rows() const { return rows_; }
    DashboardRowHeader* header() const { return header_; }

signals:
    void processSelected(const std::string& nodeID);
    // A chevron changed the expansion; the host refreshes the tree.
    void expansionChanged();

private:
    DashboardLayoutMetrics layout_;
    ScaledFonts fonts_;
    ExpandedProcessIDs expanded_;
    // The source the expansion belongs to; nullopt before the first refresh.
    std::optional<std::optional<std::string>> shownTaskID_;
    // What each listed row was made of (and the refresh that listed it last); a
    // row whose inputs stay is handed on as it is.
    struct ShownRow {
        ProcessTreeRowInputs inputs;
        std::uint64_t refresh = 0;
    };
    std::unordered_map<std::string, ShownRow> shown_;
    std::uint64_t refreshes_ = 0;
    DashboardRowHeader* header_;
    DashboardRowList* rows_;
    QLabel* caption_;
    EmptyStateView* empty_;
};

}  // namespace quelvara
