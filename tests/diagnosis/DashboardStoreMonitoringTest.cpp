#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "StoreTestSupport.h"

namespace quelvara::storetest {
namespace {

using namespace std::chrono_literals;

class DashboardStoreMonitoring : public StoreTest {
protected:
    // Waits for the next sample job from a producer and runs the queue.
    void deliverNext() {
        ASSERT_TRUE(executor.waitForPost(5s));
        executor.runPending();
    }

    // Runs posted jobs until a sample has reached the store: a producer posts only after its
    // sampler returned, so "the sampler was called" does not mean "the job is queued".
    bool deliverUntilASampleArrives() {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!store->latestSystemSample()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            executor.waitForPost(10ms);
            executor.runPending();
        }
        return true;
    }

    double latestCPUMarker() const {
        if (!store->latestSystemSample()) return -1;
        const double* value = store->latestSystemSample()->cpuUsage.value();
        return value ? *value : -1;
    }
};

TEST_F(DashboardStoreMonitoring, StartingTwiceRunsOneProducer) {
    makeStore(MonitoringInterval::tenSeconds);
    store->startMonitoring();
    store->startMonitoring();
    EXPECT_TRUE(store->isMonitoring());
    deliverNext();
    EXPECT_EQ(latestCPUMarker(), 10);
    // Give a second producer, if there were one, the moment it needs to sample too.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(script->callCount(), 1);
    EXPECT_EQ(store->sampleHistory().samples().size(), 1u);
}

TEST_F(DashboardStoreMonitoring, StoppingAnIdleStoreNotifiesNobody) {
    takeNotifications();
    store->stopMonitoring();
    EXPECT_FALSE(store->isMonitoring());
    EXPECT_TRUE(takeNotifications().empty());
}

TEST_F(DashboardStoreMonitoring, ASampleQueuedBeforeStopIsDropped) {
    store->startMonitoring();
    ASSERT_TRUE(executor.waitForPost(5s));
    store->stopMonitoring();
    EXPECT_FALSE(store->isMonitoring());
    executor.runPending();
    EXPECT_EQ(store->latestSystemSample(), std::nullopt);
    EXPECT_TRUE(store->sampleHistory().samples().empty());

    // Restarting consumes the same monitor again.
    store->startMonitoring();
    deliverNext();
    EXPECT_EQ(latestCPUMarker(), 10);
}

TEST_F(DashboardStoreMonitoring, TheSameIntervalChangesNothing) {
    takeNotifications();
    store->setMonitoringInterval(MonitoringInterval::twoSeconds);
    EXPECT_TRUE(factoryScripts.empty());
    EXPECT_TRUE(takeNotifications().empty());
}

TEST_F(DashboardStoreMonitoring, AnIntervalChangeWhileIdleReplacesTheMonitorAndStaysIdle) {
    const auto oldSampler = store->monitor().sampler();
    takeNotifications();
    store->setMonitoringInterval(MonitoringInterval::fiveSeconds);
    EXPECT_EQ(store->monitoringInterval(), MonitoringInterval::fiveSeconds);
    EXPECT_EQ(store->monitor().interval(), Seconds(5));
    EXPECT_NE(store->monitor().sampler(), oldSampler);
    EXPECT_FALSE(store->isMonitoring());
    EXPECT_THAT(takeNotifications(), ::testing::ElementsAre("monitoringInterval", "monitor"));
    ASSERT_EQ(factoryScripts.size(), 1u);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(factoryScripts[0]->callCount(), 0);
}

TEST_F(DashboardStoreMonitoring, AnIntervalChangeWhileMonitoringDropsTheOldMonitorsSamples) {
    store->startMonitoring();
    ASSERT_TRUE(executor.waitForPost(5s));  // the old monitor's sample waits in the queue

    store->setMonitoringInterval(MonitoringInterval::tenSeconds);
    EXPECT_TRUE(store->isMonitoring());
    ASSERT_EQ(factoryScripts.size(), 1u);
    ASSERT_TRUE(deliverUntilASampleArrives());
    EXPECT_EQ(latestCPUMarker(), 100);  // the new sampler's, never the old one's
    EXPECT_EQ(store->sampleHistory().samples().size(), 1u);
}

TEST_F(DashboardStoreMonitoring, AnIntervalChangeDoesNotWaitForASampleInProgress) {
    script->closeGate();
    store->startMonitoring();
    ASSERT_TRUE(script->waitForCalls(1));  // the old producer is stuck inside a sample

    // Run the change on its own thread so that a wait would show as a timeout, not a hang.
    auto change = std::async(std::launch::async, [&] { store->setMonitoringInterval(MonitoringInterval::fiveSeconds); });
    const bool returned = change.wait_for(2s) == std::future_status::ready;
    script->openGate();
    change.wait();
    EXPECT_TRUE(returned) << "the interval change waited for the old producer";

    ASSERT_TRUE(deliverUntilASampleArrives());
    EXPECT_EQ(latestCPUMarker(), 100);
    // The old producer's sample, finished after its stream was cancelled, never arrives.
    store->shutdown();
    executor.runPending();
    EXPECT_EQ(store->sampleHistory().samples().size(), 1u);
    EXPECT_FALSE(store->isMonitoring());
}

TEST_F(DashboardStoreMonitoring, ShutdownJoinsTheProducersAndDropsLateSamples) {
    store->startMonitoring();
    ASSERT_TRUE(script->waitForCalls(1));
    store->shutdown();
    const int calls = script->callCount();
    executor.runPending();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(script->callCount(), calls);
    EXPECT_EQ(store->latestSystemSample(), std::nullopt);
    EXPECT_FALSE(store->isMonitoring());
}

TEST_F(DashboardStoreMonitoring, AJobQueuedForADestroyedStoreDoesNothing) {
    store->startMonitoring();
    ASSERT_TRUE(executor.waitForPost(5s));
    store.reset();
    EXPECT_EQ(executor.runPending(), 1u);  // ran and found the store gone
}

// The store builds no probe itself: without an initial monitor it asks the factory
// it was given, and it refuses to be built without one.
TEST(DashboardStoreWiring, BuildsItsFirstMonitorWithTheGivenFactory) {
    ManualExecutor executor;
    auto kernel = std::make_shared<FakeProcessTable>();
    std::vector<Seconds> asked;
    auto script = std::make_shared<ProbeScript>();
    DashboardStore store(executor, std::nullopt, MonitoringInterval::fiveSeconds,
                         ProcessTerminationController(kernel, kernel, kUser, kSelfPID), [&](Seconds interval) {
                             asked.push_back(interval);
                             return makeScriptedMonitor(script, interval);
                         });
    EXPECT_EQ(asked, std::vector<Seconds>{Seconds(5)});
    EXPECT_EQ(store.monitor().interval(), Seconds(5));
    store.setMonitoringInterval(MonitoringInterval::tenSeconds);
    EXPECT_EQ(asked, (std::vector<Seconds>{Seconds(5), Seconds(10)}));

    EXPECT_THROW(DashboardStore(executor, makeScriptedMonitor(script, Seconds(2)), MonitoringInterval::twoSeconds,
                                ProcessTerminationController(kernel, kernel, kUser, kSelfPID), {}),
                 std::invalid_argument);
}

}  // namespace
}  // namespace quelvara::storetest
