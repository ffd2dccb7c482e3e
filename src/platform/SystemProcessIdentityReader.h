#pragma once

#include <filesystem>

#include "platform/ProcessIdentityReading.h"

namespace quelvara {

// Re-reads one process from <root>/<pid> (stat, status, exe), with start times
// computed exactly as the process probe computes them.
class SystemProcessIdentityReader final : public ProcessIdentityReading {
public:
    explicit SystemProcessIdentityReader(std::filesystem::path procRoot = "/proc");
    ProcessIdentityRead readTarget(std::int32_t pid) const override;

private:
    std::filesystem::path procRoot_;
};

}  // namespace quelvara
