#pragma once

#include <filesystem>

#include "sampling/DiskIOProbe.h"

namespace quelvara {

// Sectors read and written (× 512 bytes, whatever the disk's own sector size) from
// <proc>/diskstats, only for devices with <sys>/block/<dev>/device: physical disks, not
// partitions, loop, device-mapper, md or zram devices.
class ProcDiskStatsReader final : public DiskByteCounterReading {
public:
    explicit ProcDiskStatsReader(std::filesystem::path procRoot = "/proc", std::filesystem::path sysRoot = "/sys");
    std::vector<DiskByteCounters> readDiskByteCounters() override;

    // Every well-formed line, physical or not.
    static std::vector<DiskByteCounters> parse(std::string_view diskstatsText);

private:
    bool isPhysicalDisk(const std::string& device) const;

    std::filesystem::path procRoot_;
    std::filesystem::path sysRoot_;
};

}  // namespace quelvara
