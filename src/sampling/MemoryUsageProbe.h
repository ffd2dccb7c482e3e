#pragma once

#include <cstdint>
#include <memory>
#include <variant>

#include "sampling/Probes.h"

namespace quelvara {

// The page figures the memory reading is built from.
struct MemoryStatistics {
    std::uint64_t pageSize = 0;
    std::uint64_t freePages = 0;
    std::uint64_t speculativePages = 0;
    std::uint64_t physicalMemoryBytes = 0;
    bool operator==(const MemoryStatistics&) const = default;
};

enum class MemoryStatisticsFailure { pageSize, statistics };

class MemoryStatisticsReading {
public:
    virtual ~MemoryStatisticsReading() = default;
    virtual std::variant<MemoryStatistics, MemoryStatisticsFailure> readMemoryStatistics() = 0;
};

class MemoryUsageProbe final : public MemoryUsageProbing {
public:
    static constexpr const char* sourceLabel = "/proc/meminfo";

    explicit MemoryUsageProbe(std::shared_ptr<MemoryStatisticsReading> reader);

    SensorReading<SystemMemoryUsage> sampleMemoryUsage() override;

    // Used = total − min(free, total), free being (free + speculative) pages; never overflows.
    static SystemMemoryUsage usage(const MemoryStatistics& statistics);

private:
    std::shared_ptr<MemoryStatisticsReading> reader_;
};

}  // namespace quelvara
