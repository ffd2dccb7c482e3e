// One per-sample tick of the dashboard store at several machine sizes, and the
// resident memory after an hour and a half of samples with process churn.
// Ticks run twice: with the plain services (in-memory defaults, the fixed
// locale) and with the program's own (QSettings defaults, QLocale), both over
// the build's own text tables.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "diagnosis/DashboardStore.h"
#include "support/ManualExecutor.h"
#include "services/LocaleService.h"
#include "services/Localization.h"
#include "services/MainExecutor.h"
#include "services/PreferencesStore.h"
#ifdef QUELVARA_BENCH_QT_SERVICES
#include "platform/qt/QtServices.h"
#endif

namespace quelvara {
namespace {

constexpr std::uint32_t kUser = 1000;

ProcessMetric makeProcess(std::int32_t pid, std::int32_t parentPID, const std::string& name, double cpu,
                          double startTime) {
    ProcessMetric metric;
    metric.identity = {pid, dateFromSecondsSince1970(startTime), "/home/user/.local/bin/" + name};
    metric.parentPID = parentPID;
    metric.processGroupID = parentPID;
    metric.userID = kUser;
    metric.name = name;
    metric.command = RedactedCommandSummary(name, std::string("project"));
    metric.cpuPercent = cpu;
    metric.residentBytes = 50'000'000;
    metric.diskBytesPerSecond = cpu * 10'000;
    metric.duration = 3600;
    return metric;
}

// `processes` processes in `lineages` lineages: a root per lineage, then its
// children and grandchildren. `generation` gives a tenth of the workers new
// pids, standing for processes that ended and new ones that started; the
// others keep theirs, as on a real machine.
// With `desktop`, as a desktop session's reader gives them: every fourth lineage an
// application in its own scope, the others terminal tabs whose shell leads its session.
std::vector<ProcessMetric> makeProcesses(int processes, int lineages, int generation, bool desktop = false) {
    static const char* const names[] = {"node", "esbuild", "cargo", "rustc", "python3", "pytest", "clang", "make"};
    std::vector<ProcessMetric> result;
    result.reserve(static_cast<std::size_t>(processes));
    const int perLineage = processes / lineages;
    for (int lineage = 0; lineage < lineages; ++lineage) {
        const std::int32_t first = 1000 + lineage * perLineage;
        result.push_back(makeProcess(first, 1, "zsh", 0.1, 1'700'000'000.0 + first));
        std::int32_t parent = first;
        for (int i = 1; i < perLineage; ++i) {
            const bool churned = (lineage * perLineage + i) % 10 == generation % 10;
            const std::int32_t pid = churned ? 500'000 + (generation * 7919) % 400'000 + lineage * perLineage + i
                                             : first + i;
            const double cpu = ((lineage * 31 + i * 17 + generation) % 97) * 0.9;
            result.push_back(makeProcess(pid, parent, names[(lineage + i) % 8], cpu, 1'700'000'000.0 + pid));
            if (i % 4 == 0) parent = pid;  // some depth
        }
        if (!desktop) continue;
        const std::string user = "/user.slice/user-1000.slice/user@1000.service/app.slice/";
        const bool application = lineage % 4 == 0;
        const std::string id = "org.example.Application" + std::to_string(lineage);
        const std::string unit = application ? user + "app-gnome-" + id + "-" + std::to_string(first) + ".scope"
                                             : user + "app-org.gnome.Terminal.slice/vte-spawn-" +
                                                   std::to_string(lineage) + "-4b6e0c1a-95f2-4d0e.scope";
        for (auto p = result.end() - perLineage; p != result.end(); ++p) {
            p->unit = unit;
            if (application) p->application = ProcessApplication{id, "Application " + std::to_string(lineage)};
            p->sessionID = first;
            p->hasControllingTerminal = !application;
        }
    }
    return result;
}

SystemMetricSample makeSample(double seconds, std::vector<ProcessMetric> processes) {
    SystemMetricSample sample;
    sample.timestamp = dateFromSecondsSince1970(1'800'000'000.0 + seconds);
    sample.cpuUsage = SensorReading<double>::available(45, "/proc/stat CPU ticks");
    sample.temperatureCelsius = SensorReading<double>::available(70, "applesmc");
    sample.fanRPM = SensorReading<double>::available(2500, "applesmc");
    sample.memoryUsage = SensorReading<SystemMemoryUsage>::available({8'000'000'000, 16'000'000'000}, "/proc/meminfo");
    sample.processMetrics = std::move(processes);
    return sample;
}

enum class Services { plain, program };

// Puts one kind of services in place for a benchmark, with a fresh preference
// file (the language left to the system, as at a first start).
class ServicesInPlace {
public:
    explicit ServicesInPlace(Services services) {
        const auto bench = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        setLocalizationDirectory(bench.parent_path() / "resources");
        if (services == Services::plain) {
            setStandardPreferencesStore(std::make_shared<InMemoryPreferencesStore>());
            setLocaleService(std::make_shared<LocaleService>());
            return;
        }
#ifdef QUELVARA_BENCH_QT_SERVICES
        char pattern[] = "/tmp/quelvara-bench-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        setStandardPreferencesStore(std::make_shared<QSettingsPreferencesStore>(QString::fromStdString(folder_ / "Quelvara.ini")));
        setLocaleService(std::make_shared<QtLocaleService>());
#endif
    }
    ~ServicesInPlace() {
        setStandardPreferencesStore(std::make_shared<InMemoryPreferencesStore>());
        setLocaleService(std::make_shared<LocaleService>());
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    ServicesInPlace(const ServicesInPlace&) = delete;
    ServicesInPlace& operator=(const ServicesInPlace&) = delete;

private:
    std::filesystem::path folder_;
};

std::unique_ptr<DashboardStore> makeStore(ManualExecutor& executor) {
    return std::make_unique<DashboardStore>(executor, std::nullopt, MonitoringInterval::twoSeconds,
                                            makeSystemTerminationController(), makeSystemMonitorFactory());
}

// First, so that no earlier benchmark's memory is counted.
long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

void BM_ResidentAfterLongSession(benchmark::State& state) {
    for (auto _ : state) {
        ManualExecutor executor;
        auto store = makeStore(executor);
        double seconds = 0;
        for (int tick = 0; tick < 1800; ++tick) {
            store->handle(makeSample(seconds += 2, makeProcesses(500, 100, tick)));
        }
        const long kilobytes = residentKilobytes();
        state.counters["VmRSS_MB"] = static_cast<double>(kilobytes) / 1024.0;
        state.counters["history"] = static_cast<double>(store->sampleHistory().samples().size());
        std::printf("resident after 1800 ticks of 500 processes: %.1f MB (VmRSS)\n", static_cast<double>(kilobytes) / 1024.0);
    }
}
BENCHMARK(BM_ResidentAfterLongSession)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Tick(benchmark::State& state) {
    const int processes = static_cast<int>(state.range(0));
    const int lineages = static_cast<int>(state.range(1));
    const auto services = static_cast<Services>(state.range(2));
    const bool desktop = state.range(3) != 0;
    ServicesInPlace inPlace(services);
    state.SetLabel(std::string(services == Services::plain ? "plain services" : "program services (Qt)") +
                   (desktop ? ", desktop units" : ""));
    std::vector<std::vector<ProcessMetric>> variants;
    for (int generation = 0; generation < 8; ++generation) {
        variants.push_back(makeProcesses(processes, lineages, generation, desktop));
    }
    ManualExecutor executor;
    auto store = makeStore(executor);
    double seconds = 0;
    std::size_t next = 0;
    // Warm up: ranking state and an hour of history, as in a long session.
    for (int i = 0; i < 1800; ++i) {
        store->handle(makeSample(seconds += 2, variants[next++ % variants.size()]));
    }
    for (auto _ : state) {
        state.PauseTiming();
        SystemMetricSample sample = makeSample(seconds += 2, variants[next++ % variants.size()]);
        state.ResumeTiming();
        store->handle(sample);
        benchmark::DoNotOptimize(store->allTasks().data());
    }
    state.SetComplexityN(processes);
    state.counters["tasks"] = static_cast<double>(store->allTasks().size());
}
BENCHMARK(BM_Tick)
    ->ArgNames({"processes", "sources", "services", "desktop"})
    ->Args({200, 40, 0, 0})
    ->Args({1000, 200, 0, 0})
    ->Args({1000, 200, 0, 1})
    ->Args({3000, 600, 0, 0})
#ifdef QUELVARA_BENCH_QT_SERVICES
    ->Args({200, 40, 1, 0})
    ->Args({1000, 200, 1, 0})
    ->Args({1000, 200, 1, 1})
    ->Args({3000, 600, 1, 0})
#endif
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quelvara

BENCHMARK_MAIN();
