/*
 * Ends processes through the store against a fake process table and checks the phase, message,
 * recovery state and incident each attempt leaves behind. A request only records a pending
 * termination; confirming it queues a job, and running the executor sends the signal. Advancing
 * virtual time then runs the exit checks, and a confirmed exit starts a recovery check that later
 * samples decide. The fixture's first hot sample comes before all of this, because it supplies the
 * task, the open incident and the baseline that an attempt needs. Tests that need a store without
 * samples make a new one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "StoreTestSupport.h"

namespace quelvara::storetest {
namespace {

using Phase = DashboardTerminationPhase;
using Recovery = DashboardRecoveryState;
using Status = DashboardIncidentStatus;
using OnSignal = FakeProcessTable::OnSignal;

// Every test starts with one task whose tree holds zsh with its children node (50) and esbuild
// (20), so either child can be ended while the other remains in the task.
class DashboardStoreTermination : public StoreTest {
protected:
    std::vector<ProcessMetric> processes() const {
        return {process(10, 1, "zsh", 0), process(11, 10, "node", 50), process(12, 10, "esbuild", 20)};
    }

    void SetUp() override {
        StoreTest::SetUp();
        tick(hotSampleAt(0, processes()));
    }

    // Refers into the store's own list, which a tick remakes, so call it again after a tick
    // instead of keeping the reference. With no tasks, at() throws.
    const DashboardTask& task() const { return store->allTasks().at(0); }
    // Searches each root of the first task's tree. An absent pid throws, so a wrong pid in a test
    // shows up here and not as a null node further on.
    const DashboardProcessNode& node(std::int32_t pid) const {
        for (const auto& root : task().processTree) {
            if (const auto* found = root.node(pid)) return *found;
        }
        throw std::runtime_error("no such node");
    }

    // Requests and confirms the end of `pid` and runs the attempt's first step.
    void endProcess(std::int32_t pid) {
        store->requestTermination(task(), node(pid));
        ASSERT_TRUE(store->pendingTermination());
        // Confirming uses up the pending request and its target before the queued job has run,
        // which is why both are already empty in the next checks. Nothing is signalled until
        // runPending.
        ASSERT_TRUE(store->confirmTermination());
        EXPECT_EQ(store->pendingTermination(), std::nullopt);
        EXPECT_EQ(store->pendingTerminationTarget(), std::nullopt);
        executor.runPending();
    }

    // Lets the exit checks run (two seconds of virtual time).
    void waitOutTheExitChecks() { executor.advance(Seconds(2.5)); }

    // Empty until an attempt has set a status, so a test can compare the phase without first
    // checking that a status exists.
    std::optional<Phase> phase() const {
        return store->terminationStatus() ? std::optional<Phase>(store->terminationStatus()->phase) : std::nullopt;
    }
};

TEST_F(DashboardStoreTermination, AGracefulExitStartsTheRecoveryCheckFromTheBaseline) {
    // Ignoring the graceful signal holds the attempt in its verifying phase, so the test can look
    // at it and send a sample before the exit.
    kernel->add(processes()[1], OnSignal::ignore);
    endProcess(11);
    EXPECT_EQ(phase(), Phase::verifying);
    EXPECT_EQ(store->terminationStatus()->mode, ProcessTerminationSignal::graceful);
    EXPECT_EQ(store->terminationMessage(), "node：已发送退出请求，正在确认…");
    EXPECT_THAT(kernel->sent(), ::testing::ElementsAre(std::make_pair(ProcessTerminationSignal::graceful, 11)));

    // Samples keep being handled while the exit is confirmed; they leave the recovery state alone.
    tick(hotSampleAt(1, processes()));
    EXPECT_EQ(store->recoveryState(), Recovery::idle);

    // The process goes away on its own here, without a second signal. A tenth of a second of
    // virtual time is enough for an exit check to notice.
    kernel->remove(11);
    executor.advance(Seconds(0.1));
    EXPECT_EQ(phase(), Phase::exited);
    EXPECT_EQ(store->terminationMessage(), "node：进程已结束。");
    EXPECT_EQ(store->recoveryState(), Recovery::recovering);
    ASSERT_TRUE(store->recoveryContext());
    const auto& context = *store->recoveryContext();
    // The baseline is the sample at the start of the attempt, taken before the signal.
    EXPECT_EQ(context.startedAt, at(0));
    // The sample at second 1 arrived during the exit checks, yet the context still starts at
    // second 0. Taking the newest sample instead would measure recovery from a moment after the
    // signal.
    EXPECT_EQ(context.taskID, task().id);
    EXPECT_EQ(context.sourceName, "node");
    EXPECT_EQ(context.processNodeID, node(11).id);
    EXPECT_EQ(context.pid, 11);
    EXPECT_EQ(context.observationWindow, 120.0);
    // This is neither node's own 50 nor the 70 of the three processes together, so the baseline
    // does not come from the process list.
    EXPECT_EQ(context.baseline.cpu, 80);
    ASSERT_TRUE(store->recoveryEvaluator());

    // Still one incident: the attempt is written into the one the hot sample had already opened,
    // and the confirmed exit leaves it observing until the recovery check decides.
    ASSERT_EQ(store->incidents().size(), 1u);
    EXPECT_EQ(store->incidents()[0].action->text(), "结束 node 任务");
    EXPECT_EQ(store->incidents()[0].actionAt, at(0));
    EXPECT_EQ(store->incidents()[0].status, Status::observing);
}

// One way the recovery check can end. The sample is held as a function, so it is built when the
// test runs and not while the parameter list is being set up.
struct OutcomeCase {
    const char* name;
    SystemMetricSample (*decidingSample)();
    Recovery expectedState;
    Status expectedIncident;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.name; }

// CPU falls from the baseline's 80 to 20, which counts as an improvement, while the thermal state
// stays above normal. Without that the incident would close before the outcome could be written to
// it.
SystemMetricSample stillHotButCooler() {
    auto sample = hotSampleAt(120);
    sample.thermalState = SystemThermalState::fair;  // keeps the incident open
    sample.cpuUsage = SensorReading<double>::available(20, "cpu");
    sample.temperatureCelsius = SensorReading<double>::available(70, "smc");
    return sample;
}
SystemMetricSample stillHot() { return hotSampleAt(120); }
// Uses three different kinds of missing reading, so none of them may be taken for a value. The
// serious thermal state keeps the incident open for the insufficientData outcome.
SystemMetricSample hotWithoutReadings() {
    auto sample = hotSampleAt(120);
    sample.thermalState = SystemThermalState::serious;
    sample.cpuUsage = SensorReading<double>::unsupported("none");
    sample.temperatureCelsius = SensorReading<double>::warmingUp();
    sample.fanRPM = SensorReading<double>::permissionDenied("denied");
    return sample;
}
SystemMetricSample coolAgain() { return sampleAt(120); }

class RecoveryOutcome : public DashboardStoreTermination, public ::testing::WithParamInterface<OutcomeCase> {};

// No behaviour is set for process 11, so the graceful signal ends it and the recovery check is
// already running when endProcess returns. The window counts from the baseline at 0: 119.9 is
// still inside, 120 decides.
TEST_P(RecoveryOutcome, TheTickDecidesAtTheEndOfTheWindow) {
    endProcess(11);
    ASSERT_EQ(store->recoveryState(), Recovery::recovering);
    tick(hotSampleAt(60));
    tick(hotSampleAt(119.9));
    EXPECT_EQ(store->recoveryState(), Recovery::recovering);
    EXPECT_EQ(store->incidents().at(0).status, Status::observing);

    // Discards what the earlier ticks announced, so the check below sees only the deciding tick.
    // That tick announces other properties too, hence the superset match.
    takeNotifications();
    tick(GetParam().decidingSample());
    EXPECT_EQ(store->recoveryState(), GetParam().expectedState);
    // The evaluator is dropped with the decision, so the sample at 130 has nothing left to
    // evaluate and cannot overturn the result.
    EXPECT_FALSE(store->recoveryEvaluator());
    EXPECT_EQ(store->incidents().at(0).status, GetParam().expectedIncident);
    EXPECT_EQ(store->incidents().at(0).endedAt, at(120));
    EXPECT_THAT(takeNotifications(), ::testing::IsSupersetOf({"recoveryState", "incidents"}));

    // Later samples leave the decision alone.
    tick(hotSampleAt(130));
    EXPECT_EQ(store->recoveryState(), GetParam().expectedState);
}

// GoogleTest builds test names from the last argument, so the case names must be unique and made
// of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RecoveryOutcome,
    ::testing::Values(OutcomeCase{"recovered", &stillHotButCooler, Recovery::recovered, Status::improved},
                      OutcomeCase{"noImprovement", &stillHot, Recovery::noImprovement, Status::noImprovement},
                      OutcomeCase{"insufficientData", &hotWithoutReadings, Recovery::insufficientData,
                                  Status::insufficientData},
                      // The cool sample closes the incident first; the outcome then finds none open.
                      OutcomeCase{"cooledDownFirst", &coolAgain, Recovery::recovered, Status::recoveredWithoutAction}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// Follows one process through both stages: it ignores the graceful signal, is reported as
// unresponsive, and exits on the forced one. The forced mode is chosen by the store from the first
// result, not by the caller.
TEST_F(DashboardStoreTermination, AnUnresponsiveProcessIsForcedNextTime) {
    kernel->add(processes()[1], OnSignal::ignore, OnSignal::exit);
    endProcess(11);
    waitOutTheExitChecks();
    EXPECT_EQ(phase(), Phase::unresponsive);
    EXPECT_EQ(store->terminationMessage(), "node：进程仍在运行，可尝试强制结束。");
    EXPECT_EQ(store->recoveryState(), Recovery::terminationFailed);
    EXPECT_EQ(store->incidents().at(0).status, Status::actionFailed);
    EXPECT_EQ(store->incidents().at(0).action->text(), "结束 node 任务");

    // Another node of the same task is still asked gracefully.
    store->requestTermination(task(), node(12));
    EXPECT_EQ(store->pendingTermination()->mode, ProcessTerminationSignal::graceful);
    store->cancelPendingTermination();
    EXPECT_EQ(store->pendingTermination(), std::nullopt);
    EXPECT_EQ(store->pendingTerminationTarget(), std::nullopt);

    // Gives the second attempt a baseline of its own at second 4. Without this tick its action
    // would be dated 0 like the first one.
    tick(hotSampleAt(4, processes()));
    store->requestTermination(task(), node(11));
    EXPECT_EQ(store->pendingTermination()->mode, ProcessTerminationSignal::forced);
    EXPECT_EQ(store->terminationMessage(), std::nullopt);  // the request cleared the old message
    ASSERT_TRUE(store->confirmTermination());
    executor.runPending();
    EXPECT_EQ(phase(), Phase::exited);
    EXPECT_EQ(store->terminationStatus()->mode, ProcessTerminationSignal::forced);
    EXPECT_EQ(store->terminationMessage(), "node：进程已强制结束。");
    EXPECT_EQ(store->recoveryState(), Recovery::recovering);
    // The list still holds the graceful signal of the first attempt, so only the last entry
    // belongs to this one.
    EXPECT_EQ(kernel->sent().back(), std::make_pair(ProcessTerminationSignal::forced, 11));
    // A new incident for the second attempt, started at its own baseline.
    ASSERT_EQ(store->incidents().size(), 2u);
    // The newest incident comes first in the list, so index 0 is the second attempt and the failed
    // first one has moved to index 1.
    EXPECT_EQ(store->incidents()[0].actionAt, at(4));
}

// Both signals are ignored, so the flow runs its full length: unresponsive after the graceful
// attempt, verifying again with a text of its own, then failed, since no stronger signal is left
// to offer.
TEST_F(DashboardStoreTermination, AProcessThatSurvivesTheForcedSignalFails) {
    kernel->add(processes()[1], OnSignal::ignore, OnSignal::ignore);
    endProcess(11);
    waitOutTheExitChecks();
    store->requestTermination(task(), node(11));
    ASSERT_TRUE(store->confirmTermination());
    executor.runPending();
    EXPECT_EQ(phase(), Phase::verifying);
    EXPECT_EQ(store->terminationMessage(), "node：正在确认强制结束结果…");
    waitOutTheExitChecks();
    EXPECT_EQ(phase(), Phase::failed);
    EXPECT_EQ(store->terminationStatus()->mode, ProcessTerminationSignal::forced);
    EXPECT_EQ(store->terminationMessage(), "node：强制结束后进程仍在运行。");
    EXPECT_EQ(store->recoveryState(), Recovery::terminationFailed);
    // After a failed forced attempt the next request is graceful again.
    store->requestTermination(task(), node(11));
    EXPECT_EQ(store->pendingTermination()->mode, ProcessTerminationSignal::graceful);
}

// A reason why an attempt ends without a delivered signal. The message leaves out the process
// name, which the test puts in front; prepare is a plain function pointer, so its lambdas cannot
// capture.
struct RefusalCase {
    const char* name;
    void (*prepare)(FakeProcessTable& kernel);
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class TerminationRefusal : public DashboardStoreTermination, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TerminationRefusal, EndsTheAttemptWithTheProcessNameAndTheReason) {
    tick(sampleAt(2, processes()));  // cool: the tracker has closed its incident
    ASSERT_EQ(store->incidents().at(0).status, Status::recoveredWithoutAction);
    // The kernel changes only after the sample has given the store its target, so the recorded
    // process and the one found at signal time disagree.
    GetParam().prepare(*kernel);
    endProcess(12);
    EXPECT_EQ(phase(), Phase::failed);
    EXPECT_EQ(store->terminationStatus()->processName, "esbuild");
    EXPECT_EQ(store->terminationStatus()->pid, 12);
    EXPECT_EQ(store->terminationMessage(), std::string("esbuild：") + GetParam().message);
    EXPECT_EQ(store->recoveryState(), Recovery::terminationFailed);
    EXPECT_EQ(store->recoveryContext(), std::nullopt);
    // A new incident for the attempt, closed at once as failed at the latest sample's time.
    ASSERT_EQ(store->incidents().size(), 2u);
    const auto& incident = store->incidents()[0];
    // Ending node is worded as ending the task (任务), while esbuild, which the task is not named
    // after, is worded as a subprocess (子进程). The incident's application stays node in both cases.
    EXPECT_EQ(incident.action->text(), "结束 esbuild 子进程");
    EXPECT_EQ(incident.status, Status::actionFailed);
    EXPECT_EQ(incident.actionAt, at(2));
    EXPECT_EQ(incident.endedAt, at(2));
    EXPECT_EQ(incident.application, "node");
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, TerminationRefusal,
    ::testing::Values(
        RefusalCase{"alreadyExited", [](FakeProcessTable& k) { k.remove(12); }, "任务已经结束，无需再次操作。"},
        RefusalCase{"identityChanged",
                    [](FakeProcessTable& k) {
                        auto reused = process(12, 10, "esbuild", 20);
                        // Pid, parent, name and load are unchanged; only the start time differs.
                        // That alone makes it another process, as when the system reuses a pid.
                        reused.identity.startTime = dateFromSecondsSince1970(1'800'000'000.0);
                        k.add(reused);
                    },
                    "任务身份已经变化，为避免误伤未发送结束信号。"},
        RefusalCase{"permission", [](FakeProcessTable& k) { k.failSignalsWith(EPERM); },
                    "没有权限结束该任务，未进行重试。"},
        RefusalCase{"otherError", [](FakeProcessTable& k) { k.failSignalsWith(EINVAL); },
                    "结束任务失败（系统错误 22），未进行重试。"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Complements the alreadyExited case: there the outcome is checked, here that the kernel was never
// signalled, so the absence is noticed before sending.
TEST_F(DashboardStoreTermination, RefusedSignalsAreNeverSent) {
    kernel->remove(12);
    endProcess(12);
    EXPECT_TRUE(kernel->sent().empty());
}

TEST_F(DashboardStoreTermination, AnExitWithoutAnySampleHasInsufficientData) {
    // Replaces the fixture's store, which has already seen a hot sample, with one that has seen
    // none and so has no baseline, tasks or incidents.
    makeStore();
    const auto metric = lineage(30, "worker", 10);
    kernel->add(metric);
    const auto loads = ApplicationLoad::loads({metric});
    const DashboardTask lone(loads.at(0), TaskClassification(loads.at(0)));
    const DashboardPendingTermination request{lone, lone.processTree.at(0), ProcessTerminationSignal::graceful};
    // With no task list to request from, the request and target are built by hand and passed
    // straight in. The first step runs inside this call, so no runPending is needed before reading
    // the phase.
    store->runTermination(request, ProcessTerminationTarget{metric.identity, metric.userID, metric.name});
    EXPECT_EQ(phase(), Phase::exited);
    EXPECT_EQ(store->recoveryState(), Recovery::insufficientData);
    EXPECT_EQ(store->recoveryContext(), std::nullopt);
    EXPECT_FALSE(store->recoveryEvaluator());
    EXPECT_TRUE(store->incidents().empty());
}

TEST_F(DashboardStoreTermination, AFailureWithoutAnySampleLeavesTheIncidentsAlone) {
    makeStore();
    const auto metric = lineage(30, "worker", 10);
    // Unlike in the previous test the process is not added to the kernel, so the attempt fails
    // because there is nothing to end.
    const auto loads = ApplicationLoad::loads({metric});
    const DashboardTask lone(loads.at(0), TaskClassification(loads.at(0)));
    const DashboardPendingTermination request{lone, lone.processTree.at(0), ProcessTerminationSignal::graceful};
    store->runTermination(request, ProcessTerminationTarget{metric.identity, metric.userID, metric.name});
    EXPECT_EQ(phase(), Phase::failed);
    EXPECT_EQ(store->recoveryState(), Recovery::terminationFailed);
    EXPECT_TRUE(store->incidents().empty());
}

TEST_F(DashboardStoreTermination, ARequestNeedsAnEndProcessTarget) {
    auto protectedProcess = lineage(40, "gnome-shell", 5);
    tick(hotSampleAt(2, {processes()[0], processes()[1], processes()[2], protectedProcess}));
    const DashboardTask* shellTask = nullptr;
    for (const auto& candidate : store->allTasks()) {
        if (candidate.application == "gnome-shell") shellTask = &candidate;
    }
    ASSERT_NE(shellTask, nullptr);
    takeNotifications();
    // gnome-shell appears as a task but has no end-process target. Such a request is ignored
    // silently, so a later confirm has nothing to act on and queues no job.
    store->requestTermination(*shellTask, shellTask->processTree.at(0));
    EXPECT_EQ(store->pendingTermination(), std::nullopt);
    EXPECT_TRUE(takeNotifications().empty());

    EXPECT_FALSE(store->confirmTermination());
    EXPECT_EQ(executor.runPending(), 0u);
}

TEST_F(DashboardStoreTermination, ASignalStopsTheRecoveryCheckOfAnEarlierAttempt) {
    endProcess(11);
    ASSERT_TRUE(store->recoveryEvaluator());
    kernel->add(processes()[2], OnSignal::ignore);
    endProcess(12);
    EXPECT_EQ(phase(), Phase::verifying);
    // The check of the first attempt ends as soon as the second signal goes out. The sample at 130
    // would otherwise be past its 120-second window and decide it, although esbuild is still being
    // confirmed.
    EXPECT_FALSE(store->recoveryEvaluator());
    EXPECT_EQ(store->recoveryState(), Recovery::recovering);  // kept until this attempt ends
    tick(hotSampleAt(130, processes()));
    EXPECT_EQ(store->recoveryState(), Recovery::recovering);
}

TEST_F(DashboardStoreTermination, ClearingTheHistoryEmptiesTheIncidentsOnly) {
    endProcess(11);
    ASSERT_FALSE(store->incidents().empty());
    // The caller hands over the replacement tracker. Both the store's list and the tracker must be
    // empty afterwards, or the next tick could bring the old incidents back.
    store->clearIncidentHistory(DashboardIncidentTracker([] { return std::string("fresh"); }));
    EXPECT_TRUE(store->incidents().empty());
    EXPECT_TRUE(store->incidentTracker().incidents().empty());
    EXPECT_EQ(store->recoveryState(), Recovery::recovering);
    EXPECT_FALSE(store->allTasks().empty());
}

TEST_F(DashboardStoreTermination, ProgressTextsComeFromTheChosenLanguagesTable) {
    // The language is chosen before the attempt starts. A process that ignores both signals then
    // passes through four different texts in one run.
    useProjectTables("en");
    kernel->add(processes()[1], OnSignal::ignore, OnSignal::ignore);
    endProcess(11);
    EXPECT_EQ(store->terminationMessage(), "node: quit request sent, confirming…");
    waitOutTheExitChecks();
    EXPECT_EQ(store->terminationMessage(), "node: the process is still running; you can try to force it to end.");
    store->requestTermination(task(), node(11));
    ASSERT_TRUE(store->confirmTermination());
    executor.runPending();
    EXPECT_EQ(store->terminationMessage(), "node: confirming the forced end…");
    waitOutTheExitChecks();
    EXPECT_EQ(store->terminationMessage(), "node: the process is still running after the forced end.");
}

// Nothing the store keeps is a text of the language it was made in: after a switch
// the incident's action and the flow's message read in the new language at once, and
// the tasks' texts once the shell asks for them again.
TEST_F(DashboardStoreTermination, KeptTextsFollowALanguageChange) {
    setLocalizationDirectory(QUELVARA_RESOURCE_DIR);
    endProcess(12);
    waitOutTheExitChecks();
    ASSERT_EQ(store->incidents().size(), 1u);
    EXPECT_EQ(store->incidents()[0].action->text(), "结束 esbuild 子进程");
    EXPECT_EQ(store->terminationMessage(), "esbuild：进程已结束。");
    // A copy, because refreshTexts replaces the task's own string and the old text is needed for
    // comparison afterwards.
    const std::string chineseRecommendation = task().diagnosis.recommendation;

    useProjectTables("en");
    EXPECT_EQ(store->incidents()[0].action->text(), "End esbuild subprocess");
    EXPECT_EQ(store->terminationMessage(), "esbuild: the process has ended.");
    // The action and the message are worded when they are read, but a diagnosis keeps the finished
    // string from its tick, so it stays Chinese until refreshTexts runs.
    EXPECT_EQ(task().diagnosis.recommendation, chineseRecommendation) << "made at the last tick";
    std::vector<StoreProperty> heard;
    const auto token = store->observation().observe([&](StoreProperty property) { heard.push_back(property); });
    store->refreshTexts();
    EXPECT_NE(task().diagnosis.recommendation, chineseRecommendation);
    // In UTF-8 the common Chinese characters, U+4E00 to U+9FFF, begin with a byte from E4 to E9,
    // so finding none of these means no Chinese is left in the text.
    EXPECT_EQ(task().diagnosis.recommendation.find_first_of("\xE4\xE5\xE6\xE7\xE8\xE9"), std::string::npos)
        << task().diagnosis.recommendation;
    EXPECT_EQ(store->liveTasks().at(0), task());
    EXPECT_NE(std::find(heard.begin(), heard.end(), StoreProperty::allTasks), heard.end());
    heard.clear();
    store->refreshTexts();  // already in English: nothing to do
    EXPECT_TRUE(heard.empty());
    // The observer holds a reference to the local list heard, and the store outlives this test
    // body, so it has to be removed before the list goes out of scope.
    store->observation().cancel(token);
}

}  // namespace
}  // namespace quelvara::storetest
