#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "sampling/ThermalStateProbe.h"

namespace quelvara {

// The kernel's thermal zones under <root>/thermal_zone*/: `temp` and every
// trip_point_N_temp / trip_point_N_type pair, in millidegrees Celsius.
// A zone with an unreadable or malformed file is left out.
class ThermalZoneReader final : public ThermalZoneReading {
public:
    explicit ThermalZoneReader(std::filesystem::path root = "/sys/class/thermal");
    std::vector<ThermalZone> readThermalZones() override;

    // One zone directory; absent when a file of it is missing or malformed.
    static std::optional<ThermalZone> readZone(const std::filesystem::path& zoneDirectory);

private:
    std::filesystem::path root_;
};

}  // namespace quelvara
