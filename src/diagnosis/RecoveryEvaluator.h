#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sampling/SampleModel.h"
#include "services/Date.h"

namespace quelvara {

enum class DashboardRecoveryState { idle, recovering, recovered, noImprovement, insufficientData, terminationFailed };

// The readings compared before and after ending a process; a reading that is not
// available is absent, never zero.
struct DashboardRecoveryMetrics {
    std::optional<double> cpu;
    std::optional<double> temperature;
    std::optional<double> fanRPM;
    SystemThermalState thermalState = SystemThermalState::unknown;

    DashboardRecoveryMetrics() = default;
    explicit DashboardRecoveryMetrics(const SystemMetricSample& sample);
    bool operator==(const DashboardRecoveryMetrics&) const = default;
};

// The recovery check that follows a confirmed exit.
struct DashboardRecoveryContext {
    std::string taskID;
    std::string sourceName;
    std::string processNodeID;
    std::string processName;
    std::int32_t pid = 0;
    Date startedAt{};
    double observationWindow = 120.0;
    DashboardRecoveryMetrics baseline;
    bool operator==(const DashboardRecoveryContext&) const = default;
};

// Compares each new sample with the one taken just before the signal and decides,
// once the window has passed, whether the machine got measurably better.
struct RecoveryEvaluator {
    static constexpr double defaultObservationWindow = 120.0;

    SystemMetricSample baseline;
    Date startedAt{};
    double observationWindow = defaultObservationWindow;

    // recovering, recovered, noImprovement or insufficientData.
    DashboardRecoveryState evaluate(const SystemMetricSample& sample) const;
};

}  // namespace quelvara
