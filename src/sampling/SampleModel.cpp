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
constexpr std::array<std::string_view, 5> kThermalRaw{"nominal", "fair", "serious", "critical", "unknown"};
constexpr std::array<std::string_view, 3> kIntervalRaw{"twoSeconds", "fiveSeconds", "tenSeconds"};
constexpr std::array<MonitoringInterval, 3> kIntervals{MonitoringInterval::twoSeconds, MonitoringInterval::fiveSeconds,
                                                       MonitoringInterval::tenSeconds};
}  // namespace

std::string_view rawValue(SystemThermalState state) { return kThermalRaw[static_cast<std::size_t>(state)]; }

std::optional<SystemThermalState> thermalStateFromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < kThermalRaw.size(); ++i) {
        if (kThermalRaw[i] == raw) return static_cast<SystemThermalState>(i);
    }
    return std::nullopt;
}

SystemThermalState thermalStateFromSystemLevel(long level) {
    if (level >= 0 && level <= 3) return static_cast<SystemThermalState>(level);
    return SystemThermalState::unknown;
}

const BatteryPowerReadings& BatteryPowerReadings::waitingForFirstRead() {
    static const BatteryPowerReadings placeholder{BatteryPresence::unknown(localized("等待首次电池读取")), {}, {}, {}, {},
                                                  std::nullopt};
    return placeholder;
}

std::string_view rawValue(MonitoringInterval interval) { return kIntervalRaw[static_cast<std::size_t>(interval)]; }

std::optional<MonitoringInterval> monitoringIntervalFromRaw(std::string_view raw) {
    for (std::size_t i = 0; i < kIntervalRaw.size(); ++i) {
        if (kIntervalRaw[i] == raw) return kIntervals[i];
    }
    return std::nullopt;
}

std::span<const MonitoringInterval> allMonitoringIntervals() { return kIntervals; }

int wholeSeconds(MonitoringInterval interval) {
    switch (interval) {
        case MonitoringInterval::fiveSeconds:
            return 5;
        case MonitoringInterval::tenSeconds:
            return 10;
        case MonitoringInterval::twoSeconds:
            break;
    }
    return 2;
}

}  // namespace quelvara
