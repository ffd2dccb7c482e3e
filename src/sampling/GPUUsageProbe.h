#pragma once

#include <memory>
#include <vector>

#include "sampling/Probes.h"

namespace quelvara {

// The utilisation percentages of every graphics device that reports one; empty when none does.
class GPUUtilizationReading {
public:
    virtual ~GPUUtilizationReading() = default;
    virtual std::vector<double> readUtilizationPercents() = 0;
};

class GPUUsageProbe final : public GPUUsageProbing {
public:
    static constexpr const char* sourceLabel = "/sys/class/drm gpu_busy_percent";

    explicit GPUUsageProbe(std::shared_ptr<GPUUtilizationReading> reader);

    // Each value limited to 0…100 (NaN skipped); the largest wins.
    SensorReading<double> sampleGPUUsage() override;

private:
    std::shared_ptr<GPUUtilizationReading> reader_;
};

}  // namespace quelvara
