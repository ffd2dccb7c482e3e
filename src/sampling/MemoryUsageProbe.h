#pragma once

#include <cstdint>
#include <memory>
#include <variant>

#include "sampling/Probes.h"

namespace quelvara {

// What the memory reading is built from: /proc/meminfo's MemAvailable in pages of
// the system's page size, and MemTotal.
struct MeminfoFigures {
    std::uint64_t pageSize = 0;
    std::uint64_t availablePages = 0;
    std::uint64_t physicalMemoryBytes = 0;
    bool operator==(const MeminfoFigures&) const = default;
};

enum class MeminfoFailure { pageSize, meminfo };

class MeminfoReading {
public:
    virtual ~MeminfoReading() = default;
    virtual std::variant<MeminfoFigures, MeminfoFailure> readMeminfo() = 0;
};

class MemoryUsageProbe final : public MemoryUsageProbing {
public:
    static constexpr const char* sourceLabel = "/proc/meminfo";

    explicit MemoryUsageProbe(std::shared_ptr<MeminfoReading> reader);

    SensorReading<SystemMemoryUsage> sampleMemoryUsage() override;

    // Used = total − min(available, total); never overflows.
    static SystemMemoryUsage usage(const MeminfoFigures& figures);

private:
    std::shared_ptr<MeminfoReading> reader_;
};

}  // namespace quelvara
