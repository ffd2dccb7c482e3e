#pragma once

#include <optional>

#include "sampling/SampleModel.h"

namespace quelvara {

// Thresholds shared by the hot-sample test, the tray states and the tray
// temperature text, so that a shown temperature never crosses a threshold the
// state did not.
inline constexpr double kHotTemperatureCelsius = 75.0;
inline constexpr double kActionTemperatureCelsius = 90.0;
inline constexpr double kHotCPUPercent = 30.0;

// The one rule for "the machine is hot": the incident tracker opens and keeps
// incidents by it and the tray shows high load by it. A raised thermal state
// is enough; otherwise the temperature must be high while the machine or the top
// task is busy. The machine figure is a share of the whole machine, the task
// figure a sum of per-core percentages; the larger one counts.
bool isHotSample(const SystemMetricSample& sample, std::optional<double> topTaskCPU);

// Serious or critical thermal state, or an available temperature at 90 °C or above.
bool isActionRecommendedSample(const SystemMetricSample& sample);

}  // namespace quelvara
