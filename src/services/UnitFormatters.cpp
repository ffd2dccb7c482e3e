/*
 * Formats byte counts, byte rates and durations as short texts. Byte units are fixed English
 * letters, while the duration texts go through localizedFormat. Values are compared with the unit
 * limits from the largest down, so the first match is the unit used.
 */
#include "services/UnitFormatters.h"

#include <cmath>

#include "services/Localization.h"
#include "services/NumberText.h"

namespace quelvara {

namespace {
constexpr double kKilo = 1000.0;
constexpr double kMega = 1000.0 * 1000.0;
constexpr double kGiga = 1000.0 * 1000.0 * 1000.0;
constexpr const char* kNoNumber = "—";
}  // namespace

std::string formatByteCount(std::uint64_t bytes) {
    const double value = static_cast<double>(bytes);
    // The step is chosen before rounding: 999,999 bytes read "1000 KB".
    if (value >= kGiga) return formatFixed(value / kGiga, 1) + " GB";
    if (value >= kMega) return formatFixed(value / kMega, 0) + " MB";
    if (value >= kKilo) return formatFixed(value / kKilo, 0) + " KB";
    // Below 1000 the original integer is printed, with no detour through floating point.
    return std::to_string(bytes) + " B";
}

std::string formatByteRate(double bytesPerSecond) {
    if (!std::isfinite(bytesPerSecond)) return kNoNumber;
    if (bytesPerSecond >= kGiga) return formatFixed(bytesPerSecond / kGiga, 1) + " GB/s";
    if (bytesPerSecond >= kMega) return formatFixed(bytesPerSecond / kMega, 1) + " MB/s";
    if (bytesPerSecond >= kKilo) return formatFixed(bytesPerSecond / kKilo, 0) + " KB/s";
    // Negative rates end up here too, since they reach none of the limits.
    return std::to_string(roundHalfAwayFromZero(bytesPerSecond)) + " B/s";
}

std::string formatDuration(double seconds, DurationStyle style) {
    if (!std::isfinite(seconds)) return kNoNumber;
    const double d = std::max(0.0, seconds);
    switch (style) {
        case DurationStyle::hoursAndMinutes:
            // Leaves the switch for the shared code below it.
            break;
        case DurationStyle::minutes:
            if (d < 60) return localizedFormat("%d 秒", {std::int64_t{roundHalfAwayFromZero(d)}});
            // A whole number already: the rounding only saturates.
            return localizedFormat("%d 分钟", {std::int64_t{roundHalfAwayFromZero(std::trunc(d / 60))}});
        case DurationStyle::minutesAndSeconds: {
            // Rounding comes before the unit is chosen: 59.2 becomes 60 and reads as 1 minute 0
            // seconds.
            const std::int64_t s = roundHalfAwayFromZero(std::ceil(d));
            if (s < 60) return localizedFormat("%d 秒", {s});
            return localizedFormat("%d 分 %d 秒", {s / 60, s % 60});
        }
    }
    // Here as well the rounded value picks the unit: 59.6 becomes 60 and reads as 1 minute, 3661
    // as 1 hour 1 minute.
    const std::int64_t s = roundHalfAwayFromZero(d);
    if (s >= 3600) return localizedFormat("%d 小时 %d 分钟", {s / 3600, (s % 3600) / 60});
    if (s >= 60) return localizedFormat("%d 分钟", {s / 60});
    return localizedFormat("%d 秒", {s});
}

std::int64_t durationTextUnits(double seconds) {
    if (!std::isfinite(seconds)) return -1;
    const std::int64_t s = std::max<long long>(0, roundHalfAwayFromZero(seconds));
    // The offset keeps minutes apart from seconds: 59 seconds give 59, 60 give 61 and 125 give 62.
    // The -1 above cannot collide with either.
    return s < 60 ? s : 60 + s / 60;
}

std::string formatRemainingMinutes(std::int64_t minutes) {
    const std::int64_t m = std::max<std::int64_t>(0, minutes);
    if (m < 60) return localizedFormat("%d 分钟", {m});
    if (m % 60 == 0) return localizedFormat("%d 小时", {m / 60});
    return localizedFormat("%d 小时 %d 分钟", {m / 60, m % 60});
}

}  // namespace quelvara
