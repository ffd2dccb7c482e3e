/*
 * Turns the latest sample into the rows of the sensor table and decides whether the fourth
 * overview card shows the battery or disk throughput. The value text, source text and availability
 * of a sensor row come from the same reading. Memory, disk and network format their values
 * themselves, since they need byte units or combine two numbers. Nothing is stored here: the
 * battery decision takes the last confirmed presence from the caller.
 */
#include "diagnosis/DashboardSensorStatus.h"

#include "diagnosis/DataSourceDescriptor.h"
#include "services/Localization.h"
#include "services/UnitFormatters.h"

namespace quelvara {
namespace {

// Lists the states without a default, so that a compiler with switch warnings on can point out a
// state added later. The three failing states share one availability; rowSource() is where the
// message of a failure reaches the row.
SensorAvailability availabilityOf(SensorReadingState state) {
    switch (state) {
        case SensorReadingState::available:
            return SensorAvailability::available;
        case SensorReadingState::warmingUp:
            return SensorAvailability::warmingUp;
        case SensorReadingState::unsupported:
        case SensorReadingState::permissionDenied:
        case SensorReadingState::temporarilyUnavailable:
            break;
    }
    return SensorAvailability::unavailable;
}

// The label of an available reading, the message of a failed one, the
// warming-up word otherwise.
template <class Value>
std::string rowSource(const SensorReading<Value>& reading) {
    if (auto message = reading.failureMessage()) return *message;
    return sourceText(reading);
}

template <class Value>
DashboardSensorStatus row(std::string id, std::string title, std::string symbolName, const SensorReading<Value>& reading,
                          std::string currentValue) {
    return DashboardSensorStatus{std::move(id),          std::move(title),           std::move(symbolName),
                                 rowSource(reading),     std::move(currentValue),    availabilityOf(reading.state())};
}

// Only a real value goes through the byte-rate formatter; a reading without one shows the text
// displayText() gives for it.
std::string diskText(const SensorReading<double>& disk) {
    if (const double* rate = disk.value()) return formatByteRate(*rate);
    return displayText(disk, 0, "");
}

}  // namespace

std::vector<DashboardSensorStatus> dashboardSensorStatuses(const SystemMetricSample* latest) {
    if (latest == nullptr) {
        return {DashboardSensorStatus{"sampling", localized("本机传感器"), "waveform.path.ecg",
                                      localized("正在建立数据源连接"), localized("采集中"),
                                      SensorAvailability::warmingUp}};
    }
    const SystemMetricSample& s = *latest;
    // Starts from the text for the reading's state and is replaced only when there is a value, so
    // the row has a text in both cases.
    std::string memory = stateText(&s.memoryUsage);
    if (const SystemMemoryUsage* usage = s.memoryUsage.value()) {
        memory = formatByteCount(usage->usedBytes) + " / " + formatByteCount(usage->totalBytes);
    }
    std::string network = stateText(&s.networkThroughput);
    if (const NetworkThroughput* throughput = s.networkThroughput.value()) {
        // Both directions are added: 300,000 bytes per second received and 200,000 sent are shown
        // as a rate of 500,000.
        network = formatByteRate(throughput->receivedBytesPerSecond + throughput->sentBytesPerSecond);
    }
    return {
        row("temperature", localized("温度"), "thermometer.medium", s.temperatureCelsius,
            displayText(s.temperatureCelsius, 1, "°C")),
        row("fan", localized("风扇"), "fan", s.fanRPM, displayText(s.fanRPM, 0, " RPM")),
        row("gpu", "GPU", "cpu", s.gpuUsage, displayText(s.gpuUsage, 0, "%")),
        row("memory", localized("内存"), "memorychip", s.memoryUsage, std::move(memory)),
        row("disk", localized("磁盘"), "externaldrive", s.diskBytesPerSecond, diskText(s.diskBytesPerSecond)),
        row("network", localized("网络"), "network", s.networkThroughput, std::move(network)),
        // The process list is read from /proc on every sample.
        DashboardSensorStatus{"processes", localized("进程采样"), "waveform.path.ecg", "/proc", localized("正常"),
                              SensorAvailability::available},
    };
}

bool showsBattery(const SystemMetricSample* latest, const std::optional<BatteryPresence>& confirmedBatteryPresence) {
    // Before the first sample the answer is no, whatever presence was confirmed, so the card
    // begins with disk throughput.
    if (latest == nullptr) return false;
    switch (latest->batteryPower.presence.kind) {
        case BatteryPresence::Kind::present:
            return true;
        case BatteryPresence::Kind::notPresent:
            return false;
        case BatteryPresence::Kind::unknown:
            break;
    }
    // Reached only when this sample cannot tell. A confirmed absence hides the battery; a
    // confirmed presence, or no confirmation yet, shows it. One failed battery reading therefore
    // does not make the card switch.
    return !(confirmedBatteryPresence && confirmedBatteryPresence->kind == BatteryPresence::Kind::notPresent);
}

OverviewFourthMetricPresentation batteryOrDiskMetric(const SystemMetricSample* latest,
                                                     const std::optional<BatteryPresence>& confirmedBatteryPresence) {
    if (showsBattery(latest, confirmedBatteryPresence)) {
        // `latest` is not null here, because showsBattery() answers false without a sample.
        return {OverviewFourthMetricKind::battery, percentText(latest->batteryPower.chargePercent),
                batteryStatusLine(latest->batteryPower), "liveMetric-battery"};
    }
    // Without a sample a warming-up reading stands in, so diskText() needs no case of its own for
    // a null sample.
    const SensorReading<double> disk = latest ? latest->diskBytesPerSecond : SensorReading<double>::warmingUp();
    return {OverviewFourthMetricKind::diskIO, diskText(disk), localized("磁盘 I/O · 当前合计"), "liveMetric-disk-io"};
}

}  // namespace quelvara
