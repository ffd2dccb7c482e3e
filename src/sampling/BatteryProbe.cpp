/*
 * Turns descriptions of power sources into battery presence, charge, charging state, supply and
 * remaining time. The probe gets a listing from its reader, maps a failed listing to failure
 * readings, and passes a good one to evaluate. There the first internal battery not marked absent
 * supplies the readings through the free functions, which depend only on the snapshot they are
 * given. Failure to find out is kept apart from knowing there is no battery: the first gives
 * temporarily unavailable readings, the second unsupported ones.
 */
#include "sampling/BatteryProbe.h"

#include <limits>

#include "services/Localization.h"

namespace quelvara {

namespace {
// Sources are matched against these texts exactly, including case and spaces.
constexpr const char* kInternalBattery = "InternalBattery";
constexpr const char* kUPS = "UPS";
constexpr const char* kBatteryPower = "Battery Power";
constexpr const char* kACPower = "AC Power";
constexpr const char* kOffLine = "Off Line";

SensorReading<int> unreliableTime() {
    return SensorReading<int>::temporarilyUnavailable(localized("系统未提供可靠的剩余时间"));
}

SensorReading<int> minutesReading(const std::optional<std::int64_t>& minutes) {
    if (!minutes) return unreliableTime();
    if (*minutes == -1) return SensorReading<int>::warmingUp();  // the system is still estimating
    // Other negative numbers carry no meaning here, and the upper bound keeps the narrowing to int
    // below from changing the value.
    if (*minutes < 0 || *minutes > std::numeric_limits<int>::max()) return unreliableTime();
    return SensorReading<int>::available(static_cast<int>(*minutes), SysfsPowerSupplyBatteryProbe::sourceLabel);
}
}  // namespace

SensorReading<double> chargePercentReading(const BatteryPowerSourceSnapshot& snapshot) {
    if (!snapshot.currentCapacity || !snapshot.maxCapacity) {
        return SensorReading<double>::temporarilyUnavailable(localized("系统未提供当前电量"));
    }
    const std::int64_t current = *snapshot.currentCapacity;
    const std::int64_t maximum = *snapshot.maxCapacity;
    // A maximum of at least 1 rules out division by zero. 4000 of 5000 gives 80, while 105 of 100
    // is reported as out of range instead of being clamped.
    if (maximum >= 1 && current >= 0 && current <= maximum) {
        // Multiplied first so that whole percentages of a maximum of 100 stay exact.
        return SensorReading<double>::available(
            static_cast<double>(current) * 100.0 / static_cast<double>(maximum),
            SysfsPowerSupplyBatteryProbe::sourceLabel);
    }
    return SensorReading<double>::temporarilyUnavailable(localized("系统返回的电量超出有效范围"));
}

SensorReading<BatteryChargingState> chargingStateReading(const BatteryPowerSourceSnapshot& snapshot) {
    using Reading = SensorReading<BatteryChargingState>;
    // Charged is tested first and wins whatever isCharging says. An absent flag does not equal
    // true, so it falls through to the next test.
    if (snapshot.isCharged == true) return Reading::available(BatteryChargingState::charged, SysfsPowerSupplyBatteryProbe::sourceLabel);
    if (!snapshot.isCharging) return Reading::temporarilyUnavailable(localized("系统未提供充电状态"));
    return Reading::available(*snapshot.isCharging ? BatteryChargingState::charging : BatteryChargingState::notCharging,
                              SysfsPowerSupplyBatteryProbe::sourceLabel);
}

SensorReading<BatteryPowerSource> powerSourceReading(const BatteryPowerSourceSnapshot& snapshot) {
    using Reading = SensorReading<BatteryPowerSource>;
    if (!snapshot.powerSourceState) return Reading::temporarilyUnavailable(localized("系统未提供供电来源"));
    const std::string& state = *snapshot.powerSourceState;
    if (state == kBatteryPower) return Reading::available(BatteryPowerSource::battery, SysfsPowerSupplyBatteryProbe::sourceLabel);
    if (state == kACPower) return Reading::available(BatteryPowerSource::externalPower, SysfsPowerSupplyBatteryProbe::sourceLabel);
    if (state == kOffLine) return Reading::available(BatteryPowerSource::offline, SysfsPowerSupplyBatteryProbe::sourceLabel);
    return Reading::temporarilyUnavailable(localized("系统返回了未知供电来源"));
}

// The order of tests decides which estimate applies: a full battery has none, a charging one uses
// the time to full whatever its supply, and only then does running on battery use the time to
// empty.
SensorReading<int> timeRemainingReading(const BatteryPowerSourceSnapshot& snapshot) {
    if (snapshot.isCharged == true) return SensorReading<int>::unsupported(localized("电池已充满"));
    if (snapshot.isCharging == true) return minutesReading(snapshot.timeToFullMinutes);
    const std::optional<std::string>& state = snapshot.powerSourceState;
    if (state == kBatteryPower) return minutesReading(snapshot.timeToEmptyMinutes);
    if (state == kACPower || state == kOffLine) {
        return SensorReading<int>::unsupported(localized("当前供电状态不提供剩余时间"));
    }
    // Reached when the supply is absent or has an unknown text, since an absent optional equals
    // none of the constants.
    return unreliableTime();
}

SysfsPowerSupplyBatteryProbe::SysfsPowerSupplyBatteryProbe(std::shared_ptr<PowerSourceReading> reader)
    : reader_(std::move(reader)) {}

// The last field, the time of the readings, stays empty because nothing was measured.
BatteryPowerReadings SysfsPowerSupplyBatteryProbe::failureReadings(const std::string& message) {
    return BatteryPowerReadings{BatteryPresence::unknown(message),
                                SensorReading<double>::temporarilyUnavailable(message),
                                SensorReading<BatteryChargingState>::temporarilyUnavailable(message),
                                SensorReading<BatteryPowerSource>::temporarilyUnavailable(message),
                                SensorReading<int>::temporarilyUnavailable(message),
                                std::nullopt};
}

BatteryPowerReadings SysfsPowerSupplyBatteryProbe::evaluate(const std::vector<BatteryPowerSourceSnapshot>& snapshots,
                                                          int failures, Date at) {
    for (const BatteryPowerSourceSnapshot& snapshot : snapshots) {
        // Only an explicit false rules a battery out; a source that says nothing about presence is
        // taken as present. Later batteries are not looked at once one matches.
        if (snapshot.type == kInternalBattery && snapshot.isPresent != false) {
            return BatteryPowerReadings{BatteryPresence::present(),     chargePercentReading(snapshot),
                                        chargingStateReading(snapshot), powerSourceReading(snapshot),
                                        timeRemainingReading(snapshot), at};
        }
    }
    // Tested only after the search, so an unreadable source does not spoil the readings of a
    // battery that was found. Without one, the unreadable source might have been the battery.
    if (failures > 0) return failureReadings(localized("系统电池描述读取失败"));
    // Stays true for an empty list, which therefore counts as having no battery. A source of
    // another or missing type turns it false, because absence is then not certain.
    bool onlyAbsentOrUPS = true;
    for (const BatteryPowerSourceSnapshot& snapshot : snapshots) {
        const bool absentBattery = snapshot.type == kInternalBattery && snapshot.isPresent == false;
        if (snapshot.type != kUPS && !absentBattery) onlyAbsentOrUPS = false;
    }
    if (!onlyAbsentOrUPS) return failureReadings(localized("系统未能确认是否存在内置电池"));
    const std::string none = localized("未检测到内置电池");
    return BatteryPowerReadings{BatteryPresence::notPresent(),
                                SensorReading<double>::unsupported(none),
                                SensorReading<BatteryChargingState>::unsupported(none),
                                SensorReading<BatteryPowerSource>::unsupported(none),
                                SensorReading<int>::unsupported(none),
                                at};
}

BatteryPowerReadings SysfsPowerSupplyBatteryProbe::readBatteryPower(Date at) {
    if (!reader_) return failureReadings(localized("系统电源信息读取失败"));
    const PowerSourceListing listing = reader_->readPowerSources();
    // Snapshots and the unreadable count are used only for a completed listing; the two failures
    // differ just in their message.
    switch (listing.status) {
        case PowerSourceListing::Status::informationUnavailable:
            return failureReadings(localized("系统电源信息读取失败"));
        case PowerSourceListing::Status::listUnavailable:
            return failureReadings(localized("系统电源列表读取失败"));
        case PowerSourceListing::Status::listed:
            break;
    }
    return evaluate(listing.snapshots, listing.unreadableCount, at);
}

}  // namespace quelvara
