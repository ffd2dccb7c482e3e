#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "sampling/LiveSystemMonitor.h"

namespace quelvara::testing {

// A pause clock that stands still until the test moves it. The producer's sleep ends only when
// the test has moved the clock to its deadline (or the stream is cancelled), so a test sees
// each pause without waiting for it. Moves happen while the stream is alive.
class ManualPauseClock final : public PauseClock {
public:
    using Duration = TimePoint::duration;

    TimePoint now() override {
        std::lock_guard lock(mutex_);
        return now_;
    }

    bool sleepUntil(TimePoint deadline, std::condition_variable& wake, std::unique_lock<std::mutex>& streamLock,
                    const std::function<bool()>& cancelled) override {
        {
            std::lock_guard lock(mutex_);
            sleeper_ = Sleeper{&wake, streamLock.mutex()};
            deadlines_.push_back(deadline);
        }
        changed_.notify_all();
        bool wasCancelled = false;
        for (;;) {
            if (cancelled()) {
                wasCancelled = true;
                break;
            }
            if (now() >= deadline) break;
            {
                std::lock_guard lock(mutex_);
                ++looks_;  // looked at the time and sleeps on
            }
            changed_.notify_all();
            wake.wait(streamLock);
        }
        {
            std::lock_guard lock(mutex_);
            sleeper_.reset();
            ++woken_;
        }
        changed_.notify_all();
        return wasCancelled;
    }

    // Moves the clock on; returns once a sleeping producer has looked at the new time (it then
    // either sleeps on or has left its sleep).
    void advance(Duration by) {
        std::optional<Sleeper> sleeper;
        {
            std::lock_guard lock(mutex_);
            now_ += by;
            sleeper = sleeper_;
        }
        if (!sleeper) return;
        std::size_t looks = 0;
        std::size_t woken = 0;
        {
            // Under the stream's mutex the producer is asleep, so what it counts from here on
            // it counted after reading the new time.
            std::lock_guard streamLock(*sleeper->mutex);
            std::lock_guard lock(mutex_);
            looks = looks_;
            woken = woken_;
        }
        sleeper->wake->notify_all();
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return looks_ > looks || woken_ > woken; });
    }

    // The deadline of the producer's `count`-th pause, once it has begun (nullopt after `patience`).
    std::optional<TimePoint> waitForPause(std::size_t count, std::chrono::milliseconds patience = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, patience, [&] { return deadlines_.size() >= count; })) return std::nullopt;
        return deadlines_[count - 1];
    }

    std::size_t pauses() {
        std::lock_guard lock(mutex_);
        return deadlines_.size();
    }

private:
    struct Sleeper {
        std::condition_variable* wake;
        std::mutex* mutex;
    };

    std::mutex mutex_;
    std::condition_variable changed_;
    TimePoint now_{};
    std::optional<Sleeper> sleeper_;
    std::vector<TimePoint> deadlines_;
    std::size_t looks_ = 0;
    std::size_t woken_ = 0;
};

}  // namespace quelvara::testing
