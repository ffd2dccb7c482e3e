/*
 * Reports the highest utilisation among the graphics devices, with no state kept between calls.
 */
#include "sampling/GPUUsageProbe.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "services/Localization.h"

namespace quelvara {

GPUUsageProbe::GPUUsageProbe(std::shared_ptr<GPUUtilizationReading> reader) : reader_(std::move(reader)) {}

SensorReading<double> GPUUsageProbe::sampleGPUUsage() {
    std::optional<double> largest;
    if (reader_) {
        for (double value : reader_->readUtilizationPercents()) {
            // std::clamp lets NaN through, and a NaN held as largest would stay, since comparisons
            // with it are false.
            if (std::isnan(value)) continue;
            const double limited = std::clamp(value, 0.0, 100.0);
            if (!largest || limited > *largest) largest = limited;
        }
    }
    // An idle device reporting 0 still counts as available.
    if (!largest) return SensorReading<double>::unsupported(localized("未发现 GPU 利用率通道"));
    return SensorReading<double>::available(*largest, sourceLabel);
}

}  // namespace quelvara
