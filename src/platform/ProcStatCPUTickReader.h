#pragma once

#include <filesystem>

#include "sampling/CPUUsageProbe.h"

namespace quelvara {

// The first "cpu" line of <proc>/stat: user = user; nice = nice; system = system + irq + softirq;
// idle = idle + iowait (iowait alone may go down, the sum does not). Steal stays out, guest is
// already part of user.
class ProcStatCPUTickReader final : public CPUTickReading {
public:
    explicit ProcStatCPUTickReader(std::filesystem::path procRoot = "/proc");
    std::optional<CPUTickSnapshot> readTicks() override;

    static std::optional<CPUTickSnapshot> parse(std::string_view statText);

private:
    std::filesystem::path procRoot_;
};

}  // namespace quelvara
