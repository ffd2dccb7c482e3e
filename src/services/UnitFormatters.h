#pragma once

#include <cstdint>
#include <string>

namespace quelvara {

// Decimal steps of 1000, English unit letters, full stop, no locale:
// "999 B", "1 KB", "12 MB", "1.5 GB".
std::string formatByteCount(std::uint64_t bytes);
// "512 B/s", "2 KB/s", "1.5 MB/s", "1.0 GB/s"; a rate that is no finite number gives "—".
std::string formatByteRate(double bytesPerSecond);
// Which units a duration is written in, and how its seconds are made whole.
enum class DurationStyle {
    // Rounded to whole seconds (halves away from zero): "59 秒", "1 分钟", "1 小时 1 分钟".
    hoursAndMinutes,
    // Under a minute the seconds rounded (halves away from zero), then whole minutes
    // truncated with no hours ("125 分钟"): the incident and tray durations.
    minutes,
    // Rounded up to whole seconds: "59 秒", "1 分 5 秒": the time a check has left.
    minutesAndSeconds,
};
// The duration in the interface language; negative counts as 0, no finite number gives "—".
std::string formatDuration(double seconds, DurationStyle style = DurationStyle::hoursAndMinutes);
// What the text of formatDuration depends on besides the language: equal units,
// equal texts (whole seconds under a minute, then whole minutes).
std::int64_t durationTextUnits(double seconds);
// "59 分钟", "1 小时", "2 小时 15 分钟" in the interface language; negative counts as 0.
std::string formatRemainingMinutes(std::int64_t minutes);

}  // namespace quelvara
