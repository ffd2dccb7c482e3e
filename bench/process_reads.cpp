// Reading this machine's processes as the sampler does every interval, with a
// given number of extra idle processes this program starts and ends itself, and
// with the descriptor budget the soft limit leaves. Also compares keeping each
// process's files open between reads with opening them at every read.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/ProcFsProcessReader.h"
#include "platform/SystemProcessMetricReader.h"

namespace quelvara {
namespace {

// Idle children (`sleep`), ended and reaped by their own pids.
class ExtraProcesses {
public:
    explicit ExtraProcesses(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::execl("/bin/sleep", "sleep", "3600", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            if (pid > 0) pids_.push_back(pid);
        }
        ::usleep(200'000);  // let them reach exec
    }
    ~ExtraProcesses() {
        for (const pid_t pid : pids_) ::kill(pid, SIGKILL);
        for (const pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
    }
    ExtraProcesses(const ExtraProcesses&) = delete;
    ExtraProcesses& operator=(const ExtraProcesses&) = delete;

private:
    std::vector<pid_t> pids_;
};

// The steady state: every read after the first, as the sampler runs. Arguments:
// extra idle processes, and the descriptor budget of kept files (-1: the reader's
// own, from this process's limit; 0: none kept; 256: what a soft limit of 1024 leaves).
void BM_ReadProcesses(benchmark::State& state) {
    ExtraProcesses extra(static_cast<int>(state.range(0)));
    SystemProcessMetricReader reader;
    if (state.range(1) >= 0) reader.setDescriptorBudget(static_cast<std::size_t>(state.range(1)));
    std::size_t listed = reader.readProcesses(currentDate()).size();
    for (auto _ : state) {
        auto records = reader.readProcesses(currentDate());
        listed = records.size();
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["processes"] = static_cast<double>(reader.listPIDs().size());
    state.counters["listed"] = static_cast<double>(listed);
    // Time per listed process (the counter is inverted: seconds, not a rate).
    state.counters["per_process"] = benchmark::Counter(static_cast<double>(listed),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadProcesses)
    ->ArgNames({"extra", "budget"})
    ->ArgsProduct({{0, 1000, 2000}, {-1, 256, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Every process read as if new (the first read of a run).
void BM_ReadProcessesFirst(benchmark::State& state) {
    ExtraProcesses extra(static_cast<int>(state.range(0)));
    std::size_t listed = 0;
    for (auto _ : state) {
        SystemProcessMetricReader reader;
        auto records = reader.readProcesses(currentDate());
        listed = records.size();
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["listed"] = static_cast<double>(listed);
    state.counters["per_process"] = benchmark::Counter(static_cast<double>(listed),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadProcessesFirst)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The per-read files of the processes that are read whole (not kernel threads).
std::vector<std::int32_t> readablePIDs() {
    std::vector<std::int32_t> pids;
    const auto& procfs = ProcFsProcessReader::system();
    for (const std::int32_t pid : procfs.listPIDs()) {
        if (procfs.readProcess(pid).status == ProcessReadStatus::present) pids.push_back(pid);
    }
    return pids;
}

constexpr const char* kFiles[] = {"stat", "status", "io"};

// Open /proc/<pid>, then each file, one read, close.
void BM_FilesOpenedEachRead(benchmark::State& state) {
    ExtraProcesses extra(static_cast<int>(state.range(0)));
    const auto pids = readablePIDs();
    char buffer[4096];
    for (auto _ : state) {
        for (const std::int32_t pid : pids) {
            const int dir = ::open(("/proc/" + std::to_string(pid)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dir < 0) continue;
            for (const char* name : kFiles) {
                const int fd = ::openat(dir, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
                if (fd < 0) continue;
                benchmark::DoNotOptimize(::read(fd, buffer, sizeof buffer));
                ::close(fd);
            }
            ::close(dir);
        }
    }
    state.counters["processes"] = static_cast<double>(pids.size());
}
BENCHMARK(BM_FilesOpenedEachRead)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same files kept open between reads and read again from the start.
void BM_FilesKeptOpen(benchmark::State& state) {
    ExtraProcesses extra(static_cast<int>(state.range(0)));
    const auto pids = readablePIDs();
    std::vector<int> fds;
    for (const std::int32_t pid : pids) {
        for (const char* name : kFiles) {
            const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) fds.push_back(fd);
        }
    }
    char buffer[4096];
    for (auto _ : state) {
        for (const int fd : fds) benchmark::DoNotOptimize(::pread(fd, buffer, sizeof buffer, 0));
    }
    for (const int fd : fds) ::close(fd);
    state.counters["processes"] = static_cast<double>(pids.size());
    state.counters["descriptors"] = static_cast<double>(fds.size());
}
BENCHMARK(BM_FilesKeptOpen)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quelvara

BENCHMARK_MAIN();
