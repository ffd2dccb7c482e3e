#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "StoreTestSupport.h"
#include "diagnosis/SampleStreamReaper.h"

namespace quelvara::storetest {
namespace {

using namespace std::chrono_literals;

// A stream handed over while the worker still waits for an earlier stream's slow sample
// must stop at once, not keep sampling until the earlier one finishes.
TEST(SampleStreamReaper, StopsEveryStreamAtOnceEvenWhileAnEarlierOneIsStuck) {
    auto stuck = std::make_shared<ProbeScript>();
    stuck->closeGate();
    auto next = std::make_shared<ProbeScript>();
    next->closeGate();

    std::atomic<int> delivered{0};
    std::promise<void> finished;
    auto first = makeScriptedMonitor(stuck, Seconds(60)).produceSamples([](SystemMetricSample) {});
    auto second = makeScriptedMonitor(next, Seconds(60))
                      .produceSamples([&](SystemMetricSample) { ++delivered; }, [&] { finished.set_value(); });
    ASSERT_TRUE(stuck->waitForCalls(1));
    ASSERT_TRUE(next->waitForCalls(1));

    SampleStreamReaper reaper;
    reaper.reap(std::move(first));   // the worker now waits for this one's sample
    reaper.reap(std::move(second));  // queued behind it
    next->openGate();
    // The second producer drops the sample it was taking and ends, instead of delivering
    // it and sleeping a minute before sampling again.
    EXPECT_EQ(finished.get_future().wait_for(5s), std::future_status::ready);
    EXPECT_EQ(delivered.load(), 0);

    stuck->openGate();
    reaper.shutdown();
}

}  // namespace
}  // namespace quelvara::storetest
