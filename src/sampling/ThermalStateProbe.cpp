/*
 * Derives one thermal state for the machine by comparing each zone's temperature with its own trip
 * points. The probe holds no earlier result, so every call reads the zones afresh.
 */
#include "sampling/ThermalStateProbe.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace quelvara {

namespace {
SystemThermalState stateOfTrip(ThermalTripKind kind) {
    switch (kind) {
        case ThermalTripKind::active:
            return SystemThermalState::fair;
        case ThermalTripKind::passive:
            return SystemThermalState::serious;
        case ThermalTripKind::hot:
        case ThermalTripKind::critical:
            break;
    }
    return SystemThermalState::critical;
}
}  // namespace

SystemThermalState thermalStateOfZones(const std::vector<ThermalZone>& zones) {
    // Keeps "nothing to compare against" apart from "compared and below every trip", which would
    // otherwise both come out as nominal.
    bool anyTripPoints = false;
    // nominal < fair < serious < critical in the enumeration's order.
    auto highest = SystemThermalState::nominal;
    for (const ThermalZone& zone : zones) {
        for (const ThermalTripPoint& trip : zone.tripPoints) {
            anyTripPoints = true;
            // Reaching a trip exactly counts: a zone at 80000 with an active trip at 70000 and a
            // passive one at 80000 yields serious.
            if (zone.temperatureMilliCelsius >= trip.temperatureMilliCelsius) {
                highest = std::max(highest, stateOfTrip(trip.kind));
            }
        }
    }
    return anyTripPoints ? highest : SystemThermalState::unknown;
}

ThermalStateProbe::ThermalStateProbe(std::unique_ptr<ThermalZoneReading> reader) : reader_(std::move(reader)) {
    if (!reader_) throw std::invalid_argument("ThermalStateProbe needs a reader");
}

SystemThermalState ThermalStateProbe::currentThermalState() { return thermalStateOfZones(reader_->readThermalZones()); }

}  // namespace quelvara
