/*
 * Judges one sample on its own, with no memory of earlier ones, by thermal state first and
 * readings second.
 */
#include "diagnosis/HeatRule.h"

#include <algorithm>

namespace quelvara {

bool isHotSample(const SystemMetricSample& sample, std::optional<double> topTaskCPU) {
    switch (sample.thermalState) {
        case SystemThermalState::fair:
        case SystemThermalState::serious:
        case SystemThermalState::critical:
            return true;
        case SystemThermalState::nominal:
        case SystemThermalState::unknown:
            break;
    }
    const double* temperature = sample.temperatureCelsius.value();
    // The negated comparison also rejects a NaN temperature, which a plain "less than" test would
    // let through.
    if (temperature == nullptr || !(*temperature >= kHotTemperatureCelsius)) return false;
    const double* machineCPU = sample.cpuUsage.value();
    // A missing figure counts as 0. At 80 °C with machine CPU 12 and top task 45 the busiest is
    // 45, so the sample is hot.
    const double busiest = std::max(machineCPU ? *machineCPU : 0.0, topTaskCPU.value_or(0.0));
    return busiest >= kHotCPUPercent;
}

bool isActionRecommendedSample(const SystemMetricSample& sample) {
    if (sample.thermalState == SystemThermalState::serious || sample.thermalState == SystemThermalState::critical) {
        return true;
    }
    const double* temperature = sample.temperatureCelsius.value();
    return temperature != nullptr && *temperature >= kActionTemperatureCelsius;
}

}  // namespace quelvara
