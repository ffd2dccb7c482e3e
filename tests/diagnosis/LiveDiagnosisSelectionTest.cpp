/*
 * Checks how a selection over the dashboard's tasks resolves to a task, a process node, a
 * termination status, a diagnosis and the state of the end button. The fixture owns the inputs:
 * the full task list, the shorter live list, the chosen ids, the last termination status and the
 * map of targets. Tests change those fields and then call selection(), which assembles a new
 * object from their current values. Node ids join pid and start time, so the helpers that build
 * rows, statuses and map keys must agree on that format.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "DerivedTestSupport.h"
#include "diagnosis/LiveDiagnosisSelection.h"

using namespace quelvara;
using namespace quelvara::testing;

namespace {

// The id ends in a fixed start time and must match nodeID(), or lookups by id in these tests would
// miss the row.
DashboardProcessNode row(std::int32_t pid, bool isTarget = false, std::vector<DashboardProcessNode> children = {}) {
    DashboardProcessNode node;
    node.id = std::to_string(pid) + "-1800000000.0";
    node.name = "p" + std::to_string(pid);
    node.pid = pid;
    node.isTarget = isTarget;
    node.children = std::move(children);
    return node;
}

// Task n has the tree  n00 ─┬─ n01 (target)
//                           └─ n02
// plus a second root n10.
DashboardTask task(int n, bool canTerminate = true) {
    DashboardTask t;
    t.id = "task-" + std::to_string(n);
    t.application = "App " + std::to_string(n);
    // Names the target by pid, matching the row flagged as target below: task 1 has target 101,
    // child 102 and roots 100 and 110.
    t.targetProcess.pid = n * 100 + 1;
    t.processTree = {row(n * 100, false, {row(n * 100 + 1, true), row(n * 100 + 2)}), row(n * 100 + 10)};
    t.canTerminate = canTerminate;
    t.diagnosis = TaskDiagnosis{"diagnosis " + std::to_string(n), DiagnosisConfidence::high, "do it", "facts"};
    return t;
}

std::string nodeID(std::int32_t pid) { return std::to_string(pid) + "-1800000000.0"; }

// Describes a termination attempt on the node with this pid; graceful is the default, so forced
// attempts stand out in the case table.
DashboardTerminationStatus status(std::int32_t pid, DashboardTerminationPhase phase,
                                  ProcessTerminationSignal mode = ProcessTerminationSignal::graceful) {
    return DashboardTerminationStatus{nodeID(pid), "p" + std::to_string(pid), pid, mode, phase};
}

class SelectionTest : public DerivedTest {
protected:
    void SetUp() override {
        DerivedTest::SetUp();
        for (int n = 1; n <= 6; ++n) allTasks.push_back(task(n));
        // Tasks 1 to 4 are live, while 5 and 6 exist just in the full list. These are copies, so a
        // later change to allTasks does not reach liveTasks.
        liveTasks.assign(allTasks.begin(), allTasks.begin() + 4);
        // Pid 110 is left out although it is a row of task 1, which gives a node that can be
        // selected but has no termination entry.
        for (const std::int32_t pid : {101, 102, 100, 201, 501, 502, 510}) targets[nodeID(pid)] = {};
    }

    // Built again on each call, so a field changed between two expectations takes effect in the
    // second.
    LiveDiagnosisSelection selection() const {
        return {allTasks, liveTasks, selectedTaskID, selectedProcessID, terminationStatus, targets};
    }

    std::vector<std::string> displayedIDs() const {
        std::vector<std::string> ids;
        for (const auto& t : selection().displayedTasks()) ids.push_back(t.id);
        return ids;
    }

    std::vector<DashboardTask> allTasks;
    std::vector<DashboardTask> liveTasks;
    std::string selectedTaskID;
    std::optional<std::string> selectedProcessID;
    std::optional<DashboardTerminationStatus> terminationStatus;
    std::unordered_map<std::string, ProcessTerminationTarget> targets;
};

// A selected task outside the live list is appended after it: task-5 becomes the fifth entry. An
// id found in neither list adds nothing, and a task that is already live is not repeated.
TEST_F(SelectionTest, DisplayedTasksKeepASelectedSourceBelowTheLiveOnes) {
    EXPECT_EQ(displayedIDs(), (std::vector<std::string>{"task-1", "task-2", "task-3", "task-4"}));
    selectedTaskID = "task-2";
    EXPECT_EQ(selection().displayedTasks(), liveTasks);
    selectedTaskID = "task-5";
    EXPECT_EQ(displayedIDs(), (std::vector<std::string>{"task-1", "task-2", "task-3", "task-4", "task-5"}));
    selectedTaskID = "task-gone";
    EXPECT_EQ(selection().displayedTasks(), liveTasks);
}

TEST_F(SelectionTest, StaleSelectionGivesNothing) {
    selectedTaskID = "task-gone";
    const auto s = selection();
    EXPECT_EQ(s.selectedTask(), nullptr);
    EXPECT_EQ(s.selectedProcessNode(), nullptr);
    EXPECT_FALSE(s.canTerminateSelectedProcess());
    // The table folder is empty in this fixture, so the expected title is the lookup key itself.
    EXPECT_EQ(s.selectedDiagnosis().title, "正在分析当前用户的应用负载。");
}

TEST_F(SelectionTest, SelectedNodeIsTheTargetOrTheChosenRow) {
    selectedTaskID = "task-1";
    ASSERT_NE(selection().selectedProcessNode(), nullptr);
    EXPECT_EQ(selection().selectedProcessNode()->pid, 101);  // the target below the first root

    selectedProcessID = nodeID(110);  // the second root
    ASSERT_NE(selection().selectedProcessNode(), nullptr);
    EXPECT_EQ(selection().selectedProcessNode()->pid, 110);

    selectedProcessID = nodeID(202);  // a row of another task: no fall-back to the target
    EXPECT_EQ(selection().selectedProcessNode(), nullptr);

    // The live copy still names pid 101 and the row is still flagged as target, so a null result
    // shows that the task comes from allTasks and the target is matched by pid.
    allTasks[0].targetProcess.pid = 999;  // target no longer in the tree
    selectedProcessID.reset();
    EXPECT_EQ(selection().selectedProcessNode(), nullptr);
}

struct TerminateCase {
    // Becomes the suffix of the test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::string taskID;
    std::optional<std::int32_t> processPID;  // none: the target
    std::optional<DashboardTerminationStatus> status;
    bool enabled;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes.
void PrintTo(const TerminateCase& c, std::ostream* os) { *os << c.name; }

class EndButton : public SelectionTest, public ::testing::WithParamInterface<TerminateCase> {};

TEST_P(EndButton, RulesInOrder) {
    const TerminateCase& c = GetParam();
    // Node 501 keeps its entry in targets, so the protectedTarget case can be refused just by this
    // flag.
    allTasks[4].canTerminate = false;  // task-5's target is protected
    selectedTaskID = c.taskID;
    // A pid without a row, such as 999, still gives a well-formed id, which then matches no node.
    if (c.processPID) selectedProcessID = nodeID(*c.processPID);
    terminationStatus = c.status;
    EXPECT_EQ(selection().canTerminateSelectedProcess(), c.enabled);
}

using Phase = DashboardTerminationPhase;
using Signal = ProcessTerminationSignal;

// The cases separate three influences. The node needs an entry in targets: 102 has one, 110 does
// not. A status on another node blocks while verifying, but not once exited or failed. A status on
// the node itself blocks after exit and after a failed forced attempt, while an unresponsive
// process or a failed graceful attempt leaves the button enabled. The protection of task-5 covers
// its target 501 and not its child 502.
INSTANTIATE_TEST_SUITE_P(
    Rules, EndButton,
    ::testing::Values(
        TerminateCase{"noSelection", "", std::nullopt, std::nullopt, false},
        TerminateCase{"target", "task-1", std::nullopt, std::nullopt, true},
        TerminateCase{"childWithEntry", "task-1", 102, std::nullopt, true},
        TerminateCase{"rootWithoutEntry", "task-1", 110, std::nullopt, false},
        TerminateCase{"missingRow", "task-1", 999, std::nullopt, false},
        TerminateCase{"otherVerifying", "task-1", std::nullopt, status(201, Phase::verifying), false},
        TerminateCase{"otherExited", "task-1", std::nullopt, status(201, Phase::exited), true},
        TerminateCase{"selfExited", "task-1", std::nullopt, status(101, Phase::exited), false},
        TerminateCase{"selfUnresponsive", "task-1", std::nullopt, status(101, Phase::unresponsive), true},
        TerminateCase{"selfFailedGraceful", "task-1", std::nullopt, status(101, Phase::failed), true},
        TerminateCase{"selfFailedForced", "task-1", std::nullopt, status(101, Phase::failed, Signal::forced), false},
        TerminateCase{"otherFailedForced", "task-1", std::nullopt, status(201, Phase::failed, Signal::forced), true},
        TerminateCase{"protectedTarget", "task-5", std::nullopt, std::nullopt, false},
        TerminateCase{"childOfProtected", "task-5", 502, std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Compares by node id, so a reused pid cannot inherit the result of an earlier process.
TEST_F(SelectionTest, TerminationStatusBelongsToTheNodeNotThePid) {
    selectedTaskID = "task-1";
    EXPECT_EQ(selection().selectedTerminationStatus(), std::nullopt);
    terminationStatus = status(101, Phase::verifying);
    EXPECT_EQ(selection().selectedTerminationStatus(), terminationStatus);

    DashboardTerminationStatus samePid = status(101, Phase::exited);
    samePid.processNodeID = "101-1700000000.0";  // an earlier process with the same pid
    terminationStatus = samePid;
    EXPECT_EQ(selection().selectedTerminationStatus(), std::nullopt);

    // The status now matches node 101 again, but without a selected task there is no node to
    // attach it to.
    selectedTaskID.clear();
    terminationStatus = status(101, Phase::verifying);
    EXPECT_EQ(selection().selectedTerminationStatus(), std::nullopt);
}

TEST_F(SelectionTest, DiagnosisOfTheSelectionOrAPlaceholder) {
    selectedTaskID = "task-3";
    EXPECT_EQ(selection().selectedDiagnosis(), allTasks[2].diagnosis);

    selectedTaskID.clear();
    EXPECT_EQ(selection().selectedDiagnosis(),
              (TaskDiagnosis{"正在分析当前用户的应用负载。", DiagnosisConfidence::low, "采集两个样本后会按持续负载排序。",
                             "请选择任务查看详情"}));
    // With no tasks left the placeholder changes its facts line: it stops asking for a selection
    // and says there is nothing to show.
    liveTasks.clear();
    allTasks.clear();
    EXPECT_EQ(selection().selectedDiagnosis().supportingFacts, "暂未发现可展示的活动任务");

    // Loads real tables, so the same placeholder now appears as a translation instead of its key.
    useProjectTables("en");
    EXPECT_EQ(selection().selectedDiagnosis().supportingFacts, "No active tasks to show yet");
}

}  // namespace
