#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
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
// (or none) is shown, and kept across samples of the same source. A row far from
// view whose duration alone changed is not made again until it nears the view.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void processSelected(const std::string& nodeID);
    // A chevron changed the expansion; the host refreshes the tree.
    void expansionChanged();

private:
    // The rows [first, last) of `count` that are in view or within a screen of it;
    // all of them while the list is not shown.
    std::pair<std::size_t, std::size_t> liveBand(std::size_t count) const;
    // Makes the stale rows that came near the view from what they were last given.
    void remakeStaleRowsNearView();

    DashboardLayoutMetrics layout_;
    ScaledFonts fonts_;
    ExpandedProcessIDs expanded_;
    // The source the expansion belongs to; nullopt before the first refresh.
    std::optional<std::optional<std::string>> shownTaskID_;
    // A stale row's node as last given (a copy without its children) and its inputs.
    struct PendingRow {
        DashboardProcessNode node;
        ProcessTreeRowInputs inputs;
    };
    // What each listed row was made of (and the refresh that listed it last); a
    // row whose inputs stay is handed on as it is. A stale row still shows
    // `inputs`; `pending` is what it is to show once it nears the view.
    struct ShownRow {
        ProcessTreeRowInputs inputs;
        std::uint64_t refresh = 0;
        bool stale = false;
        std::optional<PendingRow> pending;
    };
    std::unordered_map<std::string, ShownRow> shown_;
    std::uint64_t refreshes_ = 0;
    bool remaking_ = false;
    DashboardRowHeader* header_;
    DashboardRowList* rows_;
    QLabel* caption_;
    EmptyStateView* empty_;
};

}  // namespace quelvara
