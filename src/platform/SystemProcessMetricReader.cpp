#include "platform/SystemProcessMetricReader.h"

#include <sys/resource.h>
#include <unistd.h>

#include "platform/ProcLoginSessionReader.h"
#include "platform/TextDecoding.h"
#include "services/Localization.h"

namespace quelvara {

namespace {

std::string_view lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

// Half of what the descriptor limit leaves above a reserve for the rest of the program.
std::size_t defaultDescriptorBudget() {
    constexpr rlim_t kReserve = 512;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    return limit.rlim_cur > kReserve ? static_cast<std::size_t>((limit.rlim_cur - kReserve) / 2) : 0;
}

}  // namespace

SystemProcessMetricReader::SystemProcessMetricReader()
    : SystemProcessMetricReader(ProcFsProcessReader::system(), static_cast<std::uint32_t>(::getuid())) {}

SystemProcessMetricReader::SystemProcessMetricReader(ProcFsProcessReader procfs, std::uint32_t currentUserID,
                                                     ApplicationDisplayNames applicationNames)
    : procfs_(std::move(procfs)),
      currentUserID_(currentUserID),
      applicationNames_(std::move(applicationNames)),
      descriptorBudget_(defaultDescriptorBudget()) {}

std::vector<RawProcessMetric> SystemProcessMetricReader::readProcesses(Date at) {
    ++tick_;
    noSwapArea_ = !procfs_.swapAreaListed();
    languageOfRead_ = interfaceLanguageCode();
    std::vector<RawProcessMetric> records;
    const std::vector<std::int32_t> pids = procfs_.listPIDs();
    records.reserve(pids.size());
    for (const std::int32_t pid : pids) {
        if (auto record = read(pid, at, &buffers_, &kept_, &applicationNames_)) records.push_back(std::move(*record));
    }
    // The values of processes that are gone (or no longer listed) go with them.
    std::erase_if(kept_.identities, [&](const auto& entry) {
        if (entry.second.seenAtTick == tick_) return false;
        if (entry.second.directory) --kept_.directories;
        return true;
    });
    return records;
}

std::optional<RawProcessMetric> SystemProcessMetricReader::readProcess(std::int32_t pid, Date at) const {
    return read(pid, at, nullptr, nullptr, nullptr);
}

void SystemProcessMetricReader::readIdentityValues(const ProcessDirectory& directory,
                                                   const ProcFsProcessRecord& process, IdentityValues& values) {
    // Read only to be reduced at once; neither leaves this block.
    int error = 0;
    const auto cmdline = directory.readFile("cmdline", error);
    const std::vector<std::string> arguments = cmdline ? parseCmdline(*cmdline) : std::vector<std::string>{};
    const auto cwd = directory.readLink("cwd", error);
    const std::optional<std::string> workingDirectory =
        cwd ? std::optional<std::string>(decodeUTF8Lossy(*cwd)) : std::nullopt;
    values.command = RedactedCommandSummary::make(process.identity.executablePath, arguments, workingDirectory);
    // Missing or malformed: no unit, no application; the process stays listed.
    std::string cgroup;
    values.unit = directory.readFileInto("cgroup", cgroup, error, 1 << 16) ? parseApplicationUnit(cgroup)
                                                                          : ApplicationUnit{};
}

std::optional<RawProcessMetric> SystemProcessMetricReader::read(std::int32_t pid, Date at,
                                                                ProcessReadBuffers* buffers, Kept* kept,
                                                                ApplicationDisplayNames* names) const {
    auto* identities = kept != nullptr ? &kept->identities : nullptr;
    IdentityValues* entry = nullptr;
    if (identities != nullptr) {
        const auto found = identities->find(pid);
        if (found != identities->end()) entry = &found->second;
    }
    const auto forget = [&] {
        if (entry->directory) --kept->directories;
        identities->erase(pid);
        entry = nullptr;
    };

    // A kept directory first. Any other answer than the one it gave before may
    // mean its process ended (and then reads as gone or as root's), and the pid
    // listed now may be another process's: read afresh below.
    std::optional<ProcessDirectory> opened;
    const ProcessDirectory* directory = nullptr;
    ProcessReadResult read;
    // The refresh of each pid falls on its own tick of the period, spreading the reads.
    const bool due = (tick_ + static_cast<std::uint64_t>(pid)) % summaryRefreshTicks == 0;
    // The executable read for this pid before, checked below against the start
    // time and name; refreshed with the other kept values.
    const std::string* knownExecutable =
        entry != nullptr && entry->valuesRead && !entry->kernelThread && !due ? &entry->identity.executablePath
                                                                              : nullptr;
    if (entry != nullptr && entry->directory) {
        // Its process was this user's (or a kernel thread) at the last read: the
        // status line tells a change of user as well as the owner would.
        read = procfs_.readProcess(*entry->directory, pid, currentUserID_, buffers,
                                   {.ownerFromDirectory = false, .noSwapArea = noSwapArea_,
                                    .executablePath = knownExecutable});
        const bool same = entry->kernelThread ? read.kernelThread : read.status == ProcessReadStatus::present;
        if (same) {
            directory = &*entry->directory;
        } else {
            forget();
        }
    }
    if (directory == nullptr) {
        ProcessReadStatus status = ProcessReadStatus::unreadable;
        opened = procfs_.openProcess(pid, status);
        if (!opened) {
            if (entry != nullptr) forget();
            return std::nullopt;
        }
        read = procfs_.readProcess(*opened, pid, currentUserID_, buffers,
                                   {.noSwapArea = noSwapArea_, .executablePath = knownExecutable});
        directory = &*opened;
    }

    // A kernel thread stays one for its whole life: keep passing it over.
    if (read.kernelThread && identities != nullptr) {
        if (entry == nullptr || !entry->kernelThread) {
            if (entry != nullptr) forget();
            entry = &(*identities)[pid];
            entry->kernelThread = true;
        }
        entry->seenAtTick = tick_;
        if (opened && kept->directories < descriptorBudget_ / ProcessDirectory::mostDescriptors) {
            opened->keepFilesOpen();
            entry->directory = std::move(opened);
            ++kept->directories;
        }
        return std::nullopt;
    }
    if (read.status != ProcessReadStatus::present) {
        if (entry != nullptr) forget();
        return std::nullopt;
    }
    ProcFsProcessRecord& process = *read.record;

    IdentityValues fresh;
    IdentityValues* values = &fresh;
    bool readValues = true;
    if (identities != nullptr) {
        if (entry == nullptr || entry->kernelThread) {
            if (entry != nullptr) forget();
            entry = &(*identities)[pid];
        }
        values = entry;
        // Kept values serve only the very same identity, and only until they are due.
        readValues = !values->valuesRead || due || !(values->identity == process.identity) ||
                     values->kernelName != process.name;
        values->seenAtTick = tick_;
        if (opened && kept->directories < descriptorBudget_ / ProcessDirectory::mostDescriptors) {
            opened->keepFilesOpen();
            values->directory = std::move(opened);
            directory = &*values->directory;
            ++kept->directories;
        }
    }
    if (readValues && knownExecutable != nullptr) {
        // Another process, or one that ran another program: its own executable.
        int error = 0;
        const auto exe = directory->readLink("exe", error);
        if (!exe) {
            if (entry != nullptr) forget();
            return std::nullopt;
        }
        process.identity.executablePath = decodeUTF8Lossy(*exe);
    }
    if (readValues) {
        readIdentityValues(*directory, process, *values);
        values->identity = process.identity;
        values->kernelName = process.name;
        values->valuesRead = true;
    }

    RawProcessMetric metric;
    metric.command = values->command;
    metric.unit = values->unit.unit;
    if (const auto& id = values->unit.applicationID) {
        // The name in the language chosen at this read, as readings' texts are.
        metric.application =
            ProcessApplication{*id, names != nullptr ? names->displayName(*id, languageOfRead_)
                                                     : applicationNames_.readDisplayName(*id, interfaceLanguageCode())};
    }
    metric.sessionID = process.sessionID;
    metric.hasControllingTerminal = process.hasControllingTerminal;
    metric.name = process.name.empty() ? std::string(lastPathComponent(process.identity.executablePath))
                                       : std::move(process.name);
    metric.identity = std::move(process.identity);
    metric.parentPID = process.parentPID;
    metric.processGroupID = process.processGroupID;
    metric.userID = process.userID;
    metric.residentBytes = process.residentBytes;
    metric.totalCPUNanoseconds = process.cpuNanoseconds;
    metric.diskBytes = process.diskBytes;
    metric.sampledAt = at;
    // Only where it is used: under root, daemons and other logins are told apart by it.
    // A process's login session changes only when it logs in again, so it is
    // kept and refreshed with the other values; ending a process reads it afresh.
    if (metric.userID == 0) {
        if (readValues || !values->loginSessionRead) {
            values->loginSession = readLoginSession(*directory);
            values->loginSessionRead = true;
        }
        metric.loginSession = values->loginSession;
    }
    return metric;
}

}  // namespace quelvara
