#pragma once

#include <optional>
#include <string>
#include <vector>

#include "diagnosis/DataSourceDescriptor.h"
#include "sampling/SampleModel.h"
#include "services/Date.h"

namespace quelvara {

// One card of the battery workspace; texts final and localised.
struct BatteryFieldPresentation {
    std::string id;  // "charge", "state", "source", "time", "updated"
    std::string title;
    std::string value;
    std::optional<std::string> reason;  // the failure message, under the value
    bool operator==(const BatteryFieldPresentation&) const = default;
};

// The readings the workspace shows: the latest sample's, else the waiting ones.
BatteryPowerReadings batteryWorkspaceReadings(const SystemMetricSample* latest);
// The last battery update the store recorded (the battery data-source row's time).
std::optional<Date> lastBatteryUpdate(const std::vector<DataSourceDescriptor>& dataSources);

// The five cards in the order charge, state, source, time, updated. `timeOfDay`
// writes the updated card's time in the system locale's standard time style.
std::vector<BatteryFieldPresentation> batteryFields(const BatteryPowerReadings& readings,
                                                    const std::optional<Date>& lastUpdate,
                                                    std::string (*timeOfDay)(Date));
// The card's spoken label: title, value and reason joined by "，".
std::string batteryFieldAccessibleLabel(const BatteryFieldPresentation& field);

}  // namespace quelvara
