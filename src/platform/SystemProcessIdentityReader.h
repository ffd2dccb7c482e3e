#pragma once

#include <memory>

#include "platform/ProcFsProcessReader.h"
#include "sampling/ProcessIdentityReading.h"

namespace quelvara {

// Re-reads one process through the same /proc reader as the process list, so
// start times come out bit for bit the same (one boot time, one formula).
class SystemProcessIdentityReader final : public ProcessIdentityReading {
public:
    // Without a reader: this machine's, ProcFsProcessReader::system().
    explicit SystemProcessIdentityReader(std::shared_ptr<const ProcFsProcessReader> reader = nullptr);
    ProcessIdentityRead readTarget(std::int32_t pid) const override;

private:
    std::shared_ptr<const ProcFsProcessReader> reader_;
};

}  // namespace quelvara
