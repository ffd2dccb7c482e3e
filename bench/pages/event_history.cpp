// The event-history page over a long session: 300 closed incidents and one
// running, each tick extending the running one (new peaks, a longer duration).
// Measured: a tick announced to the page, a filter change, and a repaint.
// Targets: an update under 2 ms, a repaint under 5 ms.
#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>

#include "PageBenchSupport.h"
#include "pages/monitoring/EventHistoryView.h"

namespace quelvara::bench {
namespace {

SystemMetricSample sessionSample(int generation, bool hot) {
    SystemMetricSample sample = busyMachineSample(generation, 20, 5);
    sample.thermalState = hot ? SystemThermalState::fair : SystemThermalState::nominal;
    sample.cpuUsage = SensorReading<double>::available(hot ? 40 + generation % 50 : 5, "/proc/stat CPU ticks");
    sample.temperatureCelsius = SensorReading<double>::available(hot ? 70 + generation % 25 : 45, "thermal zone");
    return sample;
}

// A store whose session holds `closed` finished incidents and one running.
struct SessionStore : BenchStore {
    explicit SessionStore(int closed = 300) : BenchStore(0) {
        for (int i = 0; i < closed; ++i) {
            fed.store.handle(sessionSample(generation++, true));
            fed.store.handle(sessionSample(generation++, false));
        }
        hotTick();
        adapter.flush();
        settle();
    }
    void hotTick() { fed.store.handle(sessionSample(generation++, true)); }
};

void BM_EventHistoryTick(benchmark::State& state) {
    SessionStore store;
    auto page = std::make_unique<EventHistoryView>(store.context());
    showInBenchWindow(*page);
    store.settle();
    for (auto _ : state) {
        state.PauseTiming();
        store.hotTick();
        state.ResumeTiming();
        store.adapter.flush();
    }
}

void BM_EventHistoryFilterChange(benchmark::State& state) {
    SessionStore store;
    auto page = std::make_unique<EventHistoryView>(store.context());
    showInBenchWindow(*page);
    store.settle();
    bool temperature = false;
    for (auto _ : state) {
        temperature = !temperature;
        page->setFilter(temperature ? EventHistoryFilter::temperature : EventHistoryFilter::highLoad);
    }
}

void BM_EventHistoryRepaint(benchmark::State& state) {
    SessionStore store;
    auto page = std::make_unique<EventHistoryView>(store.context());
    showInBenchWindow(*page);
    store.settle();
    QImage image(page->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        page->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(BM_EventHistoryTick)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_EventHistoryFilterChange)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_EventHistoryRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quelvara::bench
