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
// argument vector and working directory, its unit and application, its name) once
// per identity and reuses it while the pid, start time, executable and kernel name
// stay the same; a process may still retitle itself or change folder, so these are
// read again every `summaryRefreshTicks` reads. Each read takes every process's
// stat; its memory, disk counter and owner only when its processor time changed
// since they were read (a process that did not run changed none of them), on that
// same refresh, or for a new identity. While descriptors are to spare it keeps each
// listed process's stat open between reads (one descriptor each, a kernel thread's
// too, to pass it over cheaply); the processes beyond the budget are opened afresh.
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

    // The name shown for a process: the kernel's name (raw bytes), which the kernel
    // cuts to 15 bytes; when it has all 15 and the executable's file name, else the
    // first argument's, begins with it, that file name. An empty kernel name gives
    // the executable's file name.
    static std::string processName(std::string_view kernelName, std::string_view executablePath,
                                   std::string_view firstArgument);
    // How many desktop entries were looked up (once per application).
    std::size_t applicationNameLookups() const { return applicationNames_.lookups(); }

    // How many identities the reader keeps values of (the processes of the last read).
    std::size_t cachedIdentityCount() const { return kept_.processes.size(); }
    // How many descriptors the kept files may hold at most (one per process); 0 keeps none open.
    void setDescriptorBudget(std::size_t descriptors) { descriptorBudget_ = descriptors; }
    std::size_t descriptorBudget() const { return descriptorBudget_; }
    std::size_t keptFileCount() const { return kept_.files; }
    bool keepsFileOf(std::int32_t pid) const {
        const auto found = kept_.processes.find(pid);
        return found != kept_.processes.end() && found->second.stat.has_value();
    }

private:
    // What stays the same for one process identity. A value added here is read in
    // `readIdentityValues` and is never used for another identity.
    struct IdentityValues {
        ProcessIdentity identity;  // pid, start time and executable
        std::string kernelName;    // raw, as stat gives it: an exec renames the process, read again
        std::string name;          // the name shown (see `processName`)
        RedactedCommandSummary command;
        // From the cgroup, which changes only right after the process starts.
        ApplicationUnit unit;
        // Read for root's processes only (see `RawProcessMetric::loginSession`).
        std::optional<LoginSession> loginSession;
        bool loginSessionRead = false;
    };

    // What the last full read of a process gave besides its identity values: while
    // its processor time stays the same the process has not run, and these with it.
    struct FullRead {
        std::uint64_t cpuTicks = 0;  // utime + stime of that stat
        std::uint64_t cpuNanoseconds = 0;
        std::uint32_t userID = 0;
        std::uint64_t residentBytes = 0;
        std::uint64_t diskBytes = 0;
    };

    // One listed pid as the last read found it.
    struct KeptProcess {
        std::uint64_t startTicks = 0;  // with the pid, which process this is
        bool kernelThread = false;     // then nothing below is read
        IdentityValues values;
        FullRead full;
        std::uint64_t seenAtTick = 0;
        // Open for this very process: once it has ended every read through it says so.
        std::optional<ProcessFile> stat;
    };

    // What `readProcesses` keeps from one read to the next.
    struct Kept {
        std::unordered_map<std::int32_t, KeptProcess> processes;
        std::size_t files = 0;  // entries holding an open stat
    };

    // How a known pid read: still its process (with a record or passed over), or
    // another process or none now, to be read afresh.
    struct KnownRead {
        bool sameProcess = false;
        std::optional<RawProcessMetric> record;
    };

    // Without `kept`, one process read whole and nothing kept; without `names`, an
    // application's name is read from its desktop entry at once.
    std::optional<RawProcessMetric> read(std::int32_t pid, Date at, ProcessReadBuffers& buffers, Kept* kept,
                                         ApplicationDisplayNames* names) const;
    KnownRead readKnown(std::int32_t pid, Date at, KeptProcess& process, ProcessReadBuffers& buffers, Kept& kept,
                        std::optional<ProcessDirectory>& directory, ApplicationDisplayNames* names) const;
    std::optional<RawProcessMetric> readFresh(std::int32_t pid, Date at, ProcessReadBuffers& buffers, Kept* kept,
                                              std::optional<ProcessDirectory>& directory,
                                              ApplicationDisplayNames* names) const;
    static void readIdentityValues(const ProcessDirectory& directory, const ProcFsProcessRecord& process,
                                   IdentityValues& values);
    // Keeps `file` (this process's stat) when the budget allows and none is kept yet.
    void keepStat(KeptProcess& process, std::optional<ProcessFile>& file, Kept& kept) const;
    // The record of a process from its kept values and the stat just read.
    RawProcessMetric recordOf(const KeptProcess& process, const ProcStat& stat, Date at,
                              ApplicationDisplayNames* names) const;
    bool refreshDue(std::int32_t pid) const;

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
