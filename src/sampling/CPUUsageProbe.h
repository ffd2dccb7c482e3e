#pragma once

#include <memory>
#include <optional>

#include "sampling/Probes.h"

namespace quelvara {

// Processor ticks summed over all processors.
struct CPUTickSnapshot {
    double user = 0;
    double system = 0;
    double idle = 0;
    double nice = 0;
    bool operator==(const CPUTickSnapshot&) const = default;
};

// One read of the system's tick counters; nothing when they cannot be read.
class CPUTickReading {
public:
    virtual ~CPUTickReading() = default;
    virtual std::optional<CPUTickSnapshot> readTicks() = 0;
};

class ProcStatCPUUsageProbe final : public CPUUsageProbing {
public:
    static constexpr const char* sourceLabel = "/proc/stat CPU ticks";

    explicit ProcStatCPUUsageProbe(std::shared_ptr<CPUTickReading> reader);

    SensorReading<double> sampleCPUUsage() override;

    std::optional<CPUTickSnapshot> readTicks();
    // Busy share of the ticks between two snapshots, 0…100; nothing when the difference is unusable.
    static std::optional<double> busyPercent(const CPUTickSnapshot& from, const CPUTickSnapshot& to);

    const std::optional<CPUTickSnapshot>& previous() const { return previous_; }

private:
    std::shared_ptr<CPUTickReading> reader_;
    std::optional<CPUTickSnapshot> previous_;
};

}  // namespace quelvara
