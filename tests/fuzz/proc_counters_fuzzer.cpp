// The /proc text parsers and the rate rules behind them on arbitrary input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ProcDiskStatsReader.h"
#include "platform/ProcMeminfoReader.h"
#include "platform/ProcStatCPUTickReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvara;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t half = text.find('\f');
    const std::string_view first = text.substr(0, half);
    const std::string_view second = half == std::string_view::npos ? std::string_view{} : text.substr(half + 1);

    const auto before = ProcStatCPUTickReader::parse(first);
    const auto after = ProcStatCPUTickReader::parse(second);
    if (before && after) {
        if (const auto busy = ProcStatCPUUsageProbe::busyPercent(*before, *after)) {
            if (!(*busy >= 0 && *busy <= 100)) __builtin_trap();
        }
    }

    for (std::uint64_t pageSize : {std::uint64_t{1}, std::uint64_t{4096}}) {
        if (const auto statistics = ProcMeminfoReader::parse(text, pageSize)) {
            const SystemMemoryUsage usage = MemoryUsageProbe::usage(*statistics);
            if (usage.usedBytes > usage.totalBytes) __builtin_trap();
        }
    }

    const auto disksBefore = ProcDiskStatsReader::parse(first);
    const auto disksAfter = ProcDiskStatsReader::parse(second);
    const auto a = DiskIOProbe::busiest(disksBefore);
    const auto b = DiskIOProbe::busiest(disksAfter);
    if (a && b) {
        const Date start = dateFromSecondsSince1970(0);
        DiskIOProbe::rate({a->bytesRead, a->bytesWritten, start, a->device},
                          {b->bytesRead, b->bytesWritten, start + Seconds(1), b->device});
    }
    return 0;
}
