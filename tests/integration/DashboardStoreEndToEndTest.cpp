#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <filesystem>
#include <thread>

#include "SystemControllerSupport.h"
#include "app/CompositionRoot.h"
#include "diagnosis/StoreTestSupport.h"
#include "platform/SystemProcessIdentityReader.h"

extern char** environ;

namespace quelvara::storetest {
namespace {

using namespace std::chrono_literals;

// A `sleep` child of this test; killed and reaped at the end whatever happened.
class SleepingChild {
public:
    // posix_spawn takes an array of non-const char pointers, hence the local arrays. After a
    // failed spawn pid_ must be -1, which the destructor's check for a positive pid relies on:
    // kill with -1 would signal every process this user may signal.
    SleepingChild() {
        char program[] = "/bin/sleep";
        char seconds[] = "30";
        char* argv[] = {program, seconds, nullptr};
        if (posix_spawn(&pid_, program, nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    ~SleepingChild() {
        // Once reaped, the pid may belong to another process, so neither signal nor wait may use
        // it again.
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            reap();
        }
    }
    pid_t pid() const { return pid_; }
    // The child's status once it has ended.
    int reap() {
        // Blocks until the child has ended, so call it only after the child was signalled, or wait
        // out its 30 seconds. Setting reaped_ keeps the destructor away from the pid.
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        return status;
    }

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};

class DashboardStoreEndToEnd : public quelvara::testing::DerivedTest {};

TEST_F(DashboardStoreEndToEnd, EndsARealChildAndWatchesTheRecovery) {
    SleepingChild child;
    ASSERT_GT(child.pid(), 0);

    // Wait until the child runs the sleep program (before exec it is a copy of this test).
    const SystemProcessIdentityReader reader;
    std::optional<ProcessTerminationTarget> listed;
    for (int attempt = 0; attempt < 200 && !listed; ++attempt) {
        const auto read = reader.readTarget(child.pid());
        if (read.target && std::filesystem::path(read.target->identity.executablePath).filename() == "sleep") {
            listed = read.target;
        } else {
            std::this_thread::sleep_for(10ms);
        }
    }
    ASSERT_TRUE(listed) << "the child never ran /bin/sleep";

    ManualExecutor executor;
    auto script = std::make_shared<ProbeScript>();
    DashboardStore store(executor, makeScriptedMonitor(script, Seconds(2)), MonitoringInterval::twoSeconds,
                         quelvara::testing::systemControllerForOwnChildren(),
                         [script](Seconds interval) { return makeScriptedMonitor(script, interval); });

    ProcessMetric metric;
    metric.identity = listed->identity;
    metric.parentPID = getpid();
    metric.userID = listed->userID;
    metric.name = listed->name;
    metric.command = RedactedCommandSummary("sleep", std::nullopt);
    metric.cpuPercent = 5;
    store.handle(hotSampleAt(0, {metric}));
    ASSERT_EQ(store.allTasks().size(), 1u);
    const DashboardTask task = store.allTasks()[0];
    const DashboardProcessNode node = task.processTree.at(0);
    ASSERT_TRUE(store.processTerminationTargets().contains(node.id));

    store.requestTermination(task, node);
    ASSERT_TRUE(store.confirmTermination());
    executor.runPending();
    // The exit checks are main-thread jobs; give the child real time between them.
    for (int step = 0; step < 40 && store.terminationStatus() &&
                       store.terminationStatus()->phase == DashboardTerminationPhase::verifying;
         ++step) {
        std::this_thread::sleep_for(10ms);
        executor.advance(Seconds(0.1));
    }
    ASSERT_TRUE(store.terminationStatus());
    EXPECT_EQ(store.terminationStatus()->phase, DashboardTerminationPhase::exited);
    EXPECT_EQ(store.recoveryState(), DashboardRecoveryState::recovering);
    const int status = child.reap();
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);

    auto cooler = hotSampleAt(120);
    cooler.thermalState = SystemThermalState::fair;
    cooler.temperatureCelsius = SensorReading<double>::available(70, "smc");
    store.handle(cooler);
    EXPECT_EQ(store.recoveryState(), DashboardRecoveryState::recovered);
    ASSERT_EQ(store.incidents().size(), 1u);
    EXPECT_EQ(store.incidents()[0].status, DashboardIncidentStatus::improved);
    EXPECT_EQ(store.incidents()[0].action->text(), "结束 sleep 任务");
}

}  // namespace
}  // namespace quelvara::storetest

namespace quelvara::storetest {
namespace {

using namespace std::chrono_literals;

// Searches depth first, as a process may sit at any level below a task's roots.
bool treeHoldsPID(const std::vector<DashboardProcessNode>& nodes, std::int32_t pid) {
    for (const auto& node : nodes) {
        if (node.pid == pid || treeHoldsPID(node.children, pid)) return true;
    }
    return false;
}

// The system monitor over this machine's real probes: samples reach the store through
// the executor and become tasks of this machine's processes (the first sample, whose
// rates are all zero, is ranked empty; the second is not).
TEST_F(DashboardStoreEndToEnd, BuildsTasksFromThisMachinesProcesses) {
    ManualExecutor executor;
    DashboardStore store(executor, std::nullopt, MonitoringInterval::twoSeconds, makeSystemTerminationController(),
                         makeSystemMonitorFactory());
    store.startMonitoring();
    // received grows by the number of jobs runPending reports, so one pass may count several. Each
    // wait has 20 seconds before the test fails.
    for (int received = 0; received < 2;) {
        ASSERT_TRUE(executor.waitForPost(std::chrono::seconds(20)));
        received += static_cast<int>(executor.runPending());
    }
    // The last sample and the tasks stay readable after the shutdown, and the checks below use
    // them.
    store.shutdown();

    ASSERT_TRUE(store.latestSystemSample());
    const SystemMetricSample& sample = *store.latestSystemSample();
    EXPECT_TRUE(sample.cpuUsage.isAvailable());
    EXPECT_TRUE(sample.memoryUsage.isAvailable());
    EXPECT_FALSE(sample.processMetrics.empty());
    ASSERT_FALSE(store.allTasks().empty());
    // This test is the one process sure to be running, so some task's tree must hold its pid.
    const bool listsThisTest = std::any_of(store.allTasks().begin(), store.allTasks().end(), [](const auto& task) {
        return treeHoldsPID(task.processTree, static_cast<std::int32_t>(getpid()));
    });
    EXPECT_TRUE(listsThisTest);
}

class DashboardStoreOnThisMachine : public quelvara::testing::DerivedTest {};

TEST_F(DashboardStoreOnThisMachine, ANewIntervalStartsOverWithFreshProbes) {
    ManualExecutor executor;
    DashboardStore store(executor, std::nullopt, MonitoringInterval::tenSeconds,
                         makeSystemTerminationController(), makeSystemMonitorFactory());
    const auto firstSampler = store.monitor().sampler();
    store.startMonitoring();
    ASSERT_TRUE(executor.waitForPost(10s));
    executor.runPending();
    ASSERT_TRUE(store.latestSystemSample());
    // A counter probe has nothing to compare with on its first read.
    EXPECT_TRUE(store.latestSystemSample()->cpuUsage.isWarmingUp());

    store.setMonitoringInterval(MonitoringInterval::fiveSeconds);
    EXPECT_NE(store.monitor().sampler(), firstSampler);
    // The wait may time out without failing the test; the size of the history decides, with at
    // most 200 waits of 50 ms, about ten seconds.
    for (int attempt = 0; attempt < 200 && store.sampleHistory().samples().size() < 2; ++attempt) {
        executor.waitForPost(50ms);
        executor.runPending();
    }
    // The history keeps the sample from before the change, so there are two, while the CPU figure
    // warms up again: the history outlives the interval, the probes' earlier counters do not.
    ASSERT_EQ(store.sampleHistory().samples().size(), 2u);
    EXPECT_TRUE(store.latestSystemSample()->cpuUsage.isWarmingUp());
    store.shutdown();
}

}  // namespace
}  // namespace quelvara::storetest
