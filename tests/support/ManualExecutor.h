#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "services/MainExecutor.h"

namespace quelvara {

// Virtual-time executor for tests: nothing runs until the test drains it.
class ManualExecutor final : public MainExecutor {
public:
    void post(Job job) override {
        std::lock_guard lock(mutex_);
        ready_.push_back(std::move(job));
        cv_.notify_all();
    }

    void postAfter(Seconds delay, Job job) override {
        std::lock_guard lock(mutex_);
        const double due = now_ + std::max(0.0, delay.count());
        delayed_.emplace(std::make_pair(due, ++sequence_), std::move(job));
    }

    // Runs every ready job, including jobs they post, and returns how many ran.
    std::size_t runPending() {
        std::size_t count = 0;
        for (;;) {
            Job job;
            {
                std::lock_guard lock(mutex_);
                if (ready_.empty()) {
                    return count;
                }
                job = std::move(ready_.front());
                ready_.erase(ready_.begin());
            }
            job();
            ++count;
        }
    }

    // Moves virtual time forward, running due delayed jobs in deadline order.
    void advance(Seconds by) {
        double target;
        {
            std::lock_guard lock(mutex_);
            target = now_ + by.count();
        }
        runPending();
        for (;;) {
            Job job;
            {
                std::lock_guard lock(mutex_);
                if (delayed_.empty() || delayed_.begin()->first.first > target) {
                    now_ = target;
                    break;
                }
                auto first = delayed_.begin();
                now_ = first->first.first;
                job = std::move(first->second);
                delayed_.erase(first);
            }
            job();
            runPending();
        }
        runPending();
    }

    // Waits (real time) until a job has been posted from another thread.
    bool waitForPost(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, timeout, [this] { return !ready_.empty(); });
    }

    double now() const {
        std::lock_guard lock(mutex_);
        return now_;
    }

    std::size_t delayedCount() const {
        std::lock_guard lock(mutex_);
        return delayed_.size();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Job> ready_;
    std::map<std::pair<double, std::uint64_t>, Job> delayed_;
    std::uint64_t sequence_ = 0;
    double now_ = 0;
};

}  // namespace quelvara
