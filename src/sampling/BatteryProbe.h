#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sampling/Probes.h"

namespace quelvara {

// What one power source says of itself; a field is absent when the source does not say it.
// Texts compared with: type "InternalBattery" / "UPS"; state "Battery Power" / "AC Power" / "Off Line".
struct BatteryPowerSourceSnapshot {
    std::optional<std::string> type;
    std::optional<std::int64_t> currentCapacity;
    std::optional<std::int64_t> maxCapacity;
    std::optional<bool> isCharging;
    std::optional<bool> isCharged;
    std::optional<bool> isPresent;
    std::optional<std::string> powerSourceState;
    std::optional<std::int64_t> timeToEmptyMinutes;
    std::optional<std::int64_t> timeToFullMinutes;
    bool operator==(const BatteryPowerSourceSnapshot&) const = default;
};

// The system's power sources in list order, with the number whose description could not be read.
struct PowerSourceListing {
    enum class Status { listed, informationUnavailable, listUnavailable };
    Status status = Status::listed;
    std::vector<BatteryPowerSourceSnapshot> snapshots;
    int unreadableCount = 0;
    bool operator==(const PowerSourceListing&) const = default;
};

class PowerSourceReading {
public:
    virtual ~PowerSourceReading() = default;
    virtual PowerSourceListing readPowerSources() = 0;
};

// The four readings of one power source.
SensorReading<double> chargePercentReading(const BatteryPowerSourceSnapshot& snapshot);
SensorReading<BatteryChargingState> chargingStateReading(const BatteryPowerSourceSnapshot& snapshot);
SensorReading<BatteryPowerSource> powerSourceReading(const BatteryPowerSourceSnapshot& snapshot);
SensorReading<int> timeRemainingReading(const BatteryPowerSourceSnapshot& snapshot);

class SysfsPowerSupplyBatteryProbe final : public BatteryPowerProbing {
public:
    static constexpr const char* sourceLabel = "/sys/class/power_supply";

    explicit SysfsPowerSupplyBatteryProbe(std::shared_ptr<PowerSourceReading> reader);

    BatteryPowerReadings readBatteryPower(Date at) override;

    static BatteryPowerReadings evaluate(const std::vector<BatteryPowerSourceSnapshot>& snapshots, int failures,
                                         Date at);
    // Presence unknown and every reading temporarily unavailable, all with the message.
    static BatteryPowerReadings failureReadings(const std::string& message);

private:
    std::shared_ptr<PowerSourceReading> reader_;
};

}  // namespace quelvara
