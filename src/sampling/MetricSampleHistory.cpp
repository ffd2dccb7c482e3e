/*
 * Adds samples to a time-limited history, dropping expired ones from the front while timestamps
 * are in order and searching the whole deque otherwise.
 */
#include "sampling/MetricSampleHistory.h"

#include <algorithm>
#include <utility>

namespace quelvara {

void MetricSampleHistory::append(SystemMetricSample sample) {
    if (!samples_.empty() && sample.timestamp < samples_.back().timestamp) inTimeOrder_ = false;
    // Must be computed before the sample is moved from.
    const Date cutoff = sample.timestamp - duration_;
    samples_.push_back(std::move(sample));
    ++appended_;
    auto tooOld = [cutoff](const SystemMetricSample& held) { return held.timestamp < cutoff; };
    if (inTimeOrder_) {
        while (!samples_.empty() && tooOld(samples_.front())) samples_.pop_front();
        return;
    }
    // The clock went back at some point: old samples may sit anywhere.
    samples_.erase(std::remove_if(samples_.begin(), samples_.end(), tooOld), samples_.end());
    // Once the misplaced samples have expired, later appends can use the quick path again.
    inTimeOrder_ = std::is_sorted(samples_.begin(), samples_.end(),
                                  [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
}

}  // namespace quelvara
