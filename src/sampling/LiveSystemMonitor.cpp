#include "sampling/LiveSystemMonitor.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

namespace quelvara {

struct SampleStream::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> cancelled{false};
    std::thread producer;
    std::once_flag released;  // the thread is joined or detached exactly once
};

namespace {

// The stream whose producer runs on this thread, so a callback that cancels or drops
// its own stream never waits for itself.
thread_local const SampleStream::State* producerOfThisThread = nullptr;

class SteadyPauseClock final : public PauseClock {
public:
    TimePoint now() override { return std::chrono::steady_clock::now(); }
    bool sleepUntil(TimePoint deadline, std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
                    const std::function<bool()>& cancelled) override {
        return wake.wait_until(lock, deadline, cancelled);
    }
};

void runProducer(SampleStream::State& state, SystemMetricSampler& sampler, Seconds interval,
                 const LiveSystemMonitor::DateSource& now, PauseClock& clock,
                 const std::function<void(SystemMetricSample)>& onSample) {
    const auto pause = std::chrono::duration_cast<PauseClock::TimePoint::duration>(interval);
    const std::function<bool()> cancelled = [&state] { return state.cancelled.load(); };
    while (!state.cancelled.load()) {
        SystemMetricSample sample = sampler.sample(now());
        // Cancelled while sampling: the stream has ended, the sample is dropped.
        if (state.cancelled.load()) return;
        if (onSample) onSample(std::move(sample));
        // The pause starts after the delivery, so a slow sample delays the next one.
        const auto deadline = clock.now() + pause;
        std::unique_lock lock(state.mutex);
        if (clock.sleepUntil(deadline, state.wake, lock, cancelled)) return;
    }
}

}  // namespace

std::shared_ptr<PauseClock> steadyPauseClock() { return std::make_shared<SteadyPauseClock>(); }

SampleStream::SampleStream(std::shared_ptr<State> state) : state_(std::move(state)) {}

SampleStream::~SampleStream() {
    cancel();
    if (producerOfThisThread == state_.get()) {
        // Dropped from one of its own callbacks: the producer ends by itself.
        std::call_once(state_->released, [this] { state_->producer.detach(); });
    }
}

void SampleStream::requestCancel() {
    {
        std::lock_guard lock(state_->mutex);
        state_->cancelled.store(true);
    }
    state_->wake.notify_all();
}

void SampleStream::cancel() {
    requestCancel();
    if (producerOfThisThread == state_.get()) return;
    // Concurrent callers all wait here until the producer has finished.
    std::call_once(state_->released, [this] { state_->producer.join(); });
}

LiveSystemMonitor::LiveSystemMonitor(std::shared_ptr<SystemMetricSampler> sampler, Seconds interval, DateSource now,
                                     std::shared_ptr<PauseClock> pauseClock)
    : sampler_(std::move(sampler)), interval_(interval), now_(std::move(now)), pauseClock_(std::move(pauseClock)) {
    if (!sampler_) throw std::invalid_argument("LiveSystemMonitor needs a sampler");
    if (!now_) now_ = currentDate;
    if (!pauseClock_) pauseClock_ = steadyPauseClock();
}

std::unique_ptr<SampleStream> LiveSystemMonitor::produceSamples(std::function<void(SystemMetricSample)> onSample,
                                                                std::function<void()> onFinish) const {
    auto state = std::make_shared<SampleStream::State>();
    // The producer waits for this lock, so it never sees the thread handle half assigned.
    std::unique_lock starting(state->mutex);
    state->producer = std::thread([state, sampler = sampler_, interval = interval_, now = now_, clock = pauseClock_,
                                   onSample = std::move(onSample), onFinish = std::move(onFinish)] {
        { std::lock_guard started(state->mutex); }
        producerOfThisThread = state.get();
        runProducer(*state, *sampler, interval, now, *clock, onSample);
        if (onFinish) onFinish();
        producerOfThisThread = nullptr;
    });
    starting.unlock();
    return std::make_unique<SampleStream>(std::move(state));
}

}  // namespace quelvara
