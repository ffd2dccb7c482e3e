#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "diagnosis/DashboardTimeRange.h"
#include "sampling/SampleModel.h"
#include "services/Date.h"

namespace quelvara {

enum class DataSourceStatus { available, warmingUp, notPresent, unsupported, permissionDenied, temporarilyUnavailable };

// One row per kind of reading: where it comes from, how often it is refreshed,
// whether it works now and when it last did.
struct DataSourceDescriptor {
    DataSourceMetricID metricID = DataSourceMetricID::battery;
    std::string displayName;
    std::string friendlySourceName;
    std::string technicalSourceName;
    std::string updateCadence;
    DataSourceStatus status = DataSourceStatus::warmingUp;
    std::optional<std::string> reason;
    std::optional<Date> lastUpdatedAt;
    bool operator==(const DataSourceDescriptor&) const = default;
};

// Time of the last available reading per source.
using DataSourceUpdateTimes = std::map<DataSourceMetricID, Date>;

// Seven rows in the order battery, temperature, fan, cpu, gpu, memory, disk.
std::vector<DataSourceDescriptor> dataSourceDescriptors(const SystemMetricSample* latest, MonitoringInterval interval,
                                                        const DataSourceUpdateTimes& lastSuccessfulSourceUpdates);

// The latest sample's time for the page header, or "等待首次采样".
std::string latestSampleText(const SystemMetricSample* latest);
// Whole percent in the system locale, or a word for a reading that has no value.
std::string percentText(const SensorReading<double>& reading);
// What the battery is doing, for the overview's battery card.
std::string batteryStatusLine(const BatteryPowerReadings& battery);

// The source label of an available reading, else a word for its state.
template <class Value>
std::string sourceText(const SensorReading<Value>& reading);
// A word for the state of a reading; a missing one (no sample yet) is warming up.
template <class Value>
std::string stateText(const SensorReading<Value>* reading);

std::string readingSourceText(SensorReadingState state, const std::string* source);
std::string readingStateText(std::optional<SensorReadingState> state);

template <class Value>
std::string sourceText(const SensorReading<Value>& reading) {
    return readingSourceText(reading.state(), reading.source());
}

template <class Value>
std::string stateText(const SensorReading<Value>* reading) {
    return readingStateText(reading ? std::optional<SensorReadingState>(reading->state()) : std::nullopt);
}

}  // namespace quelvara
