#pragma once

#include <optional>
#include <string>
#include <vector>

#include "diagnosis/DashboardTask.h"
#include "sampling/SampleModel.h"
#include "services/Date.h"

namespace quelvara {

enum class MenuBarPresentationState { collecting, observing, normal, highLoad, actionRecommended };

// First match wins: no sample, action recommended, high load (the hot-sample
// rule), unknown thermal state, normal.
MenuBarPresentationState menuBarPresentationState(const SystemMetricSample* sample, std::optional<double> topTaskCPU);
inline bool isActionRecommended(MenuBarPresentationState state) {
    return state == MenuBarPresentationState::actionRecommended;
}
inline bool isHighLoad(MenuBarPresentationState state) { return state == MenuBarPresentationState::highLoad; }
// Either of the two states that the store times and that list attention sources.
inline bool isAbnormal(MenuBarPresentationState state) { return isHighLoad(state) || isActionRecommended(state); }
std::string menuBarHeadline(MenuBarPresentationState state);

struct MenuBarPresentationMetric {
    std::string id;
    std::string title;
    std::string value;
    std::optional<std::string> accessibilityValue;  // the full text when `value` is shortened
    bool operator==(const MenuBarPresentationMetric&) const = default;
};

struct MenuBarPresentationTask {
    std::string application;
    std::string cpuText;
    std::string runningDuration;

    static MenuBarPresentationTask make(const DashboardTask& task);
    bool operator==(const MenuBarPresentationTask&) const = default;
};

struct MenuBarPresentation {
    MenuBarPresentationState state = MenuBarPresentationState::collecting;
    std::string menuTitle;
    std::string headline;
    std::optional<std::string> durationText;
    std::string symbolName;
    MenuBarPresentationMetric cpu;
    MenuBarPresentationMetric temperature;
    MenuBarPresentationMetric fan;
    std::optional<std::string> statusMessage;
    std::optional<MenuBarPresentationTask> primaryTask;
    int remainingAttentionTaskCount = 0;

    bool operator==(const MenuBarPresentation&) const = default;
};

// Builds everything in one step from the latest sample, the ranked tasks and the
// time the abnormal state began.
MenuBarPresentation makeMenuBarPresentation(const SystemMetricSample* sample, const std::vector<DashboardTask>& tasks,
                                            std::optional<Date> abnormalStartedAt);

std::string menuBarTitle(MenuBarPresentationState state, const SystemMetricSample* sample);
// How long high load or action recommended has lasted; nothing in other states.
std::optional<std::string> menuBarDurationText(MenuBarPresentationState state, const SystemMetricSample* sample,
                                               std::optional<Date> abnormalStartedAt);
MenuBarPresentationMetric menuBarTemperatureMetric(const SensorReading<double>& reading);
// Whole degrees, except in the degree just below 75 or 90 °C, which is cut (not
// rounded) to one decimal so that it never reads as the threshold itself.
std::string menuBarTemperatureText(double celsius);

}  // namespace quelvara
