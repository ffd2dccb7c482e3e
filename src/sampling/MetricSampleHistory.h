#pragma once

#include <cstdint>
#include <deque>

#include "sampling/SampleModel.h"

namespace quelvara {

// The samples of the last `duration` seconds, in arrival order. A plain value.
class MetricSampleHistory {
public:
    explicit MetricSampleHistory(Seconds duration = Seconds(3600)) : duration_(duration) {}

    const std::deque<SystemMetricSample>& samples() const { return samples_; }
    // The running number of samples().front() among all samples ever appended:
    // each sample keeps its number while it is held (as long as the timestamps
    // arrive in order), so thinning on it keeps the same samples from one append to the next.
    std::uint64_t firstSequence() const { return appended_ - samples_.size(); }
    Seconds duration() const { return duration_; }

    // Appends the sample, then drops every sample strictly earlier than its timestamp
    // minus the duration. The cutoff comes from this sample, not the latest one held.
    void append(SystemMetricSample sample);

    bool operator==(const MetricSampleHistory&) const = default;

private:
    std::deque<SystemMetricSample> samples_;
    Seconds duration_;
    std::uint64_t appended_ = 0;
    // Whether the timestamps never go down; then the dropped samples are a prefix.
    bool inTimeOrder_ = true;
};

}  // namespace quelvara
