/*
 * Tests the stream that LiveSystemMonitor::produceSamples starts: when samples are taken, what
 * cancel waits for, and that the finish is reported once. All tests but the first hand the
 * callbacks of a Received to produceSamples and then wait on its condition variable for samples or
 * for the finish. The callbacks run on the producer's thread and hold the address of the Received,
 * so it has to outlive its stream. Checks on intervals are lower bounds and waits are bounded by
 * kPatience, so a slow machine does not easily upset them.
 */
#include "sampling/LiveSystemMonitor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <thread>

#include "FakeProbes.h"

namespace quelvara {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::makeFakeSampler;
using testing::ProbeLog;

// Generous: only a stuck producer takes this long.
constexpr auto kPatience = 5s;

// What a consumer received; shared with the producer's callbacks.
struct Received {
    // Guards samples, deliveredAt and finishes. whileDelivering is read without it, so it must be
    // set before produceSamples is called.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<SystemMetricSample> samples;
    // Entry i belongs to samples[i]; both are added under the same lock.
    std::vector<Clock::time_point> deliveredAt;
    int finishes = 0;
    std::function<void(const SystemMetricSample&)> whileDelivering;

    std::function<void(SystemMetricSample)> onSample() {
        return [this](SystemMetricSample sample) {
            // Runs before the lock is taken, so it can sleep or end the stream without blocking a
            // waiting test. The sample is recorded afterwards even if the stream was ended in
            // here.
            if (whileDelivering) whileDelivering(sample);
            std::lock_guard lock(mutex);
            samples.push_back(std::move(sample));
            // Taken after whileDelivering, so the time a slow consumer needs lies before the stamp
            // and does not count towards the pause.
            deliveredAt.push_back(Clock::now());
            changed.notify_all();
        };
    }
    std::function<void()> onFinish() {
        return [this] {
            std::lock_guard lock(mutex);
            // A count and not a flag, so that a second finish would show.
            ++finishes;
            changed.notify_all();
        };
    }
    bool waitForSamples(std::size_t count) {
        std::unique_lock lock(mutex);
        // The condition is also checked before the first wait, so a sample that came in earlier is
        // not missed. The result is false once kPatience has passed without enough samples.
        return changed.wait_for(lock, kPatience, [&] { return samples.size() >= count; });
    }
    bool waitForFinish() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kPatience, [&] { return finishes > 0; });
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return samples.size();
    }
};

// When each sample started, as seen from the first probe of the sample.
struct SampleStarts {
    std::mutex mutex;
    std::vector<Clock::time_point> starts;
};

TEST(LiveSystemMonitor, CopiesShareTheSampler) {
    auto log = std::make_shared<ProbeLog>();
    const LiveSystemMonitor monitor(makeFakeSampler(log), 2s);
    const LiveSystemMonitor copy = monitor;
    EXPECT_EQ(copy.sampler(), monitor.sampler());
    EXPECT_EQ(copy.interval(), Seconds(2));
}

TEST(LiveSystemMonitor, TakesTheFirstSampleAtOnceAndCancelsTheSleepPromptly) {
    auto log = std::make_shared<ProbeLog>();
    const Date stamp = dateFromSecondsSince1970(1'700'000'123.5);
    // A clock that stands still lets the timestamp of the sample be compared exactly.
    const LiveSystemMonitor monitor(makeFakeSampler(log), Seconds(60), [stamp] { return stamp; });
    Received received;

    const auto started = Clock::now();
    auto stream = monitor.produceSamples(received.onSample(), received.onFinish());
    ASSERT_TRUE(received.waitForSamples(1));
    EXPECT_LT(Clock::now() - started, kPatience);  // far less than the 60 s interval

    // With its first sample delivered, the producer has up to 60 s of pause ahead. A cancel that
    // returns within 5 s therefore shows that the pause is cut short and not slept out.
    const auto cancelling = Clock::now();
    stream->cancel();
    EXPECT_LT(Clock::now() - cancelling, kPatience);

    std::lock_guard lock(received.mutex);
    ASSERT_EQ(received.samples.size(), 1u);
    EXPECT_EQ(received.samples[0].timestamp, stamp);
    // Checked without waiting: the finish must have been reported by the time cancel returns.
    EXPECT_EQ(received.finishes, 1);
}

TEST(LiveSystemMonitor, WaitsTheIntervalAfterEachDelivery) {
    constexpr auto interval = 40ms;
    auto log = std::make_shared<ProbeLog>();
    auto starts = std::make_shared<SampleStarts>();
    // The stamp is taken in the process probe, so it is no earlier than the real start of the
    // sample.
    log->duringProcessRead = [starts] {
        std::lock_guard lock(starts->mutex);
        starts->starts.push_back(Clock::now());
    };
    const LiveSystemMonitor monitor(makeFakeSampler(log), interval);
    Received received;
    // A slow consumer: the pause may only start once it has the sample.
    received.whileDelivering = [](const SystemMetricSample&) { std::this_thread::sleep_for(60ms); };

    auto stream = monitor.produceSamples(received.onSample(), received.onFinish());
    ASSERT_TRUE(received.waitForSamples(3));
    stream->cancel();

    // Locks both mutexes together, without a fixed order that other code would have to follow.
    std::scoped_lock lock(received.mutex, starts->mutex);
    // Bounded by the delivered samples, as starts can hold one more when the cancel drops a sample
    // under way. A delivery stamped at 100 ms allows the next start at 140 ms at the earliest;
    // counting from before the 60 ms consumer would allow 80 ms.
    for (std::size_t i = 1; i < received.samples.size(); ++i) {
        EXPECT_GE(starts->starts[i] - received.deliveredAt[i - 1], interval) << "sample " << i;
    }
}

// A sample that takes longer than the interval stretches the period; missed
// periods are not made up with samples in quick succession.
TEST(LiveSystemMonitor, DoesNotCatchUpAfterASlowSample) {
    constexpr auto interval = 30ms;
    constexpr auto sampling = 60ms;
    auto log = std::make_shared<ProbeLog>();
    auto starts = std::make_shared<SampleStarts>();
    // Stamps first and then sleeps with the mutex released, so the 60 ms lie between this stamp
    // and the delivery.
    log->duringProcessRead = [starts, sampling] {
        {
            std::lock_guard lock(starts->mutex);
            starts->starts.push_back(Clock::now());
        }
        std::this_thread::sleep_for(sampling);
    };
    const LiveSystemMonitor monitor(makeFakeSampler(log), interval);
    Received received;

    auto stream = monitor.produceSamples(received.onSample(), received.onFinish());
    ASSERT_TRUE(received.waitForSamples(4));
    stream->cancel();

    std::lock_guard lock(starts->mutex);
    // Four samples were waited for, and each start is stamped before its delivery, so starts[3]
    // exists. Successive stamps must be at least 60 + 30 = 90 ms apart; making up for missed
    // periods would bring them down towards 60 ms.
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_GE(starts->starts[i] - starts->starts[i - 1], sampling + interval) << "sample " << i;
    }
}

TEST(LiveSystemMonitor, DropsTheSampleBeingTakenWhenCancelledMeanwhile) {
    auto log = std::make_shared<ProbeLog>();
    // The first sample may reach the hook before produceSamples has returned, so the hook gets the
    // stream through a future and blocks until it is set.
    std::promise<SampleStream*> streamReady;
    // Shared because std::function needs a callable that can be copied, and because get() may then
    // be called more than once.
    auto streamFuture = streamReady.get_future().share();
    // The producer itself cancels in the middle of its first sample.
    log->duringProcessRead = [streamFuture] { streamFuture.get()->cancel(); };
    const LiveSystemMonitor monitor(makeFakeSampler(log), 10ms);
    Received received;

    auto stream = monitor.produceSamples(received.onSample(), received.onFinish());
    streamReady.set_value(stream.get());
    // The first cancel comes from the producer's own thread, so the test has to wait for the
    // finish. The cancel after it comes from outside and must not add another finish.
    ASSERT_TRUE(received.waitForFinish());
    stream->cancel();

    std::lock_guard lock(received.mutex);
    EXPECT_TRUE(received.samples.empty());
    EXPECT_EQ(received.finishes, 1);
}

TEST(LiveSystemMonitor, CancelReturnsOnlyAfterTheSampleInProgressAndNothingFollowsIt) {
    auto log = std::make_shared<ProbeLog>();
    std::promise<void> inSample;
    std::promise<void> release;
    auto releaseFuture = release.get_future().share();
    std::atomic<bool> sampleDone{false};
    std::atomic<int> calls{0};
    // Only the first call blocks. A later one must skip this part, as setting the promise a second
    // time would throw.
    log->duringProcessRead = [&, releaseFuture] {
        if (calls.fetch_add(1) == 0) {
            inSample.set_value();
            releaseFuture.wait();
            sampleDone = true;
        }
    };
    const LiveSystemMonitor monitor(makeFakeSampler(log), 1ms);
    Received received;
    auto stream = monitor.produceSamples(received.onSample(), received.onFinish());
    // Makes sure that the cancel below meets a sample in progress and not a pause.
    inSample.get_future().wait();

    // Atomic because it is read while the canceller still runs. The three plain variables after it
    // are read only after join().
    std::atomic<bool> cancelReturned{false};
    std::size_t deliveredAtReturn = 0;
    int finishesAtReturn = 0;
    bool sampleDoneAtReturn = false;
    std::thread canceller([&] {
        stream->cancel();
        sampleDoneAtReturn = sampleDone;
        std::lock_guard lock(received.mutex);
        deliveredAtReturn = received.samples.size();
        finishesAtReturn = received.finishes;
        cancelReturned = true;
    });
    // Gives a cancel that does not wait the time to return and be noticed. If the canceller is
    // slow to start, the flag is still false, so the check cannot fail by accident.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(cancelReturned);  // still waiting for the sample in progress
    release.set_value();
    canceller.join();

    EXPECT_TRUE(sampleDoneAtReturn);
    EXPECT_EQ(finishesAtReturn, 1);
    std::this_thread::sleep_for(30ms);  // many intervals: a live producer would deliver more
    std::lock_guard lock(received.mutex);
    EXPECT_EQ(received.samples.size(), deliveredAtReturn);
    // None or one is accepted for the sample in progress; what matters is that the number does not
    // change after cancel has returned.
    EXPECT_LE(received.samples.size(), 1u);
    EXPECT_EQ(received.finishes, 1);
    EXPECT_EQ(calls.load(), 1);
}

TEST(LiveSystemMonitor, FinishesOnceWhetherCancelledRepeatedlyFromManyThreadsOrDropped) {
    auto log = std::make_shared<ProbeLog>();
    const LiveSystemMonitor monitor(makeFakeSampler(log), 5ms);
    {
        // Declared before the stream so that it is destroyed after it, also when an ASSERT leaves
        // the block early.
        Received received;
        auto stream = monitor.produceSamples(received.onSample(), received.onFinish());
        ASSERT_TRUE(received.waitForSamples(2));
        std::vector<std::thread> cancellers;
        // Four cancels at the same time, then one on the ended stream, then its destruction: six
        // chances for a second finish.
        for (int i = 0; i < 4; ++i) cancellers.emplace_back([&] { stream->cancel(); });
        for (auto& thread : cancellers) thread.join();
        stream->cancel();
        stream.reset();
        std::lock_guard lock(received.mutex);
        EXPECT_EQ(received.finishes, 1);
    }
    {
        Received received;
        auto stream = monitor.produceSamples(received.onSample(), received.onFinish());
        ASSERT_TRUE(received.waitForSamples(1));
        // No cancel before this: dropping the stream has to stop the producer and report the
        // finish by itself.
        stream.reset();
        const std::size_t delivered = received.count();
        std::this_thread::sleep_for(20ms);
        std::lock_guard lock(received.mutex);
        EXPECT_EQ(received.samples.size(), delivered);
        EXPECT_EQ(received.finishes, 1);
    }
}

// A consumer may end its own stream from inside a callback.
TEST(LiveSystemMonitor, StreamMayBeDroppedFromItsOwnCallback) {
    auto log = std::make_shared<ProbeLog>();
    const LiveSystemMonitor monitor(makeFakeSampler(log), 5ms);
    auto received = std::make_shared<Received>();
    auto holder = std::make_shared<std::unique_ptr<SampleStream>>();
    std::mutex holderMutex;
    // Held until the stream is in the holder. Otherwise the first delivery could reset a still
    // empty pointer, the stream would be stored after that, and a second sample would follow.
    std::unique_lock holding(holderMutex);
    received->whileDelivering = [&, holder](const SystemMetricSample&) {
        std::lock_guard lock(holderMutex);
        // Destroys the stream on the producer's thread, while the producer is still inside the
        // delivery.
        holder->reset();
    };
    *holder = monitor.produceSamples(received->onSample(), received->onFinish());
    holding.unlock();

    ASSERT_TRUE(received->waitForFinish());
    std::lock_guard lock(received->mutex);
    // The sample whose callback dropped the stream is itself still recorded, hence one and not
    // zero.
    EXPECT_EQ(received->samples.size(), 1u);
    EXPECT_EQ(received->finishes, 1);
}

}  // namespace
}  // namespace quelvara
