/*
 * Feeds timestamped samples to the store and checks what each tick derives from them: task order,
 * scores, targets, selection, history, incidents and notifications. Time is read from the samples,
 * so holds of eight seconds and a history of an hour are tested without waiting. A tick builds on
 * the state the earlier ones left, such as smoothed scores, kept targets and the last ranking
 * time, so the order and spacing of the samples are part of each test. The selection tests use a
 * fixture of their own that starts with two tasks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StoreTestSupport.h"

namespace quelvara::storetest {
namespace {

// Adds nothing to the shared fixture; it names the suite and serves as the base of the margin
// tests. The store has seen no sample when a test begins.
class DashboardStoreTick : public StoreTest {};

// Having no selection takes two forms: an empty string for the task and an absent value for the
// process. Tests further down rely on the same distinction.
TEST_F(DashboardStoreTick, NewStoreIsIdle) {
    EXPECT_FALSE(store->isMonitoring());
    EXPECT_TRUE(store->allTasks().empty());
    EXPECT_TRUE(store->liveTasks().empty());
    EXPECT_EQ(store->selectedTaskID(), "");
    EXPECT_EQ(store->selectedProcessID(), std::nullopt);
    EXPECT_EQ(store->recoveryState(), DashboardRecoveryState::idle);
    EXPECT_EQ(store->selectedTimeRange(), DashboardTimeRange::fiveMinutes);
    EXPECT_TRUE(store->sampleHistory().samples().empty());
    EXPECT_EQ(store->sampleHistory().duration(), Seconds(3600));
    EXPECT_EQ(store->latestSystemSample(), std::nullopt);
}

TEST_F(DashboardStoreTick, FirstLoadsFollowTheGroupingOrderAndScoresAreSmoothed) {
    tick(sampleAt(0, {lineage(10, "beta", 40), lineage(20, "alpha", 40), lineage(30, "gamma", 90)}));
    // alpha and beta tie at 40, yet alpha comes first although it is later in the sample and has
    // the higher pid, so neither of these settles a tie.
    EXPECT_EQ(applications(store->allTasks()), (std::vector<std::string>{"gamma", "alpha", "beta"}));
    const std::string gamma = store->allTasks()[0].id;
    EXPECT_EQ(store->smoothedTaskScores().at(gamma), 90);

    tick(sampleAt(2, {lineage(10, "beta", 40), lineage(20, "alpha", 40), lineage(30, "gamma", 190)}));
    // Each new score is 35 % of the raw value and 65 % of the previous score: 66.5 + 58.5 = 125
    // here. The very first score is taken as it is, hence the 90 above.
    EXPECT_DOUBLE_EQ(store->smoothedTaskScores().at(gamma), 0.35 * 190 + 0.65 * 90);
}

TEST_F(DashboardStoreTick, SmoothingStartsFromTheRawScoreAfterAGap) {
    tick(sampleAt(0, {lineage(10, "a", 10), lineage(20, "b", 0)}));
    const std::string b = store->allTasks()[1].id;
    tick(sampleAt(2, {lineage(10, "a", 10), lineage(20, "b", 100)}));
    EXPECT_DOUBLE_EQ(store->smoothedTaskScores().at(b), 35);
    tick(sampleAt(4, {lineage(10, "a", 10)}));
    // A source missing from one sample loses its score entirely. Had the 35 been kept, its return
    // at 100 would give 35 + 22.75 = 57.75 instead of 100.
    EXPECT_FALSE(store->smoothedTaskScores().contains(b));
    tick(sampleAt(6, {lineage(10, "a", 10), lineage(20, "b", 100)}));
    EXPECT_EQ(store->smoothedTaskScores().at(b), 100);
}

TEST_F(DashboardStoreTick, OrderHoldsForEightSecondsThenReSortsByInsertion) {
    tick(sampleAt(0, {lineage(10, "quiet", 40), lineage(20, "idle", 10)}));
    // A huge new source inside the hold is appended at the end.
    tick(sampleAt(2, {lineage(10, "quiet", 40), lineage(20, "idle", 10), lineage(30, "huge", 500)}));
    // New sources go to the end whatever their score, so rows already in the list do not move
    // during the hold.
    EXPECT_EQ(applications(store->allTasks()), (std::vector<std::string>{"quiet", "idle", "huge"}));
    tick(sampleAt(7.9, {lineage(10, "quiet", 40), lineage(20, "idle", 10), lineage(30, "huge", 500)}));
    EXPECT_EQ(applications(store->allTasks()), (std::vector<std::string>{"quiet", "idle", "huge"}));
    // The hold runs from the ranking at 0 and ends at exactly eight seconds. The source that
    // joined at 2 did not restart it, or the order would have held until 10.
    tick(sampleAt(8, {lineage(10, "quiet", 40), lineage(20, "idle", 10), lineage(30, "huge", 500)}));
    EXPECT_EQ(applications(store->allTasks()), (std::vector<std::string>{"huge", "quiet", "idle"}));
    EXPECT_EQ(store->lastTaskRankingUpdate(), at(8));
}

TEST_F(DashboardStoreTick, AClimbingSourceStopsAtTheFirstNeighbourItDoesNotBeat) {
    // Order quiet(40), idle(10); then busy(44) joins at the end.
    tick(sampleAt(0, {lineage(10, "quiet", 40), lineage(20, "idle", 10)}));
    tick(sampleAt(2, {lineage(10, "quiet", 40), lineage(20, "idle", 10), lineage(30, "busy", 44)}));
    // The loads never change, so smoothing leaves the scores at 40, 10 and 44 and only the
    // overtaking margin decides the order.
    tick(sampleAt(8, {lineage(10, "quiet", 40), lineage(20, "idle", 10), lineage(30, "busy", 44)}));
    // busy passes idle but not quiet (44 is within 5 of 40); a full sort would put it first.
    EXPECT_EQ(applications(store->allTasks()), (std::vector<std::string>{"quiet", "busy", "idle"}));
}

// lead is how many points the rival's score lies above the leader's in the sample that ends the
// hold.
struct MarginCase {
    double lead;
    bool overtakes;
};

void PrintTo(const MarginCase& c, std::ostream* out) { *out << "lead " << c.lead; }

class OvertakingMargin : public DashboardStoreTick, public ::testing::WithParamInterface<MarginCase> {};

TEST_P(OvertakingMargin, NeedsMoreThanFivePoints) {
    tick(sampleAt(0, {lineage(10, "leader", 25)}));
    // In floating point this sum need not be exactly 25. Repeating the same expression keeps a
    // rounding difference from tipping the case with a lead of exactly 5.
    const double leaderScore = 0.35 * 25 + 0.65 * 25;  // the store's own arithmetic
    // The rival first appears in the sample that ends the hold, so its score is still unsmoothed
    // and the lead is exactly the one the case gives.
    tick(sampleAt(8, {lineage(10, "leader", 25), lineage(20, "rival", leaderScore + GetParam().lead)}));
    const auto order = applications(store->allTasks());
    if (GetParam().overtakes) {
        EXPECT_EQ(order, (std::vector<std::string>{"rival", "leader"}));
    } else {
        EXPECT_EQ(order, (std::vector<std::string>{"leader", "rival"}));
    }
}

// A lead of exactly 5 is not enough; the comparison is strict.
INSTANTIATE_TEST_SUITE_P(Margins, OvertakingMargin,
                         ::testing::Values(MarginCase{4.9, false}, MarginCase{5.0, false}, MarginCase{5.1, true}));

TEST_F(DashboardStoreTick, TargetHoldsForEightSecondsWhileItsProcessLives) {
    const auto shell = process(10, 1, "zsh", 0);
    tick(sampleAt(0, {shell, process(11, 10, "node", 50), process(12, 10, "esbuild", 20)}));
    ASSERT_EQ(store->allTasks().size(), 1u);
    // node leads with 50 against esbuild's 20 and becomes the kept target. The order of tasks and
    // the target within a task are held separately, each with its own update time.
    EXPECT_EQ(store->allTasks()[0].targetProcess.pid, 11);

    // esbuild is busier now, but the kept target stays until the hold ends.
    tick(sampleAt(4, {shell, process(11, 10, "node", 5), process(12, 10, "esbuild", 80)}));
    EXPECT_EQ(store->allTasks()[0].targetProcess.pid, 11);
    tick(sampleAt(8, {shell, process(11, 10, "node", 5), process(12, 10, "esbuild", 80)}));
    EXPECT_EQ(store->allTasks()[0].targetProcess.pid, 12);
    EXPECT_EQ(store->lastTargetRankingUpdate(), at(8));

    // The kept target exits inside the hold: the load's own target at once.
    tick(sampleAt(10, {shell, process(11, 10, "node", 90), process(13, 10, "vite", 10)}));
    // esbuild, the kept target, is gone two seconds after being chosen, so the busiest process
    // takes over without waiting: node with 90 against vite's 10.
    EXPECT_EQ(store->allTasks()[0].targetProcess.pid, 11);
    EXPECT_EQ(store->stableTargetPIDs().begin()->second, 11);
    // Replacing a vanished target is not a ranking, so the update time stays at 8 and the hold is
    // not extended.
    EXPECT_EQ(store->lastTargetRankingUpdate(), at(8));
}

TEST_F(DashboardStoreTick, ASampleWithoutProcessesClearsTasksRankingAndSelection) {
    tick(sampleAt(0, {lineage(10, "a", 30), lineage(20, "b", 10)}));
    ASSERT_FALSE(store->selectedTaskID().empty());
    // An empty process list clears everything derived from processes, including the ranking time,
    // so the next sample is ranked as a first one and not held to an old order.
    tick(sampleAt(2, {}));
    EXPECT_TRUE(store->allTasks().empty());
    EXPECT_TRUE(store->liveTasks().empty());
    EXPECT_TRUE(store->processTerminationTargets().empty());
    EXPECT_TRUE(store->smoothedTaskScores().empty());
    EXPECT_TRUE(store->stableTargetPIDs().empty());
    EXPECT_EQ(store->lastTaskRankingUpdate(), std::nullopt);
    EXPECT_EQ(store->selectedTaskID(), "");
    EXPECT_EQ(store->selectedProcessID(), std::nullopt);
    // Only samples that carry processes are counted; the empty one leaves the count at 1.
    EXPECT_EQ(store->processMetricSampleCount(), 1);

    // The next loads start afresh in grouping order.
    tick(sampleAt(3, {lineage(20, "b", 10), lineage(10, "a", 30)}));
    // The sample lists b first and comes only three seconds after the first ranking, but a leads
    // with 30 against 10.
    EXPECT_EQ(applications(store->allTasks()), (std::vector<std::string>{"a", "b"}));
}

TEST_F(DashboardStoreTick, AnAllZeroFirstProcessSampleShowsNoTasksOnce) {
    tick(sampleAt(0, {lineage(10, "a", 0), lineage(20, "b", 0)}));
    EXPECT_TRUE(store->allTasks().empty());
    EXPECT_EQ(store->processMetricSampleCount(), 1);
    // The selection still follows the raw loads: none has a positive score.
    EXPECT_EQ(store->selectedTaskID(), "");
    // Only the visible task list is held back. The end-process targets are made from the same
    // sample all the same.
    EXPECT_EQ(store->processTerminationTargets().size(), 2u);

    // The second sample is just as idle and is shown, so the rule depends on being the first
    // process sample and not on the load being zero.
    tick(sampleAt(2, {lineage(10, "a", 0), lineage(20, "b", 0)}));
    EXPECT_EQ(applications(store->allTasks()), (std::vector<std::string>{"a", "b"}));
}

TEST_F(DashboardStoreTick, AFirstSampleWithDiskActivityKeepsAllLoads) {
    // Neither process uses CPU, but the disk activity of b is enough to show both tasks. It also
    // gives b a positive score, so b is listed first and selected.
    tick(sampleAt(0, {lineage(10, "a", 0), process(20, 1, "b", 0, 3'000'000)}));
    EXPECT_EQ(applications(store->allTasks()), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(store->selectedTaskID(), store->allTasks()[0].id);
}

TEST_F(DashboardStoreTick, LiveTasksAreTheFirstFour) {
    std::vector<ProcessMetric> processes;
    // The loads fall from 60 to 10 in steps of ten, so the order is clear and the cut after the
    // fourth task is easy to see.
    for (int i = 0; i < 6; ++i) processes.push_back(lineage(10 + i, "p" + std::to_string(i), 60 - 10 * i));
    tick(sampleAt(0, processes));
    EXPECT_EQ(store->allTasks().size(), 6u);
    EXPECT_EQ(applications(store->liveTasks()), (std::vector<std::string>{"p0", "p1", "p2", "p3"}));
}

// Each process tests one rule for exclusion: pids 0 and 1, the store's own pid, another user, a
// protected name and a system path. Only 33, 34 and 35 remain.
TEST_F(DashboardStoreTick, OnlyOwnUnprotectedProcessesBecomeEndProcessTargets) {
    auto foreign = lineage(30, "other", 1);
    foreign.userID = 0;
    auto server = lineage(31, "WindowServer", 1);
    auto system = lineage(32, "daemon", 1);
    system.identity.executablePath = "/System/Library/daemon";
    auto lowerCasePrefix = lineage(33, "tool", 1);
    // The system path prefix is matched with case, so this lower-case path does not count as a
    // system path and the process stays a target.
    lowerCasePrefix.identity.executablePath = "/system/library/tool";
    auto duplicate = lineage(34, "first", 1);
    auto sameKey = duplicate;
    // Both entries have the same identity and so the same key; only the name differs. The first
    // one in the sample wins.
    sameKey.name = "second";
    tick(sampleAt(0, {lineage(0, "zero", 1), lineage(1, "init", 1), lineage(kSelfPID, "quelvara", 1), foreign, server,
                      system, lowerCasePrefix, lineage(35, "worker", 1), duplicate, sameKey}));

    std::vector<std::int32_t> pids;
    for (const auto& [key, target] : store->processTerminationTargets()) pids.push_back(target.identity.pid);
    // The map is ordered by its text keys, not by pid, so the pids are sorted before they are
    // compared.
    std::sort(pids.begin(), pids.end());
    EXPECT_EQ(pids, (std::vector<std::int32_t>{33, 34, 35}));
    const auto worker = store->processTerminationTargets().at(processNodeID(lineage(35, "worker", 1).identity));
    EXPECT_EQ(worker.name, "worker");
    EXPECT_EQ(worker.userID, kUser);
    EXPECT_EQ(store->processTerminationTargets().at(processNodeID(duplicate.identity)).name, "first");
}

TEST_F(DashboardStoreTick, RecordsBatteryPresenceAndSourceUpdates) {
    auto first = sampleAt(0);
    first.gpuUsage = SensorReading<double>::available(5, "gpu");
    first.memoryUsage = SensorReading<SystemMemoryUsage>::available({1, 2}, "mem");
    // Zero is a valid reading: an idle disk still counts as a successful update, as the expected
    // map shows.
    first.diskBytesPerSecond = SensorReading<double>::available(0, "disk");
    first.batteryPower.presence = BatteryPresence::present();
    // The battery is dated by its own read time, three seconds before the sample, while the other
    // sources take the sample's time.
    first.batteryPower.sampledAt = at(-3);
    tick(first);
    EXPECT_EQ(store->confirmedBatteryPresence(), BatteryPresence::present());
    const std::map<DataSourceMetricID, Date> expected{
        {DataSourceMetricID::battery, at(-3)}, {DataSourceMetricID::temperature, at(0)},
        {DataSourceMetricID::fan, at(0)},      {DataSourceMetricID::cpu, at(0)},
        {DataSourceMetricID::gpu, at(0)},      {DataSourceMetricID::memory, at(0)},
        {DataSourceMetricID::disk, at(0)}};
    EXPECT_EQ(store->lastSuccessfulSourceUpdates(), expected);

    // Unknown presence keeps the confirmed one; failed readings keep their last success;
    // a battery reading without a read time records nothing.
    auto second = sampleAt(2);
    second.cpuUsage = SensorReading<double>::temporarilyUnavailable("busy");
    second.batteryPower.presence = BatteryPresence::unknown("no answer");
    // A read time alone does not make the battery reading a success. With the presence unknown,
    // the recorded time stays at -3.
    second.batteryPower.sampledAt = at(2);
    tick(second);
    EXPECT_EQ(store->confirmedBatteryPresence(), BatteryPresence::present());
    EXPECT_EQ(store->lastSuccessfulSourceUpdates().at(DataSourceMetricID::cpu), at(0));
    EXPECT_EQ(store->lastSuccessfulSourceUpdates().at(DataSourceMetricID::battery), at(-3));
    EXPECT_EQ(store->lastSuccessfulSourceUpdates().at(DataSourceMetricID::temperature), at(2));

    auto third = sampleAt(4);
    // A definite answer replaces the confirmed presence in either direction; only an unknown one
    // leaves it alone.
    third.batteryPower.presence = BatteryPresence::notPresent();
    tick(third);
    EXPECT_EQ(store->confirmedBatteryPresence(), BatteryPresence::notPresent());
    EXPECT_EQ(store->lastSuccessfulSourceUpdates().at(DataSourceMetricID::battery), at(-3));
}

TEST_F(DashboardStoreTick, HistoryKeepsAnHourWithoutProcessLists) {
    tick(sampleAt(0, {lineage(10, "a", 5)}));
    tick(sampleAt(1800, {lineage(10, "a", 5)}));
    tick(sampleAt(3601, {lineage(10, "a", 5)}));
    // At 3601 the first sample is one second older than the hour kept and is dropped, while the
    // one at 1800 stays.
    ASSERT_EQ(store->sampleHistory().samples().size(), 2u);
    EXPECT_EQ(store->sampleHistory().samples().front().timestamp, at(1800));
    for (const auto& kept : store->sampleHistory().samples()) EXPECT_TRUE(kept.processMetrics.empty());
    ASSERT_TRUE(store->latestSystemSample());
    // Only the history goes without process lists; the latest sample keeps its own, so the two are
    // not interchangeable.
    EXPECT_EQ(store->latestSystemSample()->processMetrics.size(), 1u);
}

TEST_F(DashboardStoreTick, TrayAbnormalStartIsKeptWhileAbnormal) {
    tick(sampleAt(0, {lineage(10, "a", 5)}));
    EXPECT_EQ(store->trayAbnormalStartedAt(), std::nullopt);
    tick(hotSampleAt(2, {lineage(10, "a", 5)}));
    EXPECT_EQ(store->trayAbnormalStartedAt(), at(2));
    auto critical = sampleAt(4, {lineage(10, "a", 5)});
    critical.thermalState = SystemThermalState::critical;
    tick(critical);
    // Moving from one abnormal condition to another does not restart the clock. Only a normal
    // sample clears the start time, as the last tick shows with the task still at 45 %.
    EXPECT_EQ(store->trayAbnormalStartedAt(), at(2));
    // Hot by the top task alone: 80 °C, machine at 20 %, the task at 45 %.
    auto taskHot = sampleAt(5, {lineage(10, "a", 45)});
    taskHot.temperatureCelsius = SensorReading<double>::available(80, "smc");
    tick(taskHot);
    EXPECT_EQ(store->trayAbnormalStartedAt(), at(2));
    tick(sampleAt(6, {lineage(10, "a", 45)}));
    EXPECT_EQ(store->trayAbnormalStartedAt(), std::nullopt);
}

TEST_F(DashboardStoreTick, HotSamplesOpenAndCoolOnesCloseAnIncident) {
    tick(sampleAt(0, {lineage(10, "compiler", 90)}));
    // A load of 90 without heat opens no incident, and the same load does not keep one open once
    // the machine is cool again.
    EXPECT_TRUE(store->incidents().empty());
    tick(hotSampleAt(2, {lineage(10, "compiler", 90)}));
    ASSERT_EQ(store->incidents().size(), 1u);
    EXPECT_EQ(store->incidents()[0].application, "compiler");
    EXPECT_EQ(store->incidents()[0].status, DashboardIncidentStatus::observing);
    tick(sampleAt(4, {lineage(10, "compiler", 90)}));
    EXPECT_EQ(store->incidents()[0].status, DashboardIncidentStatus::recoveredWithoutAction);
    EXPECT_EQ(store->incidents()[0].endedAt, at(4));
    // The store keeps its own copy of the tracker's list, and after a tick the two must agree.
    EXPECT_EQ(store->incidents(), store->incidentTracker().incidents());
}

// MARK: Selection

class DashboardStoreSelection : public StoreTest {
protected:
    // The shell task adds up to 70 (0 + 50 + 20) against the browser's 30, so it comes first and
    // node, its busiest process, is the target.
    void SetUp() override {
        StoreTest::SetUp();
        tick(sampleAt(0, {process(10, 1, "zsh", 0), process(11, 10, "node", 50), process(12, 10, "esbuild", 20),
                          lineage(20, "browser", 30)}));
        shellTask = store->allTasks()[0];
        browserTask = store->allTasks()[1];
    }

    // Searches every task's tree, so it also finds nodes outside the selected task. An unknown pid
    // gives an empty string, which differs from the absent value of an empty selection.
    std::string nodeID(std::int32_t pid) const {
        for (const auto& task : store->allTasks()) {
            for (const auto& root : task.processTree) {
                if (const auto* node = root.node(pid)) return node->id;
            }
        }
        return "";
    }

    // Copies and not references, so the ids stay usable after later ticks have remade the store's
    // list.
    DashboardTask shellTask;
    DashboardTask browserTask;
};

TEST_F(DashboardStoreSelection, DefaultsToTheFirstBusyRawLoadAndItsTarget) {
    EXPECT_EQ(store->selectedTaskID(), shellTask.id);
    EXPECT_EQ(store->selectedProcessID(), nodeID(11));
}

TEST_F(DashboardStoreSelection, SelectingATaskMovesTheProcessSelectionToItsTarget) {
    store->selectTask(browserTask.id);
    EXPECT_EQ(store->selectedTaskID(), browserTask.id);
    EXPECT_EQ(store->selectedProcessID(), nodeID(20));

    store->selectTask(shellTask.id);
    store->selectProcess(nodeID(12));
    EXPECT_EQ(store->selectedProcessID(), nodeID(12));
    // Selecting the selected task again moves back to its target.
    store->selectTask(shellTask.id);
    EXPECT_EQ(store->selectedProcessID(), nodeID(11));
}

TEST_F(DashboardStoreSelection, UnknownIdsChangeNothing) {
    takeNotifications();
    store->selectTask("task-unknown");
    // A process can be selected only within the selected task, so a real node of another task is
    // refused in the same way as an id that does not exist.
    store->selectProcess(nodeID(20));  // belongs to the other task
    store->selectProcess("99-1.0");
    EXPECT_EQ(store->selectedTaskID(), shellTask.id);
    EXPECT_EQ(store->selectedProcessID(), nodeID(11));
    EXPECT_TRUE(takeNotifications().empty());
}

TEST_F(DashboardStoreSelection, SurvivesSamplesWhileTaskAndNodeExist) {
    store->selectTask(browserTask.id);
    // Sends the same processes again. The browser stays selected although the shell task is first
    // in the list, so the default applies only when there is nothing valid to keep.
    tick(sampleAt(2, {process(10, 1, "zsh", 0), process(11, 10, "node", 50), process(12, 10, "esbuild", 20),
                      lineage(20, "browser", 30)}));
    EXPECT_EQ(store->selectedTaskID(), browserTask.id);

    store->selectTask(shellTask.id);
    store->selectProcess(nodeID(12));
    // esbuild ends: the process selection returns to the task's target.
    tick(sampleAt(4, {process(10, 1, "zsh", 0), process(11, 10, "node", 50), lineage(20, "browser", 30)}));
    EXPECT_EQ(store->selectedTaskID(), shellTask.id);
    EXPECT_EQ(store->selectedProcessID(), nodeID(11));
}

TEST_F(DashboardStoreSelection, RepairFollowsTheRawOrderWhenTheTaskVanishes) {
    // Inside the hold the list keeps the shell first, but browser leads the raw order.
    tick(sampleAt(2, {process(10, 1, "zsh", 0), process(11, 10, "node", 1), lineage(20, "browser", 70)}));
    store->selectTask(shellTask.id);
    // The shell task is gone. The list is browser, then editor, because the hold appends
    // newcomers, but editor leads the raw loads with 90 against 70 and is selected.
    tick(sampleAt(4, {lineage(20, "browser", 70), lineage(30, "editor", 90)}));
    EXPECT_EQ(store->selectedTaskID(), store->allTasks()[1].id);  // editor leads the raw loads
    EXPECT_EQ(store->allTasks()[1].application, "editor");
    EXPECT_EQ(store->selectedProcessID(), nodeID(30));

    // There is one load, but its score is zero. Repair picks only a busy one, so the selection
    // becomes empty.
    tick(sampleAt(6, {lineage(40, "sleeper", 0)}));
    EXPECT_EQ(store->selectedTaskID(), "");
    EXPECT_EQ(store->selectedProcessID(), std::nullopt);
}

TEST_F(DashboardStoreSelection, DerivedValuesReadTheStoresCurrentState) {
    std::vector<ProcessMetric> many{process(10, 1, "zsh", 0), process(11, 10, "node", 50)};
    for (int i = 0; i < 5; ++i) many.push_back(lineage(30 + i, "w" + std::to_string(i), 40 - i));
    tick(hotSampleAt(2, many));
    // Six tasks exist: the shell and w0 to w4. Index 5 lies beyond the four live tasks, so
    // displayedTasks has to add the selected one as a fifth entry.
    const std::string fifth = store->allTasks().at(5).id;
    store->selectTask(fifth);
    EXPECT_EQ(ids(store->displayedTasks()).back(), fifth);
    EXPECT_EQ(store->displayedTasks().size(), 5u);
    ASSERT_TRUE(store->selectedProcessNode());
    EXPECT_EQ(store->selectedProcessNode()->id, store->selectedProcessID());
    EXPECT_TRUE(store->canTerminateSelectedProcess());
    EXPECT_EQ(store->selectedDiagnosis(), store->allTasks().at(5).diagnosis);

    // Changing the interval alters the cadence text at once, while the update times still come
    // from the sample at 2.
    store->setMonitoringInterval(MonitoringInterval::fiveSeconds);
    const auto sources = store->dataSources();
    ASSERT_EQ(sources.size(), 7u);
    EXPECT_EQ(sources[1].updateCadence, "每 5 秒更新");
    EXPECT_EQ(sources[1].lastUpdatedAt, at(2));

    // Both samples so far, at 0 and 2, fall inside the windows of 300 and 60 seconds.
    EXPECT_EQ(store->trendSamples(300).size(), 2u);
    EXPECT_EQ(store->hardwareTrendPoints(60).size(), 2u);
    EXPECT_EQ(store->sensorStatuses().size(), 7u);
    EXPECT_EQ(store->trayPresentation().state, TrayPresentationState::highLoad);
    // The abnormal state began with the newest sample, so no time has passed yet and the text says
    // it has just appeared.
    EXPECT_EQ(store->trayPresentation().durationText, "刚刚出现");
}

// MARK: Observation

TEST_F(DashboardStoreTick, EqualValuesNotifyNobodyButTheHistoryAlwaysNotifies) {
    const std::vector<ProcessMetric> processes{lineage(10, "a", 30), lineage(20, "b", 10)};
    tick(sampleAt(0, processes));
    // The first tick announces nearly everything the store derives, so its notifications are
    // thrown away before the repeat is observed.
    takeNotifications();
    tick(sampleAt(2, processes));
    const auto second = takeNotifications();
    // History and latest sample change even when the loads are equal, because each sample has a
    // new timestamp.
    EXPECT_THAT(second, ::testing::Contains("sampleHistory"));
    EXPECT_THAT(second, ::testing::Contains("latestSystemSample"));
    EXPECT_THAT(second, ::testing::Not(::testing::Contains("allTasks")));
    EXPECT_THAT(second, ::testing::Not(::testing::Contains("liveTasks")));
    EXPECT_THAT(second, ::testing::Not(::testing::Contains("selectedTaskID")));
    EXPECT_THAT(second, ::testing::Not(::testing::Contains("incidents")));

    // A single point of CPU is enough to make the task list differ and be announced.
    tick(sampleAt(4, {lineage(10, "a", 31), lineage(20, "b", 10)}));
    EXPECT_THAT(takeNotifications(), ::testing::Contains("allTasks"));

    // Tasks are remade in the storage of the last tick's: a new order and a
    // source that leaves are announced, and the tasks hold the new figures.
    tick(sampleAt(14, {lineage(10, "a", 1), lineage(20, "b", 90)}));
    auto notified = takeNotifications();
    EXPECT_THAT(notified, ::testing::Contains("allTasks"));
    EXPECT_THAT(notified, ::testing::Contains("liveTasks"));
    // The hold that began at 0 is over at 14. The score of b is 31.5 + 6.5 = 38, that of a falls
    // from 30.35 to about 20.1, so b leads by more than 5 and moves up.
    EXPECT_EQ(applications(store->allTasks()), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(store->liveTasks(), store->allTasks());
    // The tree holds the raw figure of the last sample; smoothing affects only the score used for
    // the order.
    EXPECT_DOUBLE_EQ(store->allTasks()[1].processTree.at(0).cpu, 1);
    tick(sampleAt(16, {lineage(20, "b", 90)}));
    notified = takeNotifications();
    EXPECT_THAT(notified, ::testing::Contains("allTasks"));
    EXPECT_EQ(applications(store->liveTasks()), (std::vector<std::string>{"b"}));
}

}  // namespace
}  // namespace quelvara::storetest
