/*
 * Maps the sampling periods to their stored names and to whole seconds, with an unknown name
 * giving no value so that the caller chooses the fallback.
 */
#include "services/MonitoringInterval.h"

#include <array>
#include <cstddef>

namespace quelvara {

namespace {
// Must keep the order of the enum and of kIntervals: rawValue indexes by the enum's value, and
// monitoringIntervalFromRaw returns the interval at the matching index.
constexpr std::array<std::string_view, 3> kIntervalRaw{"twoSeconds", "fiveSeconds", "tenSeconds"};
constexpr std::array<MonitoringInterval, 3> kIntervals{MonitoringInterval::twoSeconds, MonitoringInterval::fiveSeconds,
                                                       MonitoringInterval::tenSeconds};
}  // namespace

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
    // Also the answer for a value outside the enum.
    return 2;
}

}  // namespace quelvara
