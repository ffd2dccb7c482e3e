/*
 * Tests the background producer started by produceSamples: when it samples, how long it pauses,
 * and how cancelling or dropping the stream ends it. Pauses run on a ManualPauseClock that the
 * tests and their hooks advance, so deadlines can be compared exactly; real time serves for
 * timeouts and one short sleep. The producer calls into Received, whose mutex and condition
 * variable let a test wait for samples and for the finish. Hooks in the process probe or in the
 * delivery let a test act at a known point of a sample.
 */
#include "sampling/LiveSystemMonitor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <thread>

#include "FakeProbes.h"
#include "ManualPauseClock.h"

namespace quelvara {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::makeFakeSampler;
using testing::ManualPauseClock;
using testing::ProbeLog;
using Pause = ManualPauseClock::Duration;

// Generous: only a stuck producer takes this long.
constexpr auto kPatience = 5s;

// What a consumer received; shared with the producer's callbacks.
struct Received {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<SystemMetricSample> samples;
    // A count and not a flag, so that a second finish would be noticed.
    int finishes = 0;
    // Read without the mutex on the producer's thread, so set it before the stream starts.
    std::function<void(const SystemMetricSample&)> whileDelivering;

    // The callbacks hold a plain pointer to this object, so it has to outlive the producer that
    // calls them.
    std::function<void(SystemMetricSample)> onSample() {
        return [this](SystemMetricSample sample) {
            // Runs before the sample is stored and outside the mutex. The hook may be slow or drop
            // the stream, and waiting tests see the sample only once the hook is done.
            if (whileDelivering) whileDelivering(sample);
            std::lock_guard lock(mutex);
            samples.push_back(std::move(sample));
            changed.notify_all();
        };
    }
    std::function<void()> onFinish() {
        return [this] {
            std::lock_guard lock(mutex);
            ++finishes;
            changed.notify_all();
        };
    }
    // Asks for at least this many, since the producer may already be further on. The condition is
    // also checked before waiting, so an earlier arrival is not missed; false means the time ran
    // out.
    bool waitForSamples(std::size_t count) {
        std::unique_lock lock(mutex);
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

// When each sample started on the pause clock, as seen from the last probe of the sample.
struct SampleStarts {
    std::mutex mutex;
    std::vector<PauseClock::TimePoint> starts;
};

// Only the pauses follow the manual clock; the samples are still stamped with currentDate.
LiveSystemMonitor monitorOn(const std::shared_ptr<ProbeLog>& log, Seconds interval,
                            const std::shared_ptr<ManualPauseClock>& clock) {
    return LiveSystemMonitor(makeFakeSampler(log), interval, currentDate, clock);
}

TEST(LiveSystemMonitor, CopiesShareTheSampler) {
    auto log = std::make_shared<ProbeLog>();
    const LiveSystemMonitor monitor(makeFakeSampler(log), 2s);
    const LiveSystemMonitor copy = monitor;
    // The pointers are equal, so a copy uses the very same sampler and not a duplicate.
    EXPECT_EQ(copy.sampler(), monitor.sampler());
    EXPECT_EQ(copy.interval(), Seconds(2));
}

TEST(LiveSystemMonitor, TakesTheFirstSampleAtOnceAndCancelsTheSleepPromptly) {
    auto log = std::make_shared<ProbeLog>();
    auto clock = std::make_shared<ManualPauseClock>();
    // An unmistakable date: finding it in the sample proves that the timestamp comes from the
    // function passed to the monitor.
    const Date stamp = dateFromSecondsSince1970(1'700'000'123.5);
    const LiveSystemMonitor monitor(makeFakeSampler(log), Seconds(60), [stamp] { return stamp; }, clock);
    Received received;

    const PauseClock::TimePoint start = clock->now();
    auto stream = monitor.produceSamples(received.onSample(), received.onFinish());
    // The clock never moves: the first sample needs no pause before it.
    ASSERT_TRUE(received.waitForSamples(1));
    // The deadline is exactly the start plus the interval, because no time passes on the clock
    // while sampling and delivering.
    EXPECT_EQ(clock->waitForPause(1), start + Seconds(60));

    // Cancelled in the middle of its 60-second sleep, which ends at once.
    const auto cancelling = Clock::now();
    stream->cancel();
    EXPECT_LT(Clock::now() - cancelling, kPatience);

    // Taken only after cancel() has returned. onFinish needs this mutex too, so holding it while
    // cancelling could leave both threads waiting.
    std::lock_guard lock(received.mutex);
    ASSERT_EQ(received.samples.size(), 1u);
    EXPECT_EQ(received.samples[0].timestamp, stamp);
    EXPECT_EQ(received.finishes, 1);
}

TEST(LiveSystemMonitor, WaitsTheIntervalAfterEachDelivery) {
    constexpr auto interval = 40ms;
    // Longer than the interval on purpose: a pause counted from the start of the sample would
    // already be over on delivery.
    constexpr Pause delivering = 60ms;
    auto log = std::make_shared<ProbeLog>();
    auto clock = std::make_shared<ManualPauseClock>();
    const LiveSystemMonitor monitor = monitorOn(log, interval, clock);
    Received received;
    // Written on the producer's thread and read here without a lock of its own. Waiting for the
    // sample orders the two, and the next write cannot come before the pause is advanced to its
    // end.
    std::vector<PauseClock::TimePoint> delivered;
    // A slow consumer: the pause may only start once it has the sample.
    received.whileDelivering = [&](const SystemMetricSample&) {
        clock->advance(delivering);
        delivered.push_back(clock->now());
    };

    auto stream = monitor.produceSamples(received.onSample(), received.onFinish());
    for (std::size_t i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(received.waitForSamples(i));
        const auto deadline = clock->waitForPause(i);
        ASSERT_TRUE(deadline);
        // In the first round the sample is delivered at 60 ms, so the pause must end at 100 ms and
        // not at 40.
        EXPECT_EQ(*deadline, delivered.back() + interval);
        // A moment short of the interval: still asleep, no sample.
        clock->advance(interval - Pause(1));
        EXPECT_EQ(received.count(), i);
        // The last tick completes the interval and wakes the producer for the next sample.
        clock->advance(Pause(1));
    }
    ASSERT_TRUE(received.waitForSamples(4));
    stream->cancel();
}

// A sample that takes longer than the interval stretches the period; missed
// periods are not made up with samples in quick succession.
TEST(LiveSystemMonitor, DoesNotCatchUpAfterASlowSample) {
    // Starts traced in milliseconds: 0, then 60 + 30 = 90, then 90 + 60 + 300 = 450 after the long
    // delay, then 450 + 60 + 30 = 540. The last pause ends at 540 + 60 + 30 = 630.
    constexpr auto interval = 30ms;
    constexpr Pause sampling = 60ms;
    auto log = std::make_shared<ProbeLog>();
    auto clock = std::make_shared<ManualPauseClock>();
    auto starts = std::make_shared<SampleStarts>();
    log->duringProcessRead = [starts, clock, sampling] {
        {
            std::lock_guard lock(starts->mutex);
            // Noted before the clock is advanced, so the 60 ms count as part of this sample.
            starts->starts.push_back(clock->now());
        }
        clock->advance(sampling);
    };
    const LiveSystemMonitor monitor = monitorOn(log, interval, clock);
    Received received;

    auto stream = monitor.produceSamples(received.onSample(), received.onFinish());
    for (std::size_t i = 1; i <= 3; ++i) {
        // The producer must be asleep before the clock moves; advancing earlier would shift the
        // deadline it computes and spoil the differences below.
        ASSERT_TRUE(clock->waitForPause(i));
        // Ten intervals late: the next sample comes, then a whole interval's pause again.
        clock->advance(Pause(i == 2 ? 10 * interval : interval));
    }
    ASSERT_TRUE(received.waitForSamples(4));
    const auto lastPause = clock->waitForPause(4);
    stream->cancel();

    std::lock_guard lock(starts->mutex);
    // Guards the indexing below and also shows that the ten missed intervals brought no extra
    // samples.
    ASSERT_EQ(starts->starts.size(), 4u);
    EXPECT_EQ(starts->starts[1] - starts->starts[0], sampling + interval);
    EXPECT_EQ(starts->starts[2] - starts->starts[1], sampling + 10 * interval);
    EXPECT_EQ(starts->starts[3] - starts->starts[2], sampling + interval);
    ASSERT_TRUE(lastPause);
    EXPECT_EQ(*lastPause, starts->starts[3] + sampling + interval);
}

TEST(LiveSystemMonitor, DropsTheSampleBeingTakenWhenCancelledMeanwhile) {
    auto log = std::make_shared<ProbeLog>();
    // The producer can reach its hook before produceSamples() has returned, so the hook waits here
    // for the pointer to the stream.
    std::promise<SampleStream*> streamReady;
    // std::function needs a copyable callable, and a plain future can only be moved; hence the
    // shared one.
    auto streamFuture = streamReady.get_future().share();
    // The producer itself cancels in the middle of its first sample.
    log->duringProcessRead = [streamFuture] { streamFuture.get()->cancel(); };
    const LiveSystemMonitor monitor = monitorOn(log, 10ms, std::make_shared<ManualPauseClock>());
    Received received;

    auto stream = monitor.produceSamples(received.onSample(), received.onFinish());
    streamReady.set_value(stream.get());
    // A cancel from the producer's own thread cannot wait for that thread to end, so the test
    // waits for the finish instead.
    ASSERT_TRUE(received.waitForFinish());
    // A second cancel, after the finish, must neither hang nor finish the stream again.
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
    log->duringProcessRead = [&, releaseFuture] {
        // Only the first call blocks. A later sample must not reach set_value(), which throws when
        // the promise is already fulfilled, and would show in the call count instead.
        if (calls.fetch_add(1) == 0) {
            inSample.set_value();
            releaseFuture.wait();
            sampleDone = true;
        }
    };
    auto clock = std::make_shared<ManualPauseClock>();
    const LiveSystemMonitor monitor = monitorOn(log, 1ms, clock);
    Received received;
    auto stream = monitor.produceSamples(received.onSample(), received.onFinish());
    // From here on the producer is certainly in the middle of a sample.
    inSample.get_future().wait();

    std::atomic<bool> cancelReturned{false};
    // These plain variables are written by the canceller and read after join(), which makes the
    // writes visible here.
    std::size_t deliveredAtReturn = 0;
    int finishesAtReturn = 0;
    bool sampleDoneAtReturn = false;
    std::thread canceller([&] {
        stream->cancel();
        sampleDoneAtReturn = sampleDone;
        std::lock_guard lock(received.mutex);
        deliveredAtReturn = received.samples.size();
        finishesAtReturn = received.finishes;
        // Set last, so that true means the values above have been recorded.
        cancelReturned = true;
    });
    // Time for the canceller to block; no clock can stand in for that.
    std::this_thread::sleep_for(20ms);
    // Must be checked before the release: afterwards cancel() is free to return at any time.
    EXPECT_FALSE(cancelReturned);  // still waiting for the sample in progress
    release.set_value();
    canceller.join();

    EXPECT_TRUE(sampleDoneAtReturn);
    EXPECT_EQ(finishesAtReturn, 1);
    clock->advance(1s);  // many intervals: a live producer would deliver more
    std::lock_guard lock(received.mutex);
    EXPECT_EQ(received.samples.size(), deliveredAtReturn);
    // Whether the sample in progress is still delivered is left open; what matters is that nothing
    // arrives after cancel() has returned.
    EXPECT_LE(received.samples.size(), 1u);
    EXPECT_EQ(received.finishes, 1);
    EXPECT_EQ(calls.load(), 1);
}

TEST(LiveSystemMonitor, FinishesOnceWhetherCancelledRepeatedlyFromManyThreadsOrDropped) {
    auto log = std::make_shared<ProbeLog>();
    auto clock = std::make_shared<ManualPauseClock>();
    const LiveSystemMonitor monitor = monitorOn(log, 5ms, clock);
    {
        Received received;
        auto stream = monitor.produceSamples(received.onSample(), received.onFinish());
        // The producer is asleep before the clock advances, so these 5 ms end exactly its first
        // pause and bring the second sample.
        ASSERT_TRUE(clock->waitForPause(1));
        clock->advance(5ms);
        ASSERT_TRUE(received.waitForSamples(2));
        std::vector<std::thread> cancellers;
        // Four cancels race with each other, followed by one more and the destruction of the
        // stream; together they may finish it only once.
        for (int i = 0; i < 4; ++i) cancellers.emplace_back([&] { stream->cancel(); });
        for (auto& thread : cancellers) thread.join();
        stream->cancel();
        stream.reset();
        std::lock_guard lock(received.mutex);
        EXPECT_EQ(received.finishes, 1);
    }
    {
        // A new stream from the same monitor, ended this time without any cancel(): dropping it
        // has to stop the producer and report the finish.
        Received received;
        auto stream = monitor.produceSamples(received.onSample(), received.onFinish());
        ASSERT_TRUE(received.waitForSamples(1));
        stream.reset();
        // Counted after the drop, so a delivery that was still under way is included and cannot
        // look like a late one.
        const std::size_t delivered = received.count();
        clock->advance(1s);  // a producer still running would take more samples
        std::lock_guard lock(received.mutex);
        EXPECT_EQ(received.samples.size(), delivered);
        EXPECT_EQ(received.finishes, 1);
    }
}

// A consumer may end its own stream from inside a callback.
TEST(LiveSystemMonitor, StreamMayBeDroppedFromItsOwnCallback) {
    auto log = std::make_shared<ProbeLog>();
    const LiveSystemMonitor monitor = monitorOn(log, 5ms, std::make_shared<ManualPauseClock>());
    auto received = std::make_shared<Received>();
    // Shared ownership of the pointer lets the callback reach the stream and destroy it from
    // within.
    auto holder = std::make_shared<std::unique_ptr<SampleStream>>();
    std::mutex holderMutex;
    // Held until the stream has been stored. Otherwise the first delivery could reset a still
    // empty holder, and the stream assigned afterwards would live on.
    std::unique_lock holding(holderMutex);
    received->whileDelivering = [&, holder](const SystemMetricSample&) {
        std::lock_guard lock(holderMutex);
        // The stream is destroyed on its own producer's thread, so its destructor must not wait
        // for that thread.
        holder->reset();
    };
    *holder = monitor.produceSamples(received->onSample(), received->onFinish());
    holding.unlock();

    ASSERT_TRUE(received->waitForFinish());
    std::lock_guard lock(received->mutex);
    // The hook drops the stream before the sample is stored, and the callback then carries on and
    // stores it. That makes one sample, and no other follows.
    EXPECT_EQ(received->samples.size(), 1u);
    EXPECT_EQ(received->finishes, 1);
}

}  // namespace
}  // namespace quelvara
