#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sampling/Probes.h"

namespace quelvara {

// Lifetime byte totals of one physical disk.
struct DiskByteCounters {
    std::string device;
    std::uint64_t bytesRead = 0;
    std::uint64_t bytesWritten = 0;
    bool operator==(const DiskByteCounters&) const = default;
};

// The totals of every physical disk, in the system's order; empty when none can be read.
class DiskByteCounterReading {
public:
    virtual ~DiskByteCounterReading() = default;
    virtual std::vector<DiskByteCounters> readDiskByteCounters() = 0;
};

struct DiskByteSnapshot {
    std::uint64_t bytesRead = 0;
    std::uint64_t bytesWritten = 0;
    Date timestamp{};
    // The disk the totals came from: a rate across two different disks is meaningless.
    std::string device;
    bool operator==(const DiskByteSnapshot&) const = default;
};

class DiskIOProbe final : public DiskIOProbing {
public:
    static constexpr const char* sourceLabel = "/proc/diskstats";

    explicit DiskIOProbe(std::shared_ptr<DiskByteCounterReading> reader);

    SensorReading<double> sampleDiskThroughput(Date at) override;

    // The disk with the largest read + written total; of equal totals the first.
    static std::optional<DiskByteCounters> busiest(const std::vector<DiskByteCounters>& disks);
    // Bytes per second read plus written; nothing when the difference is rejected.
    static std::optional<double> rate(const DiskByteSnapshot& from, const DiskByteSnapshot& to);

    const std::optional<DiskByteSnapshot>& previous() const { return previous_; }

private:
    std::shared_ptr<DiskByteCounterReading> reader_;
    std::optional<DiskByteSnapshot> previous_;
};

}  // namespace quelvara
