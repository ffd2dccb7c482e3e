/*
 * Resolves the selection afresh on each call: the task id leads to a task, the task to a process
 * node, and the node decides the termination questions. Task pointers returned here point into
 * allTasks and are valid only while that vector is unchanged.
 */
#include "diagnosis/LiveDiagnosisSelection.h"

#include <algorithm>

#include "services/Localization.h"

namespace quelvara {

const DashboardTask* LiveDiagnosisSelection::selectedTask() const {
    if (selectedTaskID.empty()) return nullptr;
    for (const DashboardTask& task : allTasks) {
        if (task.id == selectedTaskID) return &task;
    }
    return nullptr;
}

std::vector<DashboardTask> LiveDiagnosisSelection::displayedTasks() const {
    std::vector<DashboardTask> result = liveTasks;
    const DashboardTask* selected = selectedTask();
    if (selected == nullptr) return result;
    // Compared by id, since the two vectors hold separate task objects; this keeps a selected task
    // that is already live from appearing twice.
    const bool listed =
        std::any_of(liveTasks.begin(), liveTasks.end(), [&](const DashboardTask& t) { return t.id == selected->id; });
    if (!listed) result.push_back(*selected);
    return result;
}

const DashboardProcessNode* LiveDiagnosisSelection::selectedProcessNode() const {
    const DashboardTask* task = selectedTask();
    if (task == nullptr) return nullptr;
    if (!selectedProcessID) return task->targetNode();
    return task->node(*selectedProcessID);
}

bool LiveDiagnosisSelection::canTerminateSelectedProcess() const {
    const DashboardTask* task = selectedTask();
    if (task == nullptr) return false;
    const DashboardProcessNode* node = selectedProcessNode();
    if (node == nullptr) return false;
    // A node without a registered termination target cannot be ended, whatever the task says.
    if (!processTerminationTargets.contains(node->id)) return false;
    if (terminationStatus) {
        // While one exit is being confirmed no other process can be ended.
        if (terminationStatus->phase == DashboardTerminationPhase::verifying) return false;
        // An earlier outcome blocks only its own node. An exit or a failed forced attempt is
        // final, while a failure in another mode leaves the process open to a further try.
        if (terminationStatus->processNodeID == node->id) {
            if (terminationStatus->phase == DashboardTerminationPhase::exited) return false;
            if (terminationStatus->phase == DashboardTerminationPhase::failed &&
                terminationStatus->mode == ProcessTerminationSignal::forced) {
                return false;
            }
        }
    }
    // The target row also needs the task's own permission; other rows need only the checks above.
    return node->isTarget ? task->canTerminate : true;
}

std::optional<DashboardTerminationStatus> LiveDiagnosisSelection::selectedTerminationStatus() const {
    const DashboardProcessNode* node = selectedProcessNode();
    if (node == nullptr || !terminationStatus || terminationStatus->processNodeID != node->id) return std::nullopt;
    return terminationStatus;
}

TaskDiagnosis LiveDiagnosisSelection::selectedDiagnosis() const {
    if (const DashboardTask* task = selectedTask()) return task->diagnosis;
    TaskDiagnosis placeholder;
    placeholder.title = localized("正在分析当前用户的应用负载。");
    placeholder.confidence = DiagnosisConfidence::low;
    placeholder.recommendation = localized("采集两个样本后会按持续负载排序。");
    // An empty live list means there is nothing to pick, so the hint differs from the request to
    // choose a task.
    placeholder.supportingFacts =
        localized(liveTasks.empty() ? "暂未发现可展示的活动任务" : "请选择任务查看详情");
    return placeholder;
}

}  // namespace quelvara
