#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "diagnosis/DashboardTask.h"
#include "diagnosis/ProcessTerminationController.h"

namespace quelvara {

// The live-diagnosis page's view of the store's selection: the store builds one
// over its current state for each read, so nothing here is kept.
struct LiveDiagnosisSelection {
    const std::vector<DashboardTask>& allTasks;
    const std::vector<DashboardTask>& liveTasks;
    const std::string& selectedTaskID;
    const std::optional<std::string>& selectedProcessID;
    const std::optional<DashboardTerminationStatus>& terminationStatus;
    const std::unordered_map<std::string, ProcessTerminationTarget>& processTerminationTargets;

    // The first task of `allTasks` with the selected id; none when empty or stale.
    const DashboardTask* selectedTask() const;
    // The live tasks, followed by the selected task when it is ranked below them.
    std::vector<DashboardTask> displayedTasks() const;
    // The selected process row, or the selected task's target row when no process
    // is selected. A process id no longer in the tree gives none.
    const DashboardProcessNode* selectedProcessNode() const;
    bool canTerminateSelectedProcess() const;
    // The termination status when it belongs to the selected row (by node id, not pid).
    std::optional<DashboardTerminationStatus> selectedTerminationStatus() const;
    // The selected task's diagnosis, or a placeholder while nothing is selected.
    TaskDiagnosis selectedDiagnosis() const;
};

}  // namespace quelvara
