/*
 * Turns the latest system sample into localized text and table rows for display. The rows are
 * built by one path for the battery, whose status combines several readings, and one shared
 * template for the other sources; the times of the last successful updates are added at the end
 * from a separate map. The remaining functions map a reading's state, or the battery's combined
 * state, to a short phrase. Nothing is kept between calls, and a null sample is accepted where a
 * sample is passed by pointer: it reads as still waiting for data.
 */
#include "diagnosis/DataSourceDescriptor.h"

#include "sampling/BatteryProbe.h"
#include "sampling/DiskIOProbe.h"
#include "sampling/GPUUsageProbe.h"
#include "sampling/MemoryUsageProbe.h"
#include "services/LocaleService.h"
#include "services/Localization.h"
#include "services/NumberText.h"
#include "services/UnitFormatters.h"

namespace quelvara {
namespace {

// The switch has no default, so a compiler can warn when a new state is not handled. Warming up
// shares the final return, which also covers a value outside the enum. `notPresent` never comes
// from here; only the battery row sets it.
DataSourceStatus statusOf(SensorReadingState state) {
    switch (state) {
        case SensorReadingState::available:
            return DataSourceStatus::available;
        case SensorReadingState::unsupported:
            return DataSourceStatus::unsupported;
        case SensorReadingState::permissionDenied:
            return DataSourceStatus::permissionDenied;
        case SensorReadingState::temporarilyUnavailable:
            return DataSourceStatus::temporarilyUnavailable;
        case SensorReadingState::warmingUp:
            break;
    }
    return DataSourceStatus::warmingUp;
}

// Looks up with `find` so that a source that has never succeeded gives no time, instead of a
// default date that would look real.
std::optional<Date> lastUpdate(const DataSourceUpdateTimes& updates, DataSourceMetricID id) {
    const auto found = updates.find(id);
    if (found == updates.end()) return std::nullopt;
    return found->second;
}

DataSourceDescriptor batteryRow(const BatteryPowerReadings& battery) {
    DataSourceDescriptor row;
    row.metricID = DataSourceMetricID::battery;
    row.displayName = localized("电池");
    row.friendlySourceName = localized("系统电源信息");
    // Technical names are the sources the probes read, as their labels say.
    row.technicalSourceName = SysfsPowerSupplyBatteryProbe::sourceLabel;
    // The battery is read at most every 10 seconds whatever the interval.
    row.updateCadence = localized("最多每 10 秒刷新");
    // Presence decides first, and the readings are consulted only within its cases. A machine
    // without a battery thus shows `notPresent` whatever state its charge reading is in.
    switch (battery.presence.kind) {
        case BatteryPresence::Kind::present:
            // One working reading is enough: with the charge unsupported but the power source
            // available, the row is available and carries no reason. When all four have no value,
            // the charge reading alone supplies both status and reason, so the two always belong
            // together.
            if (battery.chargePercent.isAvailable() || battery.chargingState.isAvailable() ||
                battery.powerSource.isAvailable() || battery.timeRemainingMinutes.isAvailable()) {
                row.status = DataSourceStatus::available;
            } else {
                row.status = statusOf(battery.chargePercent.state());
                row.reason = battery.chargePercent.failureMessage();
            }
            break;
        case BatteryPresence::Kind::notPresent:
            row.status = DataSourceStatus::notPresent;
            row.reason = localized("未检测到内置电池");
            break;
        case BatteryPresence::Kind::unknown:
            // Before the first result the row only says it is warming up, without a reason.
            // Otherwise the reason comes from the presence check, not from the charge reading.
            if (battery.chargePercent.isWarmingUp()) {
                row.status = DataSourceStatus::warmingUp;
            } else {
                row.status = DataSourceStatus::temporarilyUnavailable;
                row.reason = battery.presence.message;
            }
            break;
    }
    return row;
}

// Filled by position in braces, and three of the fields are strings: swapping two of them still
// compiles and shows the wrong column.
struct SourceNames {
    DataSourceMetricID id;
    std::string displayName;
    std::string friendlySourceName;
    std::string technicalSourceName;
};

// A null reading leaves the descriptor's defaults, warming up with no reason, so a missing sample
// looks like a reading that has not finished its first round. The value itself is never read,
// which lets one template serve readings of different types.
template <class Value>
DataSourceDescriptor readingRow(SourceNames names, const SensorReading<Value>* reading, const std::string& cadence) {
    DataSourceDescriptor row;
    row.metricID = names.id;
    row.displayName = std::move(names.displayName);
    row.friendlySourceName = std::move(names.friendlySourceName);
    row.technicalSourceName = std::move(names.technicalSourceName);
    row.updateCadence = cadence;
    if (reading != nullptr) {
        row.status = statusOf(reading->state());
        row.reason = reading->failureMessage();
    }
    return row;
}

// The technical name of a hardware-monitor row: the source read when there is a value.
std::string hardwareMonitorName(const SensorReading<double>* reading) {
    if (reading != nullptr && reading->source() != nullptr) return localizedFormat("%@（只读）", {*reading->source()});
    return localized("硬件监控芯片（hwmon）（只读）");
}

// Dereferences the value without a test: call it only after `isAvailable()`, as the callers here
// do.
std::string timeRemaining(const SensorReading<int>& minutes) {
    return formatRemainingMinutes(*minutes.value());
}

// Shared by both branches of `batteryStatusLine` that find the machine on battery, so their
// wording stays the same. A remaining time that is unsupported, denied or temporarily missing
// falls through to the plain phrase.
std::string onBatteryText(const SensorReading<int>& minutes) {
    if (minutes.isAvailable()) return localizedFormat("使用电池 · 预计可用 %@", {timeRemaining(minutes)});
    if (minutes.isWarmingUp()) return localized("使用电池 · 剩余时间估算中");
    return localized("使用电池");
}

}  // namespace

std::vector<DataSourceDescriptor> dataSourceDescriptors(const SystemMetricSample* latest, MonitoringInterval interval,
                                                        const DataSourceUpdateTimes& lastSuccessfulSourceUpdates) {
    const std::string cadence = localizedFormat("每 %d 秒更新", {std::int64_t{wholeSeconds(interval)}});
    // Gives the address of a field inside `*latest`, or null without a sample. The pointers are
    // used only during this call; the rows keep their own strings.
    const auto reading = [latest](auto member) { return latest ? &(latest->*member) : nullptr; };

    std::vector<DataSourceDescriptor> rows;
    rows.reserve(7);
    rows.push_back(batteryRow(latest ? latest->batteryPower : BatteryPowerReadings::waitingForFirstRead()));
    // Heat and fans come from the kernel's hardware monitors; a reading names the driver it read.
    rows.push_back(readingRow({DataSourceMetricID::temperature, localized("温度"), localized("CPU 温度传感器"),
                               hardwareMonitorName(reading(&SystemMetricSample::temperatureCelsius))},
                              reading(&SystemMetricSample::temperatureCelsius), cadence));
    rows.push_back(readingRow({DataSourceMetricID::fan, localized("风扇"), localized("风扇传感器"),
                               hardwareMonitorName(reading(&SystemMetricSample::fanRPM))},
                              reading(&SystemMetricSample::fanRPM), cadence));
    rows.push_back(readingRow({DataSourceMetricID::cpu, "CPU", localized("系统统计"), "/proc/stat"},
                              reading(&SystemMetricSample::cpuUsage), cadence));
    rows.push_back(readingRow({DataSourceMetricID::gpu, "GPU", localized("图形系统统计"), GPUUsageProbe::sourceLabel},
                              reading(&SystemMetricSample::gpuUsage), cadence));
    rows.push_back(readingRow(
        {DataSourceMetricID::memory, localized("内存"), localized("系统内存统计"), MemoryUsageProbe::sourceLabel},
        reading(&SystemMetricSample::memoryUsage), cadence));
    rows.push_back(readingRow(
        {DataSourceMetricID::disk, localized("磁盘"), localized("系统存储统计"), DiskIOProbe::sourceLabel},
        reading(&SystemMetricSample::diskBytesPerSecond), cadence));
    // Matched by `metricID`, so a source that fails now still shows when it last worked, and a new
    // row needs only its ID set to get its time.
    for (DataSourceDescriptor& row : rows) row.lastUpdatedAt = lastUpdate(lastSuccessfulSourceUpdates, row.metricID);
    return rows;
}

std::string latestSampleText(const SystemMetricSample* latest) {
    if (latest == nullptr) return localized("等待首次采样");
    return localeService().dateTimeText(latest->timestamp);
}

// With no fraction digits, 42.3 becomes 42 before the percent sign is appended. Unsupported and
// temporarily unavailable share one phrase here, while `readingSourceText` tells them apart.
std::string percentText(const SensorReading<double>& reading) {
    switch (reading.state()) {
        case SensorReadingState::available:
            return formatDecimal(*reading.value(), 0, localeService().systemNumberLocale(), true) + "%";
        case SensorReadingState::unsupported:
        case SensorReadingState::temporarilyUnavailable:
            return localized("暂不可用");
        case SensorReadingState::permissionDenied:
            return localized("权限受限");
        case SensorReadingState::warmingUp:
            break;
    }
    return localized("采集中");
}

// Falls back in order: charging state, then power source, then remaining time. A known charging
// state settles the answer inside its own branch, so the later steps run only when it has no
// value.
std::string batteryStatusLine(const BatteryPowerReadings& battery) {
    const SensorReading<int>& minutes = battery.timeRemainingMinutes;
    const BatteryPowerSource* source = battery.powerSource.value();
    if (const BatteryChargingState* charging = battery.chargingState.value()) {
        switch (*charging) {
            case BatteryChargingState::charging:
                if (minutes.isAvailable()) return localizedFormat("正在充电 · 预计 %@ 充满", {timeRemaining(minutes)});
                if (minutes.isWarmingUp()) return localized("正在充电 · 剩余时间估算中");
                return localized("正在充电");
            case BatteryChargingState::charged:
                return localized("已充满");
            case BatteryChargingState::notCharging:
                // Not charging can mean running on battery or being plugged in, and only the
                // source tells which.
                if (source == nullptr) return localized("电池状态 · 暂不可用");
                switch (*source) {
                    case BatteryPowerSource::battery:
                        return onBatteryText(minutes);
                    case BatteryPowerSource::externalPower:
                        return localized("接入电源 · 未在充电");
                    case BatteryPowerSource::offline:
                        return localized("电源未连接");
                }
                break;
        }
        // Reached only for values outside the enums; it keeps them from running on into the branch
        // below, which assumes an unknown charging state.
        return localized("电池状态 · 暂不可用");
    }
    // The charging state is unknown here, so external power is reported without saying whether the
    // battery charges.
    if (source != nullptr) {
        switch (*source) {
            case BatteryPowerSource::battery:
                return onBatteryText(minutes);
            case BatteryPowerSource::externalPower:
                return localized("接入电源");
            case BatteryPowerSource::offline:
                return localized("电源未连接");
        }
    }
    // With neither state nor source, an available time is still shown, but without claiming that
    // the machine is on battery.
    if (minutes.isAvailable()) return localizedFormat("预计可用 %@", {timeRemaining(minutes)});
    return localized("电池状态 · 暂不可用");
}

// The part of `sourceText` that does not depend on the value type, so the template in the header
// only passes on state and label. An available reading without a label gives empty text.
std::string readingSourceText(SensorReadingState state, const std::string* source) {
    switch (state) {
        case SensorReadingState::available:
            return source ? *source : std::string();
        case SensorReadingState::unsupported:
            return localized("不支持");
        case SensorReadingState::permissionDenied:
            return localized("权限受限");
        case SensorReadingState::temporarilyUnavailable:
            return localized("暂不可用");
        case SensorReadingState::warmingUp:
            break;
    }
    return localized("采集中");
}

// An empty optional is how `stateText` passes on a null reading; it gets the same word as warming
// up.
std::string readingStateText(std::optional<SensorReadingState> state) {
    if (!state) return localized("采集中");
    switch (*state) {
        case SensorReadingState::available:
            return localized("可用");
        case SensorReadingState::unsupported:
        case SensorReadingState::temporarilyUnavailable:
            return localized("不可用");
        case SensorReadingState::permissionDenied:
            return localized("权限受限");
        case SensorReadingState::warmingUp:
            break;
    }
    return localized("采集中");
}

}  // namespace quelvara
