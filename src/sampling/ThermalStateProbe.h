#pragma once

#include <memory>
#include <vector>

#include "sampling/Probes.h"
#include "sampling/SampleModel.h"

namespace quelvara {

enum class ThermalTripKind { active, passive, hot, critical };

struct ThermalTripPoint {
    long temperatureMilliCelsius = 0;
    ThermalTripKind kind = ThermalTripKind::active;
    bool operator==(const ThermalTripPoint&) const = default;
};

// One thermal zone of the kernel: its current temperature and its trip points.
struct ThermalZone {
    long temperatureMilliCelsius = 0;
    std::vector<ThermalTripPoint> tripPoints;
    bool operator==(const ThermalZone&) const = default;
};

// Reads the machine's thermal zones; zones that could not be read are left out.
class ThermalZoneReading {
public:
    virtual ~ThermalZoneReading() = default;
    virtual std::vector<ThermalZone> readThermalZones() = 0;
};

// The highest trip point reached in any zone: none → nominal, active → fair,
// passive → serious, hot or critical → critical; no zone with trip points → unknown.
SystemThermalState thermalStateOfZones(const std::vector<ThermalZone>& zones);

class ThermalStateProbe final : public ThermalStateProbing {
public:
    explicit ThermalStateProbe(std::unique_ptr<ThermalZoneReading> reader);
    SystemThermalState currentThermalState() override;

private:
    std::unique_ptr<ThermalZoneReading> reader_;
};

}  // namespace quelvara
