/*
 * Puts readings and states into words for the interface. An available reading becomes a formatted
 * number plus its suffix, while the other states become a localised phrase looked up at each call.
 */
#include "sampling/SampleModel.h"

#include "services/Localization.h"
#include "services/LocaleService.h"
#include "services/NumberText.h"

namespace quelvara {

std::string displayText(const SensorReading<double>& reading, int fractionDigits, std::string_view suffix) {
    switch (reading.state()) {
        case SensorReadingState::available:
            return formatDecimal(*reading.value(), fractionDigits, localeService().systemNumberLocale(), true) +
                   std::string(suffix);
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

namespace {
// Indexed by the enumerator's value, so the order must follow SystemThermalState: serious is 2 and
// gives "serious".
constexpr std::array<std::string_view, 5> kThermalRaw{"nominal", "fair", "serious", "critical", "unknown"};
}  // namespace

std::string_view rawValue(SystemThermalState state) { return kThermalRaw[static_cast<std::size_t>(state)]; }

BatteryPowerReadings BatteryPowerReadings::waitingForFirstRead() {
    return {BatteryPresence::unknown(localized("等待首次电池读取")), {}, {}, {}, {}, std::nullopt};
}

}  // namespace quelvara
