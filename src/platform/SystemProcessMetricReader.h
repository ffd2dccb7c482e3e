#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ProcFsProcessReader.h"
#include "sampling/ProcessMetricsProbe.h"

namespace quelvara {

// The current user's processes from /proc. The argument vector and the working
// directory are reduced to the redacted summary inside `readProcess` and go no further.
class SystemProcessMetricReader final : public RawProcessMetricReading {
public:
    // This machine's /proc and the user running the program.
    SystemProcessMetricReader();
    SystemProcessMetricReader(ProcFsProcessReader procfs, std::uint32_t currentUserID);

    std::vector<RawProcessMetric> readProcesses(Date at) override;

    std::vector<std::int32_t> listPIDs() const { return procfs_.listPIDs(); }
    // One process of the current user; none when it is skipped.
    std::optional<RawProcessMetric> readProcess(std::int32_t pid, Date at) const;
    std::optional<std::string> executablePath(std::int32_t pid) const { return procfs_.executablePath(pid); }

    // The innermost ".app" bundle holding the executable (case-sensitive).
    static std::optional<std::string> applicationPath(std::string_view executablePath);

private:
    ProcFsProcessReader procfs_;
    std::uint32_t currentUserID_;
};

}  // namespace quelvara
