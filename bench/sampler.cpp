// Cost of one process sample beside the bare cost of reading the same /proc files.
//
// For 100, 500 and 2000 extra sleeping children of its own, the program times (in
// process CPU time) one full sample of the process probe over the real reader, and
// the same listing with every file the probe reads opened and read without parsing.
// It ends exactly the children it forked, by their pids, before it leaves.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/CompositionRoot.h"
#include "platform/SystemProcessMetricReader.h"
#include "sampling/ProcessMetricsProbe.h"
#include "services/UnitFormatters.h"

using namespace quelvara;

namespace {

std::vector<pid_t> children;

void endChildren() {
    for (const pid_t pid : children) ::kill(pid, SIGKILL);
    for (const pid_t pid : children) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    children.clear();
}

bool spawnChildrenUpTo(std::size_t count) {
    const pid_t parent = ::getpid();
    while (children.size() < count) {
        const pid_t pid = ::fork();
        if (pid < 0) {
            std::perror("fork");
            return false;
        }
        if (pid == 0) {
            // Die with the benchmark even if it is killed before it can end us.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(0);
            for (;;) ::pause();
        }
        children.push_back(pid);
    }
    return true;
}

double cpuSeconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Reads a file relative to `dir` and throws the bytes away.
std::size_t drain(int dir, const char* name) {
    const int fd = ::openat(dir, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char buffer[4096];
    std::size_t total = 0;
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) total += static_cast<std::size_t>(n);
    ::close(fd);
    return total;
}

// The probe's file accesses without any parsing: the listing, then stat and status of
// every process and, for the processes the probe listed, exe, io, cmdline and cwd.
std::size_t rawRead(const std::unordered_set<std::int32_t>& listed) {
    std::size_t bytes = 0;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return 0;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9') names.emplace_back(entry->d_name);
    }
    ::closedir(proc);
    char link[4096];
    for (const auto& name : names) {
        const int dir = ::open(("/proc/" + name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) continue;
        bytes += drain(dir, "stat");
        bytes += drain(dir, "status");
        if (listed.count(std::atoi(name.c_str())) != 0) {
            const ssize_t exe = ::readlinkat(dir, "exe", link, sizeof link);
            bytes += exe > 0 ? static_cast<std::size_t>(exe) : 0;
            bytes += drain(dir, "io");
            bytes += drain(dir, "cmdline");
            const ssize_t cwd = ::readlinkat(dir, "cwd", link, sizeof link);
            bytes += cwd > 0 ? static_cast<std::size_t>(cwd) : 0;
        }
        ::close(dir);
    }
    return bytes;
}

const char* stateName(SensorReadingState state) {
    switch (state) {
        case SensorReadingState::available:
            return "available";
        case SensorReadingState::unsupported:
            return "unsupported";
        case SensorReadingState::permissionDenied:
            return "permissionDenied";
        case SensorReadingState::temporarilyUnavailable:
            return "temporarilyUnavailable";
        case SensorReadingState::warmingUp:
            break;
    }
    return "warmingUp";
}

template <class Value, class Show>
void printReading(const char* label, const SensorReading<Value>& reading, Show show) {
    std::string text;
    if (const Value* value = reading.value()) {
        text = show(*value) + "  [" + *reading.source() + "]";
    } else if (const auto message = reading.failureMessage()) {
        text = *message;
    }
    std::printf("  %-22s %-22s %s\n", label, stateName(reading.state()), text.c_str());
}

void printSample(const SystemMetricSample& sample) {
    const auto number = [](int digits, const char* suffix) {
        return [digits, suffix](double value) {
            return displayText(SensorReading<double>::available(value, ""), digits, suffix);
        };
    };
    std::printf("\nLast default sample:\n");
    printReading("cpuUsage", sample.cpuUsage, number(0, "%"));
    printReading("temperatureCelsius", sample.temperatureCelsius, number(1, "°C"));
    printReading("fanRPM", sample.fanRPM, number(0, " RPM"));
    printReading("gpuUsage", sample.gpuUsage, number(0, "%"));
    printReading("diskBytesPerSecond", sample.diskBytesPerSecond, [](double v) { return formatByteRate(v); });
    printReading("memoryUsage", sample.memoryUsage, [](const SystemMemoryUsage& m) {
        return formatByteCount(m.usedBytes) + " / " + formatByteCount(m.totalBytes);
    });
    printReading("networkThroughput", sample.networkThroughput, [](const NetworkThroughput& n) {
        return "in " + formatByteRate(n.receivedBytesPerSecond) + ", out " + formatByteRate(n.sentBytesPerSecond);
    });
    printReading("battery chargePercent", sample.batteryPower.chargePercent, number(0, "%"));
    std::printf("  %-22s %s\n", "thermalState", std::string(rawValue(sample.thermalState)).c_str());

    std::printf("  processes: %zu\n", sample.processMetrics.size());
    std::vector<const ProcessMetric*> byCPU;
    for (const auto& p : sample.processMetrics) byCPU.push_back(&p);
    std::stable_sort(byCPU.begin(), byCPU.end(),
                     [](const ProcessMetric* a, const ProcessMetric* b) { return a->cpuPercent > b->cpuPercent; });
    std::printf("  highest CPU:\n");
    for (std::size_t i = 0; i < std::min<std::size_t>(5, byCPU.size()); ++i) {
        const auto& p = *byCPU[i];
        std::printf("    %7d  %6.1f%%  %-16s %s%s\n", p.identity.pid, p.cpuPercent, p.name.c_str(),
                    p.command.command.c_str(), p.command.project ? (" (" + *p.command.project + ")").c_str() : "");
    }
}

struct Figures {
    double probeSeconds = 0;
    double rawSeconds = 0;
    std::size_t listed = 0;
};

// Mean CPU time per pass over `passes` passes, after one warm-up pass of each.
Figures measure(int passes) {
    ProcessMetricsProbe probe(std::make_shared<SystemProcessMetricReader>());
    std::unordered_set<std::int32_t> listed;
    for (const auto& p : probe.sampleProcesses(currentDate())) listed.insert(p.identity.pid);
    rawRead(listed);

    Figures figures;
    std::size_t sink = 0;
    for (int i = 0; i < passes; ++i) {
        // Alternate the two so drift in the machine's load hits both alike.
        double start = cpuSeconds();
        figures.listed = probe.sampleProcesses(currentDate()).size();
        figures.probeSeconds += cpuSeconds() - start;
        start = cpuSeconds();
        sink += rawRead(listed);
        figures.rawSeconds += cpuSeconds() - start;
    }
    if (sink == 0) std::printf("(nothing read)\n");
    figures.probeSeconds /= passes;
    figures.rawSeconds /= passes;
    return figures;
}

}  // namespace

int main() {
    constexpr int kPasses = 10;
    std::printf("%8s %9s %12s %12s %7s %14s %14s\n", "children", "listed", "probe ms", "raw read ms", "ratio",
                "probe us/proc", "raw us/proc");
    int status = 0;
    for (const std::size_t count : {100u, 500u, 2000u}) {
        if (!spawnChildrenUpTo(count)) {
            status = 1;
            break;
        }
        const Figures f = measure(kPasses);
        const double n = static_cast<double>(std::max<std::size_t>(1, f.listed));
        std::printf("%8zu %9zu %12.3f %12.3f %6.2fx %14.2f %14.2f\n", count, f.listed, f.probeSeconds * 1e3,
                    f.rawSeconds * 1e3, f.probeSeconds / f.rawSeconds, f.probeSeconds / n * 1e6,
                    f.rawSeconds / n * 1e6);
    }

    // One full default sample with every probe, the second of a fresh sampler so rates exist.
    if (status == 0) {
        const auto sampler = makeSystemSampler();
        sampler->sample(currentDate());
        ::usleep(200'000);
        const double start = cpuSeconds();
        const SystemMetricSample sample = sampler->sample(currentDate());
        const double seconds = cpuSeconds() - start;
        std::printf("\nfull default sample with %zu children: %.3f ms CPU\n", children.size(), seconds * 1e3);
        printSample(sample);
    }
    endChildren();
    return status;
}
