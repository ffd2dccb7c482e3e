/*
 * Builds the used and total memory reading from one set of meminfo figures. sampleMemoryUsage gets
 * the figures and turns a failure into a temporarily unavailable reading whose message names the
 * cause; otherwise usage does the arithmetic.
 */
#include "sampling/MemoryUsageProbe.h"

#include <algorithm>
#include <limits>

#include "services/Localization.h"

namespace quelvara {

namespace {
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

std::uint64_t saturatingMultiply(std::uint64_t a, std::uint64_t b) {
    // Dividing detects the overflow without causing it, and testing a first avoids a division by
    // zero.
    if (a != 0 && b > kMax / a) return kMax;
    return a * b;
}
}  // namespace

MemoryUsageProbe::MemoryUsageProbe(std::shared_ptr<MeminfoReading> reader) : reader_(std::move(reader)) {}

SystemMemoryUsage MemoryUsageProbe::usage(const MeminfoFigures& figures) {
    const std::uint64_t total = figures.physicalMemoryBytes;
    const std::uint64_t availableBytes = saturatingMultiply(figures.availablePages, figures.pageSize);
    // The cap keeps the unsigned subtraction from wrapping. A saturated product is capped as well
    // and gives 0 used.
    return SystemMemoryUsage{total - std::min(availableBytes, total), total};
}

SensorReading<SystemMemoryUsage> MemoryUsageProbe::sampleMemoryUsage() {
    using Reading = SensorReading<SystemMemoryUsage>;
    if (!reader_) return Reading::temporarilyUnavailable(localized("无法读取 /proc/meminfo"));
    const auto result = reader_->readMeminfo();
    if (const auto* failure = std::get_if<MeminfoFailure>(&result)) {
        return Reading::temporarilyUnavailable(*failure == MeminfoFailure::pageSize
                                                   ? localized("无法读取系统页面大小")
                                                   : localized("无法读取 /proc/meminfo"));
    }
    return Reading::available(usage(std::get<MeminfoFigures>(result)), sourceLabel);
}

}  // namespace quelvara
