#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "sampling/Probes.h"

namespace quelvara {

// One process as read, counters still cumulative.
struct RawProcessMetric {
    ProcessIdentity identity;
    std::int32_t parentPID = 0;
    std::int32_t processGroupID = 0;
    std::uint32_t userID = 0;
    std::string name;
    std::string unit;  // see ProcessMetric
    std::optional<ProcessApplication> application;
    std::int32_t sessionID = 0;
    bool hasControllingTerminal = false;
    RedactedCommandSummary command;
    std::uint64_t residentBytes = 0;
    std::uint64_t totalCPUNanoseconds = 0;
    std::uint64_t diskBytes = 0;
    Date sampledAt{};
    std::optional<LoginSession> loginSession = std::nullopt;  // processes of root only
    bool operator==(const RawProcessMetric&) const = default;
};

class RawProcessMetricReading {
public:
    virtual ~RawProcessMetricReading() = default;
    // Every process of the current user, in the reader's order.
    virtual std::vector<RawProcessMetric> readProcesses(Date at) = 0;
};

// The counters of one process kept from one sample to the next.
struct ProcessCounterSnapshot {
    ProcessIdentity identity;
    std::uint64_t totalCPUNanoseconds = 0;
    std::uint64_t diskBytes = 0;
    bool operator==(const ProcessCounterSnapshot&) const = default;
};

// Turns the reader's cumulative counters into rates against the previous read.
class ProcessMetricsProbe final : public ProcessMetricsProbing {
public:
    explicit ProcessMetricsProbe(std::shared_ptr<RawProcessMetricReading> reader);

    std::vector<ProcessMetric> sampleProcesses(Date at) override;

    const std::unordered_map<std::int32_t, ProcessCounterSnapshot>& previousCounters() const {
        return previousCounters_;
    }
    std::optional<Date> previousSampleTime() const { return previousSampleTime_; }

private:
    std::shared_ptr<RawProcessMetricReading> reader_;
    std::unordered_map<std::int32_t, ProcessCounterSnapshot> previousCounters_;
    std::optional<Date> previousSampleTime_;
};

}  // namespace quelvara
