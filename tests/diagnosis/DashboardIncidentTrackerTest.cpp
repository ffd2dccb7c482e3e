/*
 * Pins down when a sample counts as hot and how a tracker turns samples and actions into a list of
 * incidents, newest first. A hot sample with a top task opens an incident, later samples extend
 * it, and a cool sample or a decided recovery outcome closes it. recordTermination attaches an
 * action to the open incident, or opens one from the sample it is given, and recordRecovery then
 * settles the status, so the order of calls matters in these tests. Timestamps are passed in as
 * seconds, so no test waits on a clock.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <string>
#include <vector>

#include "DerivedTestSupport.h"
#include "diagnosis/DashboardIncidentTracker.h"
#include "diagnosis/HeatRule.h"

using namespace quelvara;
using namespace quelvara::testing;

namespace {

// An empty optional means the reading was unavailable, which differs from a reading of zero.
// Machine and task load are separate fields because either one alone can meet the load condition.
struct HotCase {
    const char* name;
    SystemThermalState thermal;
    std::optional<double> machineCPU;
    std::optional<double> temperature;
    std::optional<double> taskCPU;
    bool hot;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as HotCase. Without it, a failure would show the raw bytes of the struct.
void PrintTo(const HotCase& c, std::ostream* os) { *os << c.name; }

class HotSampleRule : public ::testing::TestWithParam<HotCase> {};

TEST_P(HotSampleRule, DecidesByThermalStateOrHeatUnderLoad) {
    const HotCase& c = GetParam();
    EXPECT_EQ(isHotSample(heatSample(0, c.machineCPU, c.temperature, c.thermal), c.taskCPU), c.hot) << c.name;
}

// A state of fair or above is hot by itself, even at 1 % and 40 degrees. Under nominal or unknown,
// a sample needs at least 75 degrees and at least 30 % from the machine or the task. Both limits
// are inclusive: 75.0 with a task at 30.0 is hot, while 74.9 with the same task, or 80.0 with both
// loads at 29.9, is not. A missing temperature or load never meets its limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, HotSampleRule,
    ::testing::Values(
        HotCase{"fair alone", SystemThermalState::fair, std::nullopt, std::nullopt, std::nullopt, true},
        HotCase{"serious cool", SystemThermalState::serious, 1.0, 40.0, std::nullopt, true},
        HotCase{"critical", SystemThermalState::critical, std::nullopt, std::nullopt, std::nullopt, true},
        HotCase{"nominal no temperature", SystemThermalState::nominal, 100.0, std::nullopt, 400.0, false},
        HotCase{"unknown no temperature", SystemThermalState::unknown, 100.0, std::nullopt, 400.0, false},
        HotCase{"75 with task at 30", SystemThermalState::nominal, 5.0, 75.0, 30.0, true},
        HotCase{"74.9 with task at 30", SystemThermalState::nominal, 5.0, 74.9, 30.0, false},
        HotCase{"machine at 30 no task", SystemThermalState::nominal, 30.0, 80.0, std::nullopt, true},
        HotCase{"both below 30", SystemThermalState::nominal, 29.9, 80.0, 29.9, false},
        HotCase{"machine unavailable, task busy", SystemThermalState::unknown, std::nullopt, 95.0, 45.0, true},
        HotCase{"machine unavailable, no task", SystemThermalState::nominal, std::nullopt, 95.0, std::nullopt,
                false}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "74.9 with task at 30"
        // becomes "74_9_with_task_at_30". Names must also stay unique after the replacement: two
        // rows that differ only in punctuation would clash.
        std::string name = info.param.name;
        for (char& ch : name) {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char can hold.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

// Ids are drawn in sequence, one for each incident opened, so these two identify the first and
// second incident of a test.
const std::string kFirstID = "00000000-0000-0000-0000-000000000001";
const std::string kSecondID = "00000000-0000-0000-0000-000000000002";

// Goes through DashboardIncidentSource::from, so the build flag is derived from the task kind, as
// it is for a real task. The task has no process tree here, so its detail text is used as it
// stands: "Xcode" reads "Xcode detail".
DashboardIncidentSource source(std::string application, double cpu = 50.0, bool isBuild = false) {
    DashboardTask task;
    task.id = "task-" + application;
    task.detail = application + " detail";
    // Must come after the id and detail are built, since the string's content is unspecified once
    // moved from.
    task.application = std::move(application);
    task.cpu = cpu;
    task.kind = isBuild ? TaskKind::build : TaskKind::unknown;
    return DashboardIncidentSource::from(task);
}

// GoogleTest constructs a new fixture for each test, so the incident list starts empty and the id
// sequence starts over.
class IncidentTrackerTest : public DerivedTest {
protected:
    DashboardIncidentTracker tracker{std::make_shared<SequentialUUIDSource>()};

    // The defaults pass both limits of the heat rule under a nominal state, so the readings make
    // the sample hot, not the thermal state. An override must stay at 75 degrees or above to keep
    // that true.
    SystemMetricSample hot(double seconds, double temperature = 80.0, std::optional<double> cpu = 40.0) {
        return heatSample(seconds, cpu, temperature, SystemThermalState::nominal, 2000.0);
    }
    // The 50 degrees are what keep this cool. The default source runs at 50 %, which meets the
    // load limit whatever the machine's 10 % says.
    SystemMetricSample cool(double seconds) {
        return heatSample(seconds, 10.0, 50.0, SystemThermalState::nominal, 1200.0);
    }
    // Uses EXPECT because the ASSERT macros need a function returning void. Needs at least one
    // incident in the list. Call it again after further tracker calls instead of keeping the
    // reference, since a new incident goes in front.
    const DashboardIncident& only() {
        EXPECT_EQ(tracker.incidents().size(), 1u);
        return tracker.incidents().front();
    }
};

TEST_F(IncidentTrackerTest, StartsEmpty) {
    EXPECT_TRUE(tracker.incidents().empty());
    EXPECT_EQ(tracker.activeIncidentID(), std::nullopt);
    EXPECT_EQ(tracker.activeIncidentIndex(), std::nullopt);
}

// The application and detail come from the source, while the start time, temperature and first
// point come from the sample. An empty end time goes with the observing status.
TEST_F(IncidentTrackerTest, HotSampleOpensFromTheTopTask) {
    const auto top = source("Xcode", 65.0);
    tracker.update(hot(0, 82.5, 40.0), &top);

    const DashboardIncident& incident = only();
    EXPECT_EQ(incident.id, kFirstID);
    EXPECT_EQ(tracker.activeIncidentID(), kFirstID);
    EXPECT_EQ(tracker.activeIncidentIndex(), 0u);
    EXPECT_EQ(incident.startedAt, at(0));
    EXPECT_EQ(incident.endedAt, std::nullopt);
    EXPECT_EQ(incident.application, "Xcode");
    EXPECT_EQ(incident.detail.text(), "Xcode detail");
    EXPECT_DOUBLE_EQ(incident.peakCPU, 65.0);  // the task beats the machine on opening
    EXPECT_EQ(incident.peakTemperature, 82.5);
    EXPECT_EQ(incident.status, DashboardIncidentStatus::observing);
    EXPECT_EQ(incident.action, std::nullopt);
    ASSERT_EQ(incident.points.size(), 1u);
    EXPECT_EQ(incident.points[0], DashboardIncidentPoint(hot(0, 82.5, 40.0)));
}

// The top task is needed only to open. The sample at 0 is dropped, not held back, which is why two
// points remain out of three updates. The peak starts at 50, the larger of task 50 and machine 40,
// and then rises to the machine's 70.
TEST_F(IncidentTrackerTest, HotSampleWithoutTopTaskOpensNothingButExtends) {
    tracker.update(hot(0), nullptr);
    EXPECT_TRUE(tracker.incidents().empty());

    const auto top = source("Chrome");
    tracker.update(hot(2), &top);
    tracker.update(hot(4, 85.0, 70.0), nullptr);
    const DashboardIncident& incident = only();
    EXPECT_EQ(incident.points.size(), 2u);
    EXPECT_EQ(incident.status, DashboardIncidentStatus::observing);
    EXPECT_DOUBLE_EQ(incident.peakCPU, 70.0);
    EXPECT_EQ(incident.peakTemperature, 85.0);
}

// The opening peak is 90, the larger of task 90 and machine 40, and the later machine value of 45
// does not beat it. Missing readings leave both peaks alone.
TEST_F(IncidentTrackerTest, ExtendingUsesOnlyTheMachineProcessorAndAvailableTemperatures) {
    const auto top = source("Build", 90.0);
    tracker.update(hot(0, 80.0, 40.0), &top);
    const auto busier = source("Build", 300.0);
    tracker.update(hot(2, 79.0, 45.0), &busier);  // the task's 300 % is not a peak
    // A raised thermal state keeps it hot while the temperature is missing.
    tracker.update(heatSample(4, std::nullopt, std::nullopt, SystemThermalState::fair), &busier);

    const DashboardIncident& incident = only();
    EXPECT_DOUBLE_EQ(incident.peakCPU, 90.0);
    EXPECT_EQ(incident.peakTemperature, 80.0);
    ASSERT_EQ(incident.points.size(), 3u);
    // A missing reading is stored as a gap, not as zero, and the point is still added.
    EXPECT_EQ(incident.points[2].temperature, std::nullopt);
    EXPECT_EQ(incident.points[2].cpu, std::nullopt);
    EXPECT_EQ(incident.points[1].fanRPM, 2000.0);
}

// The serious state opens the incident without a temperature, so the peak has nothing to start
// from. The later 71 degrees would be too low for the load rule, but the state keeps the sample
// hot and the value becomes the peak.
TEST_F(IncidentTrackerTest, PeakTemperatureStartsWithTheFirstAvailableValue) {
    const auto top = source("Docker");
    tracker.update(heatSample(0, 50.0, std::nullopt, SystemThermalState::serious), &top);
    EXPECT_EQ(only().peakTemperature, std::nullopt);
    tracker.update(heatSample(2, 50.0, 71.0, SystemThermalState::serious), &top);
    EXPECT_EQ(only().peakTemperature, 71.0);
}

// One cool sample is enough to close, with no waiting period, and the end time is that sample's
// own timestamp.
TEST_F(IncidentTrackerTest, FirstCoolSampleClosesAsRecoveredWithoutAction) {
    const auto top = source("Xcode");
    tracker.update(hot(0), &top);
    tracker.update(cool(2), &top);

    const DashboardIncident& incident = only();
    EXPECT_EQ(incident.status, DashboardIncidentStatus::recoveredWithoutAction);
    EXPECT_EQ(incident.endedAt, at(2));
    EXPECT_EQ(incident.points.size(), 2u);  // the closing sample is kept too
    EXPECT_EQ(tracker.activeIncidentID(), std::nullopt);

    // A closed incident never reopens; the next hot sample starts a new one in front.
    tracker.update(hot(4), &top);
    ASSERT_EQ(tracker.incidents().size(), 2u);
    EXPECT_EQ(tracker.incidents()[0].id, kSecondID);
    EXPECT_EQ(tracker.incidents()[0].status, DashboardIncidentStatus::observing);
    EXPECT_EQ(tracker.incidents()[1].status, DashboardIncidentStatus::recoveredWithoutAction);
    EXPECT_EQ(tracker.activeIncidentIndex(), 0u);
}

struct OutcomeCase {
    DashboardRecoveryState outcome;
    DashboardIncidentStatus status;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << static_cast<int>(c.outcome); }

// Takes the parameter through WithParamInterface because the fixture already derives from the
// GoogleTest base; TestWithParam would bring in that base a second time.
class IncidentOutcome : public IncidentTrackerTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(IncidentOutcome, DecisionClosesTheOpenIncident) {
    const auto top = source("Xcode");
    tracker.update(hot(0), &top);
    // The null sample is fine here, since the action goes to the incident that is already open.
    tracker.recordTermination(top, std::nullopt, at(1), nullptr);
    tracker.recordRecovery(GetParam().outcome, at(121));

    const DashboardIncident& incident = only();
    EXPECT_EQ(incident.status, GetParam().status);
    // The end time is the one passed to recordRecovery, not that of the last sample.
    EXPECT_EQ(incident.endedAt, at(121));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(incident.action, (DashboardIncidentAction{DashboardIncidentAction::Kind::endTask, "Xcode"}));
    EXPECT_EQ(tracker.activeIncidentID(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, IncidentOutcome,
    ::testing::Values(OutcomeCase{DashboardRecoveryState::recovered, DashboardIncidentStatus::improved},
                      OutcomeCase{DashboardRecoveryState::noImprovement, DashboardIncidentStatus::noImprovement},
                      OutcomeCase{DashboardRecoveryState::insufficientData, DashboardIncidentStatus::insufficientData},
                      OutcomeCase{DashboardRecoveryState::terminationFailed, DashboardIncidentStatus::actionFailed}),
    [](const auto& info) { return "outcome" + std::to_string(static_cast<int>(info.param.outcome)); });

// These two states are not decisions, so the incident stays open and can still be closed by a
// later outcome or a cool sample.
TEST_F(IncidentTrackerTest, IdleAndRecoveringChangeNothing) {
    const auto top = source("Xcode");
    tracker.update(hot(0), &top);
    tracker.recordRecovery(DashboardRecoveryState::idle, at(5));
    tracker.recordRecovery(DashboardRecoveryState::recovering, at(6));
    EXPECT_EQ(only().status, DashboardIncidentStatus::observing);
    EXPECT_EQ(only().endedAt, std::nullopt);
    EXPECT_EQ(tracker.activeIncidentID(), kFirstID);
}

// The status records what closed the incident, so it stays recoveredWithoutAction although an
// action is attached. By 121 no incident is active, and the late outcome does not touch the closed
// one.
TEST_F(IncidentTrackerTest, OutcomeAfterTheCoolCloseChangesNothing) {
    const auto top = source("Xcode");
    tracker.update(hot(0), &top);
    tracker.recordTermination(top, std::nullopt, at(1), nullptr);
    tracker.update(cool(2), &top);  // closes with the action on it
    tracker.recordRecovery(DashboardRecoveryState::recovered, at(121));

    const DashboardIncident& incident = only();
    EXPECT_EQ(incident.status, DashboardIncidentStatus::recoveredWithoutAction);
    EXPECT_EQ(incident.endedAt, at(2));
    EXPECT_EQ(incident.action, (DashboardIncidentAction{DashboardIncidentAction::Kind::endTask, "Xcode"}));
}

TEST_F(IncidentTrackerTest, ActionOnACoolMachineOpensFromTheGivenSample) {
    const auto task = source("npm");
    tracker.recordTermination(task, std::nullopt, at(10), nullptr);
    EXPECT_TRUE(tracker.incidents().empty());  // no sample, nothing open: unchanged

    // The start time comes from this sample and the action time from the argument, hence 9 and 10.
    // The peak is 50, the task's load, because the machine is only at 10.
    const SystemMetricSample baseline = cool(9);
    tracker.recordTermination(task, std::nullopt, at(10), &baseline);
    const DashboardIncident& incident = only();
    EXPECT_EQ(incident.startedAt, at(9));
    EXPECT_EQ(incident.actionAt, at(10));
    EXPECT_EQ(incident.status, DashboardIncidentStatus::observing);
    EXPECT_DOUBLE_EQ(incident.peakCPU, 50.0);

    // An incident opened by an action follows the same closing rule, so the next cool sample ends
    // it.
    tracker.update(cool(11), &task);
    EXPECT_EQ(only().status, DashboardIncidentStatus::recoveredWithoutAction);
    EXPECT_EQ(only().endedAt, at(11));
}

TEST_F(IncidentTrackerTest, FailedAttemptOpensRecordsAndClosesAtOnce) {
    const auto task = source("pytest");
    const SystemMetricSample latest = cool(3);
    // A process name makes this an action on a child process, and the action then names "python3"
    // instead of the application.
    tracker.recordTermination(task, std::string("python3"), at(4), &latest);
    tracker.recordRecovery(DashboardRecoveryState::terminationFailed, at(4));

    const DashboardIncident& incident = only();
    EXPECT_EQ(incident.action, (DashboardIncidentAction{DashboardIncidentAction::Kind::endChildProcess, "python3"}));
    EXPECT_EQ(incident.status, DashboardIncidentStatus::actionFailed);
    EXPECT_EQ(incident.endedAt, at(4));
    EXPECT_EQ(tracker.activeIncidentID(), std::nullopt);
}

// An incident holds one action, so the second call overwrites both the action and its time. The
// kind and name come from the source passed in, while the incident keeps the application it was
// opened with.
TEST_F(IncidentTrackerTest, LaterActionReplacesAndGoesToTheActiveIncidentOfAnotherSource) {
    const auto browser = source("Chrome");
    const auto build = source("cargo", 120.0, true);
    tracker.update(hot(0), &browser);
    tracker.recordTermination(browser, std::nullopt, at(1), nullptr);
    const SystemMetricSample ignored = hot(2);
    tracker.recordTermination(build, std::nullopt, at(2), &ignored);  // no new incident: one is open

    const DashboardIncident& incident = only();
    EXPECT_EQ(incident.application, "Chrome");
    EXPECT_EQ(incident.action, (DashboardIncidentAction{DashboardIncidentAction::Kind::endBuild, "cargo"}));
    EXPECT_EQ(incident.actionAt, at(2));
}

// The process name is checked before the kind: a build with "rustc" given reads as a subprocess,
// not as a build.
TEST_F(IncidentTrackerTest, ActionTextByProcessNameAndKind) {
    EXPECT_EQ(DashboardIncidentTracker::actionText(source("cargo", 1, true), std::string("rustc")), "结束 rustc 子进程");
    EXPECT_EQ(DashboardIncidentTracker::actionText(source("cargo", 1, true), std::nullopt), "结束 cargo 构建");
    EXPECT_EQ(DashboardIncidentTracker::actionText(source("Safari", 1, false), std::nullopt), "结束 Safari 任务");
}

TEST_F(IncidentTrackerTest, ActionTextFollowsTheEnglishTable) {
    useProjectTables("en");
    EXPECT_EQ(DashboardIncidentTracker::actionText(source("cargo", 1, true), std::nullopt), "End cargo build");
    EXPECT_EQ(DashboardIncidentTracker::actionText(source("cargo", 1, true), std::string("rustc")),
              "End rustc subprocess");
    EXPECT_EQ(DashboardIncidentTracker::actionText(source("Safari"), std::nullopt), "End Safari task");
}

// The last of the 1800 samples has i = 1799, so its timestamp is 2 × 1799 = 3598.
TEST_F(IncidentTrackerTest, PointsAreNotCapped) {
    const auto top = source("Xcode");
    for (int i = 0; i < 1800; ++i) tracker.update(hot(2.0 * i), &top);
    EXPECT_EQ(only().points.size(), 1800u);
    EXPECT_EQ(only().points.back().timestamp, at(3598));
}

// With no process tree, the whole detail text takes the command's place, with no project and a
// count of 1. Only the build kind sets the flag; a test task does not.
TEST(IncidentTrackerIDs, SourceFromTask) {
    DashboardTask task;
    task.application = "cargo";
    task.detail = "cargo build · api";
    task.cpu = 140.0;
    task.kind = TaskKind::build;
    EXPECT_EQ(DashboardIncidentSource::from(task),
              (DashboardIncidentSource{"cargo", {"cargo build · api", std::nullopt, 1}, 140.0, true}));
    task.kind = TaskKind::test;
    EXPECT_FALSE(DashboardIncidentSource::from(task).isBuild);
}

// The detail is kept as the target's command, project and process count, and reads
// as the source's detail line in the language of the moment.
TEST_F(IncidentTrackerTest, DetailAndActionAreWrittenWhenShown) {
    DashboardTask task;
    task.application = "cargo";
    task.kind = TaskKind::build;
    // This pid has to match a node in the process tree, since the command and project are taken
    // from that node.
    task.targetProcess.pid = 7;
    task.relatedProcessCount = 3;
    DashboardProcessNode target;
    target.pid = 7;
    target.command = "cargo build";
    task.processTree = {target};
    task.detail = TaskClassification::detailLine("cargo build", std::nullopt, 3);
    // This local hides the source() helper for the rest of the test.
    const DashboardIncidentSource source = DashboardIncidentSource::from(task);
    EXPECT_EQ(source.detail, (DashboardIncidentDetail{"cargo build", std::nullopt, 3}));
    EXPECT_EQ(source.detail.text(), task.detail);

    tracker.update(hot(0), &source);
    tracker.recordTermination(source, std::string("rustc"), at(1), nullptr);
    EXPECT_EQ(only().detail.text(), "cargo build · 3 个进程");
    EXPECT_EQ(only().action->text(), "结束 rustc 子进程");
    // Switching tables after the incident is recorded shows that parts are stored, not finished
    // text: the same incident now reads in English.
    useProjectTables("en");
    EXPECT_EQ(only().detail.text(), "cargo build · 3 processes");
    EXPECT_EQ(only().action->text(), "End rustc subprocess");

    // A project takes the place of the process count in the line, although the count is still 3.
    task.processTree[0].project = "api";
    EXPECT_EQ(DashboardIncidentSource::from(task).detail.text(), "cargo build · api");
}

TEST(IncidentTrackerIDs, InjectedMakerGivesTheIds) {
    // Captured by reference, so it is declared before the tracker and outlives it.
    int next = 0;
    DashboardIncidentTracker tracker([&next] { return "id-" + std::to_string(++next); });
    const auto top = source("Xcode");
    tracker.update(heatSample(0, 50.0, 80.0), &top);
    EXPECT_EQ(tracker.activeIncidentID(), "id-1");
}

TEST(IncidentTrackerIDs, DefaultTrackerMakesDistinctUUIDs) {
    DashboardIncidentTracker tracker;
    const DashboardIncidentSource top = source("Xcode");
    const auto hot = heatSample(0, 50.0, 80.0);
    const auto cool = heatSample(2, 5.0, 40.0);
    tracker.update(hot, &top);
    tracker.update(cool, &top);
    // Reuses the sample from time 0 after the one from time 2; a new incident opens even though
    // the timestamp goes back.
    tracker.update(hot, &top);
    ASSERT_EQ(tracker.incidents().size(), 2u);
    const std::string& id = tracker.incidents()[0].id;
    EXPECT_TRUE(isCanonicalUUID(id)) << id;
    EXPECT_NE(id, tracker.incidents()[1].id);
}

}  // namespace
