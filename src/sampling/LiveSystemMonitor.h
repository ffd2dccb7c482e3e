#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "sampling/SampleModel.h"
#include "sampling/SystemMetricSampler.h"

namespace quelvara {

// The running producer of one monitor. Destroying it cancels it.
class SampleStream {
public:
    struct State;

    explicit SampleStream(std::shared_ptr<State> state);
    ~SampleStream();
    SampleStream(const SampleStream&) = delete;
    SampleStream& operator=(const SampleStream&) = delete;

    // Wakes the producer's sleep at once and waits until it has finished the stream.
    // A sample still being taken is dropped. Idempotent. Called from the producer
    // itself (inside a callback), it only marks the stream cancelled.
    void cancel();
    // Marks the stream cancelled and wakes the producer's sleep, without waiting for it.
    void requestCancel();

private:
    std::shared_ptr<State> state_;
};

// The monotonic clock the producer measures its pause on, and its sleep on that clock; a seam
// so that tests drive the pause without waiting for it.
class PauseClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~PauseClock() = default;
    virtual TimePoint now() = 0;
    // Sleeps until `deadline`, or until `wake` is notified and `cancelled()` holds; true when
    // cancelled. `lock` holds the mutex guarding the cancellation (as for wait_until).
    virtual bool sleepUntil(TimePoint deadline, std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
                            const std::function<bool()>& cancelled) = 0;
};

// std::chrono::steady_clock and a condition-variable wait on it.
std::shared_ptr<PauseClock> steadyPauseClock();

// Drives one sampler at a fixed pause between samples. A plain value: copies share the sampler.
class LiveSystemMonitor {
public:
    using DateSource = std::function<Date()>;

    LiveSystemMonitor(std::shared_ptr<SystemMetricSampler> sampler, Seconds interval,
                      DateSource now = currentDate, std::shared_ptr<PauseClock> pauseClock = steadyPauseClock());

    const std::shared_ptr<SystemMetricSampler>& sampler() const { return sampler_; }
    Seconds interval() const { return interval_; }

    // Starts the producer thread: the first sample at once, then each next one an
    // interval after the previous one was delivered (no catching up). onSample runs on
    // the producer thread for each sample; onFinish runs there once when the stream ends.
    // No sample is delivered after cancel() returned.
    std::unique_ptr<SampleStream> produceSamples(std::function<void(SystemMetricSample)> onSample,
                                                std::function<void()> onFinish = {}) const;

private:
    std::shared_ptr<SystemMetricSampler> sampler_;
    Seconds interval_;
    DateSource now_;
    std::shared_ptr<PauseClock> pauseClock_;
};

}  // namespace quelvara
