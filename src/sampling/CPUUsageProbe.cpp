/*
 * Derives processor load from the growth of tick counters between two successive samples, so the
 * first successful sample only sets the baseline and reports warming up.
 */
#include "sampling/CPUUsageProbe.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "services/Localization.h"

namespace quelvara {

ProcStatCPUUsageProbe::ProcStatCPUUsageProbe(std::shared_ptr<CPUTickReading> reader) : reader_(std::move(reader)) {}

std::optional<CPUTickSnapshot> ProcStatCPUUsageProbe::readTicks() {
    if (!reader_) return std::nullopt;
    return reader_->readTicks();
}

std::optional<double> ProcStatCPUUsageProbe::busyPercent(const CPUTickSnapshot& from, const CPUTickSnapshot& to) {
    const double du = to.user - from.user;
    const double ds = to.system - from.system;
    const double di = to.idle - from.idle;
    const double dn = to.nice - from.nice;
    // Counters that ran backwards, for instance after a reset, make the interval unusable.
    if (std::min({du, ds, di, dn}) < 0) return std::nullopt;
    const double total = du + ds + di + dn;
    // Written so that NaN and infinite differences are rejected as well.
    if (!(total > 0) || total == std::numeric_limits<double>::infinity()) return std::nullopt;
    // Nice time counts as busy: differences of 30 user, 10 system, 50 idle and 10 nice give 50
    // percent.
    const double busy = (du + ds + dn) / total * 100.0;
    if (std::isnan(busy)) return std::nullopt;
    return std::clamp(busy, 0.0, 100.0);
}

SensorReading<double> ProcStatCPUUsageProbe::sampleCPUUsage() {
    const std::optional<CPUTickSnapshot> current = readTicks();
    if (!current) return SensorReading<double>::temporarilyUnavailable(localized("/proc/stat 读取失败"));
    if (!previous_) {
        previous_ = current;
        return SensorReading<double>::warmingUp();
    }
    const std::optional<double> busy = busyPercent(*previous_, *current);
    // The baseline moves on even when the interval was rejected, so the next sample can recover; a
    // failed read returns earlier and keeps the old one.
    previous_ = current;
    if (!busy) return SensorReading<double>::temporarilyUnavailable(localized("CPU 计数器无有效增量"));
    return SensorReading<double>::available(*busy, sourceLabel);
}

}  // namespace quelvara
