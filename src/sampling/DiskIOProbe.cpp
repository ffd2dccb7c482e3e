/*
 * Derives disk throughput from lifetime byte totals: each call picks the disk with the largest
 * total and divides its growth since the previous call by the elapsed time. The stored snapshot
 * carries the device name. When another disk takes the lead, that call reports no valid increment
 * and the new disk becomes the baseline for the next one.
 */
#include "sampling/DiskIOProbe.h"

#include "services/Localization.h"

namespace quelvara {

namespace {
// Totals compared without overflow: a sum past 2^64 ranks as the largest.
unsigned __int128 total(const DiskByteCounters& disk) {
    // The cast comes before the addition, otherwise the sum would wrap in 64 bits.
    return static_cast<unsigned __int128>(disk.bytesRead) + disk.bytesWritten;
}
}  // namespace

DiskIOProbe::DiskIOProbe(std::shared_ptr<DiskByteCounterReading> reader) : reader_(std::move(reader)) {}

std::optional<DiskByteCounters> DiskIOProbe::busiest(const std::vector<DiskByteCounters>& disks) {
    std::optional<DiskByteCounters> best;
    for (const DiskByteCounters& disk : disks) {
        if (!best || total(disk) > total(*best)) best = disk;
    }
    return best;
}

std::optional<double> DiskIOProbe::rate(const DiskByteSnapshot& from, const DiskByteSnapshot& to) {
    const double elapsed = secondsBetween(from.timestamp, to.timestamp);
    // Negated so that a NaN is refused along with zero and negative spans.
    if (!(elapsed > 0)) return std::nullopt;
    if (to.device != from.device) return std::nullopt;
    // The counters are unsigned, so a decrease would wrap to a huge difference below.
    if (to.bytesRead < from.bytesRead || to.bytesWritten < from.bytesWritten) return std::nullopt;
    // 3,000,000 bytes read and 1,000,000 written over 2 seconds give 2,000,000 per second.
    const double bytes = static_cast<double>(to.bytesRead - from.bytesRead) +
                         static_cast<double>(to.bytesWritten - from.bytesWritten);
    return bytes / elapsed;
}

SensorReading<double> DiskIOProbe::sampleDiskThroughput(Date at) {
    const std::optional<DiskByteCounters> disk = reader_ ? busiest(reader_->readDiskByteCounters()) : std::nullopt;
    if (!disk) return SensorReading<double>::unsupported(localized("未发现系统磁盘累计读写计数器"));
    DiskByteSnapshot current{disk->bytesRead, disk->bytesWritten, at, disk->device};
    if (!previous_) {
        previous_ = std::move(current);
        return SensorReading<double>::warmingUp();
    }
    const std::optional<double> bytesPerSecond = rate(*previous_, current);
    previous_ = std::move(current);
    if (!bytesPerSecond) return SensorReading<double>::temporarilyUnavailable(localized("磁盘累计计数器无有效增量"));
    return SensorReading<double>::available(*bytesPerSecond, sourceLabel);
}

}  // namespace quelvara
