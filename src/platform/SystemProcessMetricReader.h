#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ApplicationUnit.h"
#include "platform/DesktopEntryNames.h"
#include "platform/ProcFsProcessReader.h"
#include "sampling/ProcessMetricsProbe.h"

namespace quelvara {

// The current user's processes from /proc. The argument vector and the working
// directory are reduced to the redacted summary inside the read and go no further.
//
// `readProcesses` reads what one process identity keeps (the summary of its
// argument vector and working directory, its unit and application) once per
// identity and reuses it while the pid, start time, executable and kernel name
// stay the same; a process may still retitle itself or change folder, so the
// summary is read again every `summaryRefreshTicks` reads. While descriptors are
// to spare it also keeps each listed process's directory and per-read files open
// between reads (and a kernel thread's stat, to pass it over cheaply).
class SystemProcessMetricReader final : public RawProcessMetricReading {
public:
    static constexpr std::uint64_t summaryRefreshTicks = 10;

    // This machine's /proc, the user running the program and the desktop entries of its environment.
    SystemProcessMetricReader();
    SystemProcessMetricReader(ProcFsProcessReader procfs, std::uint32_t currentUserID,
                              ApplicationDisplayNames applicationNames = ApplicationDisplayNames::forThisUser());

    std::vector<RawProcessMetric> readProcesses(Date at) override;

    std::vector<std::int32_t> listPIDs() const { return procfs_.listPIDs(); }
    // One process of the current user, read whole; none when it is skipped.
    std::optional<RawProcessMetric> readProcess(std::int32_t pid, Date at) const;
    std::optional<std::string> executablePath(std::int32_t pid) const { return procfs_.executablePath(pid); }

    // How many desktop entries were looked up (once per application).
    std::size_t applicationNameLookups() const { return applicationNames_.lookups(); }
    // How many identities the reader keeps values of (the processes of the last read).
    std::size_t cachedIdentityCount() const { return kept_.identities.size(); }
    // How many descriptors the kept directories may hold at most; 0 keeps none open.
    void setDescriptorBudget(std::size_t descriptors) { descriptorBudget_ = descriptors; }
    std::size_t keptDirectoryCount() const { return kept_.directories; }
    bool keepsDirectoryOf(std::int32_t pid) const {
        const auto found = kept_.identities.find(pid);
        return found != kept_.identities.end() && found->second.directory.has_value();
    }

private:
    // What stays the same for one process identity. A value added here is read in
    // `readIdentityValues` and is never used for another identity.
    struct IdentityValues {
        ProcessIdentity identity;  // pid, start time and executable
        std::string kernelName;    // an exec renames the process: read again
        RedactedCommandSummary command;
        // From the cgroup, which changes only right after the process starts.
        ApplicationUnit unit;
        // Read for root's processes only (see `RawProcessMetric::loginSession`).
        std::optional<LoginSession> loginSession;
        bool loginSessionRead = false;
        std::uint64_t seenAtTick = 0;
        bool valuesRead = false;
        bool kernelThread = false;
        // Open for this very process: once it has ended every read through it says gone.
        std::optional<ProcessDirectory> directory;
    };

    // What `readProcesses` keeps from one read to the next.
    struct Kept {
        std::unordered_map<std::int32_t, IdentityValues> identities;
        std::size_t directories = 0;  // entries holding an open directory
    };

    // Without `kept`, one process read whole and nothing kept.
    // With `names`, application names are looked up there (read once per application).
    std::optional<RawProcessMetric> read(std::int32_t pid, Date at, ProcessReadBuffers* buffers, Kept* kept,
                                         ApplicationDisplayNames* names) const;
    static void readIdentityValues(const ProcessDirectory& directory, const ProcFsProcessRecord& process,
                                   IdentityValues& values);

    ProcFsProcessReader procfs_;
    std::uint32_t currentUserID_;
    ApplicationDisplayNames applicationNames_;
    Kept kept_;
    std::uint64_t tick_ = 0;
    ProcessReadBuffers buffers_;
    std::size_t descriptorBudget_;
    bool noSwapArea_ = false;  // as of the current read
    std::string languageOfRead_;  // the interface language of the current read
};

}  // namespace quelvara
