#pragma once

// A store fed scripted ticks of a busy machine (200 sources, 1000 processes)
// through fakes, and the adapter the pages listen to.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "diagnosis/DashboardStore.h"
#include "shell/StoreTestSupport.h"
#include "shell/common/DashboardLayoutMetrics.h"
#include "shell/common/DashboardPage.h"
#include "shell/common/DashboardStoreAdapter.h"
#include "shell/common/DashboardStorePageActions.h"

namespace quelvara::bench {

// `sources` lineages of `perSource` processes each: a root, its children and
// grandchildren. `generation` moves the load around so each tick changes the ranking.
inline std::vector<ProcessMetric> busyProcesses(int sources, int perSource, int generation) {
    static const char* const names[] = {"node", "esbuild", "cargo", "rustc", "python3", "pytest", "clang", "make"};
    std::vector<ProcessMetric> result;
    result.reserve(static_cast<std::size_t>(sources * perSource));
    std::int32_t nextPID = 1000;
    for (int source = 0; source < sources; ++source) {
        const std::int32_t root = nextPID++;
        ProcessMetric head = testing::busyProcess(root, names[source % 8] + std::to_string(source), 1 + source % 7);
        result.push_back(head);
        std::int32_t parent = root;
        for (int i = 1; i < perSource; ++i) {
            const std::int32_t pid = nextPID++;
            const double cpu = ((source * 31 + i * 17 + generation * 13) % 97) * 0.9;
            ProcessMetric worker = testing::busyProcess(pid, names[(source + i) % 8], cpu);
            worker.parentPID = parent;
            worker.processGroupID = root;
            result.push_back(worker);
            if (i % 2 == 0) parent = pid;  // some depth
        }
    }
    return result;
}

inline SystemMetricSample busyMachineSample(int generation, int sources = 200, int perSource = 5) {
    SystemMetricSample sample;
    sample.timestamp = dateFromSecondsSince1970(1'800'000'000.0 + 2.0 * generation);
    sample.cpuUsage = SensorReading<double>::available(40 + generation % 30, "/proc/stat CPU ticks");
    sample.temperatureCelsius = SensorReading<double>::available(60 + generation % 20, "thermal zone");
    sample.fanRPM = SensorReading<double>::available(2000 + 10 * (generation % 50), "hwmon");
    sample.gpuUsage = SensorReading<double>::available(12, "drm");
    sample.diskBytesPerSecond = SensorReading<double>::available(1'000'000, "/proc/diskstats");
    sample.memoryUsage = SensorReading<SystemMemoryUsage>::available({8'000'000'000, 16'000'000'000}, "/proc/meminfo");
    sample.thermalState = SystemThermalState::fair;
    sample.processMetrics = busyProcesses(sources, perSource, generation);
    return sample;
}

// Shows a page at the size it has in a 1440 × 900 window (sidebar and header taken off).
inline void showInBenchWindow(QWidget& page) {
    page.resize(1440 - 240, 900 - 116);
    page.show();
}

// A store that has seen `warmUp` ticks, and its adapter.
struct BenchStore {
    explicit BenchStore(int warmUp = 3) {
        for (int i = 0; i < warmUp; ++i) tick();
        settle();
    }
    // One tick of the store; the adapter announces it at flush().
    void tick() { fed.store.handle(busyMachineSample(generation++)); }
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Each iteration an untimed tick, then its timed announcement: every page's
    // storeChanged runs inside.
    void timeAnnouncedTicks(benchmark::State& state) {
        for (auto _ : state) {
            state.PauseTiming();
            tick();
            state.ResumeTiming();
            adapter.flush();
        }
    }
    DashboardPageContext context(double width = 1440, double height = 900) {
        return {fed.store, actions, adapter, DashboardLayoutMetrics::forSize(width, height)};
    }

    testing::SampleFedStore fed;
    DashboardStoreAdapter adapter{fed.store.observation()};
    DashboardStorePageActions actions{fed.store};
    int generation = 0;
};

}  // namespace quelvara::bench
