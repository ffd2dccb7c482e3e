#pragma once

#include <filesystem>

#include "sampling/BatteryProbe.h"

namespace quelvara {

// The power sources of <sys>/class/power_supply, in name order:
//   a supply of Device scope (a mouse's battery, a tablet's charger) is not a source of the
//   machine and is left out, whatever its type;
//   type Battery → type "InternalBattery";
//   type UPS → "UPS"; any other type but the adapters → that type's text;
//   Mains and USB* supplies are the adapters: not sources themselves, but any one online (1 or 2)
//   makes the sources' state "AC Power", else "Battery Power".
// Per source: capacity → current of a maximum of 100; status Charging / Full / Not charging /
// Discharging → charging and charged; present → present; time_to_empty_now and
// time_to_full_now (seconds) → whole minutes. A supply whose type cannot be read is one
// unreadable description. No power_supply class under an existing class folder: no sources;
// no class folder at all (sysfs missing): no information.
class SysfsPowerSupplyReader final : public PowerSourceReading {
public:
    explicit SysfsPowerSupplyReader(std::filesystem::path sysRoot = "/sys");
    PowerSourceListing readPowerSources() override;

private:
    std::filesystem::path sysRoot_;
};

}  // namespace quelvara
