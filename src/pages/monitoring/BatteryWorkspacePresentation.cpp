/*
 * Turns battery readings into the localised texts that the battery cards show, without touching a
 * widget. Callers pick the readings with batteryWorkspaceReadings and the time with
 * lastBatteryUpdate, then hand both to batteryFields. There the four sensor readings go through
 * one template that maps a reading's state to a value text and carries its failure message along
 * as the reason. The functions keep no state between calls.
 */
#include "pages/monitoring/BatteryWorkspacePresentation.h"

#include "services/Localization.h"
#include "services/NumberText.h"
#include "services/UnitFormatters.h"

namespace quelvara {
namespace {

// availableText runs only in the available state, so the reading's value is dereferenced only
// there. The warming-up key is a parameter because the time card words that state differently from
// the others.
template <class Value, class Text>
BatteryFieldPresentation field(std::string id, std::string_view titleKey, const SensorReading<Value>& reading,
                               std::string_view warmingUpKey, Text availableText) {
    // The reason is taken whatever the state is, while the value starts empty and is filled by the
    // switch. A new state needs its own case, or its card would show a title with no value.
    BatteryFieldPresentation result{std::move(id), localized(titleKey), {}, reading.failureMessage()};
    switch (reading.state()) {
        case SensorReadingState::available:
            result.value = availableText(*reading.value());
            break;
        // Both states show the same value text, so only the reason can tell them apart on the
        // card.
        case SensorReadingState::unsupported:
        case SensorReadingState::temporarilyUnavailable:
            result.value = localized("暂不可用");
            break;
        case SensorReadingState::permissionDenied:
            result.value = localized("权限受限");
            break;
        case SensorReadingState::warmingUp:
            result.value = localized(warmingUpKey);
            break;
    }
    return result;
}

// notCharging leaves the switch for the final return, which also gives a value outside the
// enumerators a text.
std::string chargingStateText(BatteryChargingState state) {
    switch (state) {
        case BatteryChargingState::charging:
            return localized("正在充电");
        case BatteryChargingState::charged:
            return localized("已充满");
        case BatteryChargingState::notCharging:
            break;
    }
    return localized("未在充电");
}

std::string powerSourceText(BatteryPowerSource source) {
    switch (source) {
        case BatteryPowerSource::battery:
            return localized("使用电池");
        case BatteryPowerSource::externalPower:
            return localized("外接电源");
        case BatteryPowerSource::offline:
            break;
    }
    return localized("电源未连接");
}

}  // namespace

// A null pointer means there is no sample yet. The result is returned by value, so it does not
// depend on the sample staying alive.
BatteryPowerReadings batteryWorkspaceReadings(const SystemMetricSample* latest) {
    return latest ? latest->batteryPower : BatteryPowerReadings::waitingForFirstRead();
}

// The first battery row decides. The result is empty both when there is no such row and when the
// row has no recorded time, and the updated card treats the two alike.
std::optional<Date> lastBatteryUpdate(const std::vector<DataSourceDescriptor>& dataSources) {
    for (const auto& descriptor : dataSources) {
        if (descriptor.metricID == DataSourceMetricID::battery) return descriptor.lastUpdatedAt;
    }
    return std::nullopt;
}

// The ids must match those BatteryWorkspaceView builds its cards from, since it skips a field
// whose id has no card.
std::vector<BatteryFieldPresentation> batteryFields(const BatteryPowerReadings& readings,
                                                    const std::optional<Date>& lastUpdate,
                                                    std::string (*timeOfDay)(Date)) {
    std::vector<BatteryFieldPresentation> fields;
    fields.reserve(5);
    // The reading is already in percent and is not scaled here: 62.5 is written as 62 and 63.5 as
    // 64, each followed by the sign.
    fields.push_back(field("charge", "当前电量", readings.chargePercent, "采集中", [](double percent) {
        // Ties go to the even neighbour, as the system's number format does.
        return formatDecimal(percent, 0, localeService().systemNumberLocale(), true) + "%";
    }));
    fields.push_back(field("state", "充电状态", readings.chargingState, "采集中", chargingStateText));
    fields.push_back(field("source", "供电来源", readings.powerSource, "采集中", powerSourceText));
    fields.push_back(field("time", "剩余时间", readings.timeRemainingMinutes, "剩余时间估算中",
                           [](int minutes) { return formatRemainingMinutes(minutes); }));
    // No sensor reading stands behind this card, so it is built directly and never has a reason.
    // timeOfDay is called only when there is a time to write.
    fields.push_back({"updated", localized("数据更新时间"),
                      lastUpdate ? timeOfDay(*lastUpdate) : localized("尚无成功读取"), std::nullopt});
    return fields;
}

std::string batteryFieldAccessibleLabel(const BatteryFieldPresentation& field) {
    std::string label = field.title + "，" + field.value;
    if (field.reason) label += "，" + *field.reason;
    return label;
}

}  // namespace quelvara
