#pragma once

#include <filesystem>

#include "sampling/GPUUsageProbe.h"

namespace quelvara {

// <sys>/class/drm/card<N>/device/gpu_busy_percent of every card whose driver provides it
// (amdgpu does; most others do not), in card order.
class DrmGPUBusyReader final : public GPUUtilizationReading {
public:
    explicit DrmGPUBusyReader(std::filesystem::path sysRoot = "/sys");
    std::vector<double> readUtilizationPercents() override;

private:
    std::filesystem::path sysRoot_;
};

}  // namespace quelvara
