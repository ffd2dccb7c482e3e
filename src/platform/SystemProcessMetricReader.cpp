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
        if (auto record = read(pid, at, buffers_, &kept_, &applicationNames_)) records.push_back(std::move(*record));
    }
    // The values of processes that are gone (or no longer listed) go with them.
    std::erase_if(kept_.processes, [&](const auto& entry) {
        if (entry.second.seenAtTick == tick_) return false;
        if (entry.second.stat) --kept_.files;
        return true;
    });
    return records;
}

std::optional<RawProcessMetric> SystemProcessMetricReader::readProcess(std::int32_t pid, Date at) const {
    ProcessReadBuffers buffers;
    return read(pid, at, buffers, nullptr, nullptr);
}

bool SystemProcessMetricReader::refreshDue(std::int32_t pid) const {
    // The refresh of each pid falls on its own tick of the period, spreading the reads.
    return (tick_ + static_cast<std::uint64_t>(pid)) % summaryRefreshTicks == 0;
}

std::string SystemProcessMetricReader::processName(std::string_view kernelName, std::string_view executablePath,
                                                   std::string_view firstArgument) {
    constexpr std::size_t kKernelNameLimit = 15;  // TASK_COMM_LEN less its NUL
    if (kernelName.empty()) return std::string(lastPathComponent(executablePath));
    if (kernelName.size() == kKernelNameLimit) {
        // The kernel marks an executable replaced or removed on disk; the name is without it.
        std::string_view executable = executablePath;
        if (executable.ends_with(" (deleted)")) executable.remove_suffix(std::string_view(" (deleted)").size());
        // Bytes against bytes: a character the cut split still begins the same.
        for (const std::string_view path : {executable, firstArgument}) {
            const std::string_view file = lastPathComponent(path);
            if (file.size() > kKernelNameLimit && file.starts_with(kernelName)) return std::string(file);
        }
    }
    return decodeUTF8Lossy(kernelName);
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
    values.identity = process.identity;
    values.kernelName = process.kernelName;
    values.name = processName(process.kernelName, process.identity.executablePath,
                              arguments.empty() ? std::string_view() : std::string_view(arguments.front()));
    // Missing or malformed: no unit, no application; the process stays listed.
    std::string cgroup;
    values.unit = directory.readFileInto("cgroup", cgroup, error, 1 << 16) ? parseApplicationUnit(cgroup)
                                                                          : ApplicationUnit{};
    values.loginSessionRead = false;
    // Only where it is used: under root, daemons and other logins are told apart by it.
    // A process's login session changes only when it logs in again, so it is
    // kept and refreshed with the other values; ending a process reads it afresh.
    if (process.userID == 0) {
        values.loginSession = readLoginSession(directory);
        values.loginSessionRead = true;
    } else {
        values.loginSession.reset();
    }
}

void SystemProcessMetricReader::keepStat(KeptProcess& process, std::optional<ProcessFile>& file, Kept& kept) const {
    if (process.stat || !file || kept.files >= descriptorBudget_) return;
    process.stat = std::move(file);
    ++kept.files;
}

RawProcessMetric SystemProcessMetricReader::recordOf(const KeptProcess& process, const ProcStat& stat, Date at,
                                                     ApplicationDisplayNames* names) const {
    const IdentityValues& values = process.values;
    RawProcessMetric metric;
    metric.identity = values.identity;
    metric.parentPID = stat.parentPID;
    metric.processGroupID = stat.processGroupID;
    metric.userID = process.full.userID;
    metric.name = values.name;
    metric.unit = values.unit.unit;
    if (const auto& id = values.unit.applicationID) {
        // The name in the language chosen at this read, as readings' texts are.
        metric.application = ProcessApplication{
            *id, names != nullptr ? names->displayName(*id, languageOfRead_)
                                  : applicationNames_.readDisplayName(*id, interfaceLanguageCode())};
    }
    metric.sessionID = stat.sessionID;
    metric.hasControllingTerminal = stat.terminal != 0;
    metric.command = values.command;
    metric.residentBytes = process.full.residentBytes;
    metric.totalCPUNanoseconds = process.full.cpuNanoseconds;
    metric.diskBytes = process.full.diskBytes;
    metric.sampledAt = at;
    if (metric.userID == 0) metric.loginSession = values.loginSession;
    return metric;
}

std::optional<RawProcessMetric> SystemProcessMetricReader::read(std::int32_t pid, Date at,
                                                                ProcessReadBuffers& buffers, Kept* kept,
                                                                ApplicationDisplayNames* names) const {
    std::optional<ProcessDirectory> directory;
    if (kept != nullptr) {
        const auto found = kept->processes.find(pid);
        if (found != kept->processes.end()) {
            KnownRead known = readKnown(pid, at, found->second, buffers, *kept, directory, names);
            if (known.sameProcess) return std::move(known.record);
            // Its process ended: its values go before anything else is read, and the
            // pid (another process's now, or nobody's) is read afresh.
            if (found->second.stat) --kept->files;
            kept->processes.erase(found);
        }
    }
    return readFresh(pid, at, buffers, kept, directory, names);
}

SystemProcessMetricReader::KnownRead SystemProcessMetricReader::readKnown(
    std::int32_t pid, Date at, KeptProcess& process, ProcessReadBuffers& buffers, Kept& kept,
    std::optional<ProcessDirectory>& directory, ApplicationDisplayNames* names) const {
    constexpr KnownRead other{};
    int error = 0;
    // A stat opened now, through a directory opened now, is kept when the budget allows.
    std::optional<ProcessFile> opened;
    ProcessStatRead first;
    if (process.stat) {
        // Its own file: any answer but present means that its process ended.
        first = ProcFsProcessReader::readStat(*process.stat, buffers.stat);
    } else {
        ProcessReadStatus status = ProcessReadStatus::unreadable;
        directory = procfs_.openProcess(pid, status);
        if (!directory) return other;
        opened = directory->openFile("stat", error);
        if (!opened) return other;
        first = ProcFsProcessReader::readStat(*opened, buffers.stat);
    }
    // A directory opened now may be another process's: the start tells.
    if (first.status != ProcessReadStatus::present || first.stat->startTicks != process.startTicks ||
        isKernelThread(*first.stat) != process.kernelThread) {
        return other;
    }
    process.seenAtTick = tick_;
    if (process.kernelThread) {
        keepStat(process, opened, kept);
        return {true, std::nullopt};
    }

    const ProcStat& stat = *first.stat;
    const bool due = refreshDue(pid);
    const bool renamed = stat.name != process.values.kernelName;
    if (!due && !renamed && stat.userTicks + stat.systemTicks == process.full.cpuTicks) {
        // It has not run since its last full read.
        keepStat(process, opened, kept);
        return {true, recordOf(process, stat, at, names)};
    }

    // It ran, was renamed or is due: its other files through its directory.
    ProcessStatRead second;
    const ProcStat* current = &stat;
    if (!directory) {
        ProcessReadStatus status = ProcessReadStatus::unreadable;
        directory = procfs_.openProcess(pid, status);
        if (!directory) return other;
        // Opened after the read above: it is this process's only if that still runs now.
        second = ProcFsProcessReader::readStat(*process.stat, buffers.stat);
        if (second.status != ProcessReadStatus::present) return other;
        current = &*second.stat;
    }
    const bool readValues = due || renamed;
    ProcessReadResult read =
        procfs_.readRecord(*directory, pid, *current, currentUserID_, &buffers,
                           {.noSwapArea = noSwapArea_, .readExecutable = readValues});
    if (read.status != ProcessReadStatus::present) return other;
    ProcFsProcessRecord& record = *read.record;
    if (!readValues) record.identity.executablePath = process.values.identity.executablePath;
    if (readValues || !(record.identity == process.values.identity)) {
        readIdentityValues(*directory, record, process.values);
    } else if (record.userID == 0 && !process.values.loginSessionRead) {
        process.values.loginSession = readLoginSession(*directory);
        process.values.loginSessionRead = true;
    }
    process.full = {current->userTicks + current->systemTicks, record.cpuNanoseconds, record.userID,
                    record.residentBytes, record.diskBytes};
    keepStat(process, opened, kept);
    return {true, recordOf(process, *current, at, names)};
}

std::optional<RawProcessMetric> SystemProcessMetricReader::readFresh(std::int32_t pid, Date at,
                                                                     ProcessReadBuffers& buffers, Kept* kept,
                                                                     std::optional<ProcessDirectory>& directory,
                                                                     ApplicationDisplayNames* names) const {
    if (!directory) {
        ProcessReadStatus status = ProcessReadStatus::unreadable;
        directory = procfs_.openProcess(pid, status);
        if (!directory) return std::nullopt;
    }
    ProcessReadOptions options{.noSwapArea = noSwapArea_};
    if (procfs_.checkOwner(*directory, currentUserID_, options.owner) != ProcessReadStatus::present) {
        return std::nullopt;
    }
    // Read through the file to keep: it is this process's, as the directory is.
    int error = 0;
    std::optional<ProcessFile> file = directory->openFile("stat", error);
    if (!file) return std::nullopt;
    const ProcessStatRead stat = ProcFsProcessReader::readStat(*file, buffers.stat);
    if (stat.status != ProcessReadStatus::present) return std::nullopt;

    ProcessReadResult read = procfs_.readRecord(*directory, pid, *stat.stat, currentUserID_, &buffers, options);
    KeptProcess fresh;
    KeptProcess* process = &fresh;
    if (kept != nullptr && (read.status == ProcessReadStatus::present || read.kernelThread)) {
        process = &kept->processes[pid];
        process->startTicks = stat.stat->startTicks;
        process->seenAtTick = tick_;
        // A kernel thread stays one for its whole life: kept to be passed over.
        process->kernelThread = read.kernelThread;
        keepStat(*process, file, *kept);
    }
    if (read.status != ProcessReadStatus::present) return std::nullopt;
    const ProcFsProcessRecord& record = *read.record;
    readIdentityValues(*directory, record, process->values);
    process->full = {stat.stat->userTicks + stat.stat->systemTicks, record.cpuNanoseconds, record.userID,
                     record.residentBytes, record.diskBytes};
    return recordOf(*process, *stat.stat, at, names);
}

}  // namespace quelvara
