/*
 * Turns lifetime CPU and disk counters of processes into rates by comparing each call with the one
 * before. sampleProcesses reads the raw records, looks each up by pid in the remembered counters,
 * and then replaces those counters and the sample time. The first call therefore reports zero
 * rates.
 */
#include "sampling/ProcessMetricsProbe.h"

#include <cmath>
#include <utility>

namespace quelvara {

namespace {

// Nanoseconds from `from` to `to`; a negative, not-a-number or too large span counts as 0.
std::uint64_t elapsedNanoseconds(Date from, Date to) {
    const double seconds = secondsBetween(from, to);
    // Written as a negation so that NaN is caught too. The caller takes 0 to mean that no rate can
    // be computed.
    if (!(seconds > 0)) return 0;
    const double nanoseconds = seconds * 1e9;
    // 2^64 is exactly representable; anything at or above it does not fit.
    if (!(nanoseconds < 18446744073709551616.0)) return 0;
    return static_cast<std::uint64_t>(nanoseconds);
}

}  // namespace

ProcessMetricsProbe::ProcessMetricsProbe(std::shared_ptr<RawProcessMetricReading> reader)
    : reader_(std::move(reader)) {}

std::vector<ProcessMetric> ProcessMetricsProbe::sampleProcesses(Date at) {
    std::vector<RawProcessMetric> raw = reader_->readProcesses(at);
    const std::uint64_t elapsed = previousSampleTime_ ? elapsedNanoseconds(*previousSampleTime_, at) : 0;

    std::vector<ProcessMetric> metrics;
    metrics.reserve(raw.size());
    std::unordered_map<std::int32_t, ProcessCounterSnapshot> counters;
    counters.reserve(raw.size());

    for (RawProcessMetric& record : raw) {
        double cpuPercent = 0;
        double diskBytesPerSecond = 0;
        const auto previous = previousCounters_.find(record.identity.pid);
        // Comparing the whole identity keeps a reused pid from inheriting another process's
        // counters. The >= tests prevent unsigned wraparound; if either counter fell, both rates
        // stay 0.
        if (previous != previousCounters_.end() && previous->second.identity == record.identity && elapsed != 0 &&
            record.totalCPUNanoseconds >= previous->second.totalCPUNanoseconds &&
            record.diskBytes >= previous->second.diskBytes) {
            const double span = static_cast<double>(elapsed);
            // 500 ms of CPU time over 2 s gives 25 percent; 3 s over 2 s, possible with several
            // threads, gives 150.
            cpuPercent =
                static_cast<double>(record.totalCPUNanoseconds - previous->second.totalCPUNanoseconds) / span * 100.0;
            diskBytesPerSecond = static_cast<double>(record.diskBytes - previous->second.diskBytes) / span * 1e9;
        }

        double duration = secondsBetween(record.identity.startTime, at);
        if (!(duration >= 0)) duration = 0;

        // The first record of a pid that occurs twice is the one remembered.
        counters.try_emplace(record.identity.pid,
                             ProcessCounterSnapshot{record.identity, record.totalCPUNanoseconds, record.diskBytes});

        // The moves below empty the record, so its identity had to be copied into the counters
        // first.
        ProcessMetric metric;
        metric.identity = std::move(record.identity);
        metric.parentPID = record.parentPID;
        metric.processGroupID = record.processGroupID;
        metric.userID = record.userID;
        metric.name = std::move(record.name);
        metric.unit = std::move(record.unit);
        metric.application = std::move(record.application);
        metric.sessionID = record.sessionID;
        metric.hasControllingTerminal = record.hasControllingTerminal;
        metric.command = std::move(record.command);
        metric.cpuPercent = cpuPercent;
        metric.residentBytes = record.residentBytes;
        metric.diskBytesPerSecond = diskBytesPerSecond;
        metric.duration = duration;
        metric.loginSession = record.loginSession;
        metrics.push_back(std::move(metric));
    }

    // Replacing the whole map forgets processes that are no longer listed.
    previousCounters_ = std::move(counters);
    previousSampleTime_ = at;
    return metrics;
}

}  // namespace quelvara
