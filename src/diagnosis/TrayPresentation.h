#pragma once

#include <optional>
#include <string>
#include <vector>

#include "diagnosis/DashboardTask.h"
#include "sampling/SampleModel.h"
#include "services/Date.h"

namespace quelvara {

enum class TrayPresentationState { collecting, observing, normal, highLoad, actionRecommended };

// First match wins: no sample, action recommended, high load (the hot-sample
// rule), unknown thermal state, normal.
TrayPresentationState trayPresentationState(const SystemMetricSample* sample, std::optional<double> topTaskCPU);
inline bool isActionRecommended(TrayPresentationState state) {
    return state == TrayPresentationState::actionRecommended;
}
inline bool isHighLoad(TrayPresentationState state) { return state == TrayPresentationState::highLoad; }
// Either of the two states that the store times and that list attention sources.
inline bool isAbnormal(TrayPresentationState state) { return isHighLoad(state) || isActionRecommended(state); }
std::string trayHeadline(TrayPresentationState state);

struct TrayPresentationMetric {
    std::string id;
    std::string title;
    std::string value;
    std::optional<std::string> accessibilityValue;  // the full text when `value` is shortened
    bool operator==(const TrayPresentationMetric&) const = default;
};

struct TrayPresentationTask {
    std::string application;
    std::string cpuText;
    std::string runningDuration;

    static TrayPresentationTask make(const DashboardTask& task);
    bool operator==(const TrayPresentationTask&) const = default;
};

struct TrayPresentation {
    TrayPresentationState state = TrayPresentationState::collecting;
    std::string menuTitle;
    std::string headline;
    std::optional<std::string> durationText;
    std::string symbolName;
    TrayPresentationMetric cpu;
    TrayPresentationMetric temperature;
    TrayPresentationMetric fan;
    std::optional<std::string> statusMessage;
    std::optional<TrayPresentationTask> primaryTask;
    int remainingAttentionTaskCount = 0;

    bool operator==(const TrayPresentation&) const = default;
};

// Builds everything in one step from the latest sample, the ranked tasks and the
// time the abnormal state began.
TrayPresentation makeTrayPresentation(const SystemMetricSample* sample, const std::vector<DashboardTask>& tasks,
                                            std::optional<Date> abnormalStartedAt);

std::string trayTitle(TrayPresentationState state, const SystemMetricSample* sample);
// How long high load or action recommended has lasted; nothing in other states.
std::optional<std::string> trayDurationText(TrayPresentationState state, const SystemMetricSample* sample,
                                               std::optional<Date> abnormalStartedAt);
TrayPresentationMetric trayTemperatureMetric(const SensorReading<double>& reading);
// Whole degrees, except in the degree just below 75 or 90 °C, which is cut (not
// rounded) to one decimal so that it never reads as the threshold itself.
std::string trayTemperatureText(double celsius);

}  // namespace quelvara
