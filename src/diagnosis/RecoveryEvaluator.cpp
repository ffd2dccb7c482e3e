/*
 * Judges whether ending a process helped, by looking for a sufficient drop in CPU use, temperature
 * or fan speed between the baseline sample and a later one. Until the observation window has
 * passed, evaluate answers recovering whatever the readings say; after that, one sufficient drop
 * is enough.
 */
#include "diagnosis/RecoveryEvaluator.h"

#include <algorithm>

namespace quelvara {

DashboardRecoveryMetrics::DashboardRecoveryMetrics(const SystemMetricSample& sample)
    : cpu(sample.cpuUsage.optionalValue()),
      temperature(sample.temperatureCelsius.optionalValue()),
      fanRPM(sample.fanRPM.optionalValue()),
      thermalState(sample.thermalState) {}

namespace {

struct Comparison {
    bool comparable = false;
    bool improved = false;
};

// A pair with a missing reading is neither comparable nor improved, so a sensor that drops out is
// not mistaken for a fall to zero.
template <class Rule>
Comparison compare(const SensorReading<double>& before, const SensorReading<double>& after, Rule improved) {
    if (!before.isAvailable() || !after.isAvailable()) {
        return {};
    }
    return {true, improved(*before.value(), *after.value())};
}

}  // namespace

DashboardRecoveryState RecoveryEvaluator::evaluate(const SystemMetricSample& sample) const {
    const double elapsed = secondsBetween(startedAt, sample.timestamp);
    // A sample exactly at the end of the window is already judged.
    if (observationWindow > elapsed) {
        return DashboardRecoveryState::recovering;
    }
    // CPU must fall by a fifth of the baseline but by at least 10: from 80 that is 16, from 30 it
    // is 10. The fan test needs a positive baseline, because from 0 to 0 the required drop would
    // be 0 and count as met.
    const Comparison checks[] = {
        compare(baseline.cpuUsage, sample.cpuUsage,
                [](double base, double now) { return base - now >= std::max(0.2 * base, 10.0); }),
        compare(baseline.temperatureCelsius, sample.temperatureCelsius,
                [](double base, double now) { return base - now >= 2.0; }),
        compare(baseline.fanRPM, sample.fanRPM,
                [](double base, double now) { return base > 0 && base - now >= 0.1 * base; }),
    };
    if (std::none_of(std::begin(checks), std::end(checks), [](const Comparison& c) { return c.comparable; })) {
        return DashboardRecoveryState::insufficientData;
    }
    const bool anyImproved = std::any_of(std::begin(checks), std::end(checks), [](const Comparison& c) { return c.improved; });
    return anyImproved ? DashboardRecoveryState::recovered : DashboardRecoveryState::noImprovement;
}

}  // namespace quelvara
