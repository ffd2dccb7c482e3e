#include "platform/SystemProcessMetricReader.h"

#include <unistd.h>

#include "platform/ProcLoginSessionReader.h"
#include "platform/TextDecoding.h"

namespace quelvara {

namespace {

std::string_view lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

}  // namespace

SystemProcessMetricReader::SystemProcessMetricReader()
    : SystemProcessMetricReader(ProcFsProcessReader::system(), static_cast<std::uint32_t>(::getuid())) {}

SystemProcessMetricReader::SystemProcessMetricReader(ProcFsProcessReader procfs, std::uint32_t currentUserID)
    : procfs_(std::move(procfs)), currentUserID_(currentUserID) {}

std::vector<RawProcessMetric> SystemProcessMetricReader::readProcesses(Date at) {
    std::vector<RawProcessMetric> records;
    for (const std::int32_t pid : procfs_.listPIDs()) {
        if (auto record = readProcess(pid, at)) records.push_back(std::move(*record));
    }
    return records;
}

std::optional<RawProcessMetric> SystemProcessMetricReader::readProcess(std::int32_t pid, Date at) const {
    ProcessReadStatus status = ProcessReadStatus::unreadable;
    const auto directory = procfs_.openProcess(pid, status);
    if (!directory) return std::nullopt;
    auto read = procfs_.readProcess(*directory, pid, currentUserID_);
    if (read.status != ProcessReadStatus::present) return std::nullopt;
    ProcFsProcessRecord& process = *read.record;

    RawProcessMetric metric;
    {
        // Read only to be reduced at once; neither leaves this block.
        int error = 0;
        const auto cmdline = directory->readFile("cmdline", error);
        const std::vector<std::string> arguments = cmdline ? parseCmdline(*cmdline) : std::vector<std::string>{};
        const auto cwd = directory->readLink("cwd", error);
        const std::optional<std::string> workingDirectory =
            cwd ? std::optional<std::string>(decodeUTF8Lossy(*cwd)) : std::nullopt;
        metric.command = RedactedCommandSummary::make(process.identity.executablePath, arguments, workingDirectory);
    }

    metric.name = process.name.empty() ? std::string(lastPathComponent(process.identity.executablePath))
                                       : std::move(process.name);
    metric.applicationPath = applicationPath(process.identity.executablePath);
    metric.identity = std::move(process.identity);
    metric.parentPID = process.parentPID;
    metric.processGroupID = process.processGroupID;
    metric.userID = process.userID;
    metric.residentBytes = process.residentBytes;
    metric.totalCPUNanoseconds = process.cpuNanoseconds;
    metric.diskBytes = process.diskBytes;
    metric.sampledAt = at;
    // Only where it is used: under root, daemons and other logins are told apart by it.
    if (metric.userID == 0) metric.loginSession = readLoginSession(*directory);
    return metric;
}

std::optional<std::string> SystemProcessMetricReader::applicationPath(std::string_view executablePath) {
    // Components as a file path: the root "/" first, empty components dropped.
    std::vector<std::string_view> components;
    if (!executablePath.empty() && executablePath.front() == '/') components.push_back("/");
    for (std::size_t i = 0; i < executablePath.size();) {
        const std::size_t slash = executablePath.find('/', i);
        const std::size_t end = slash == std::string_view::npos ? executablePath.size() : slash;
        if (end > i) components.push_back(executablePath.substr(i, end - i));
        i = end + 1;
    }
    for (std::size_t k = components.size(); k-- > 0;) {
        if (!components[k].ends_with(".app")) continue;
        std::string path;
        for (std::size_t j = 0; j <= k; ++j) {
            if (!path.empty() && path.back() != '/') path += '/';
            path += components[j];
        }
        return path;
    }
    return std::nullopt;
}

}  // namespace quelvara
