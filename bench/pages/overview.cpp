// The overview page over a full 30-minute history at the 2-second interval (900
// samples, thinned by the store to 361 points): one tick announced to the page,
// then the page repainted with its chart. Target: under 3 ms together.
#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>

#include "PageBenchSupport.h"
#include "pages/monitoring/OverviewDashboardView.h"

namespace quelvara::bench {
namespace {

constexpr int kHistorySamples = 900;

// The history of the last 30 minutes; its samples keep no process list, so they
// are fed with a small one to keep the set-up short.
void feedHistory(BenchStore& store) {
    for (int i = 0; i < kHistorySamples; ++i) {
        SystemMetricSample sample = busyMachineSample(store.generation++, 20, 5);
        if (i % 7 == 0) sample.temperatureCelsius = SensorReading<double>::unsupported("gap");  // gaps in one series
        store.fed.store.handle(std::move(sample));
    }
    store.adapter.flush();
    store.settle();
}

void BM_OverviewTickWithFullHistory(benchmark::State& state) {
    BenchStore store(0);
    feedHistory(store);
    auto page = std::make_unique<OverviewDashboardView>(store.context());
    page->resize(1440 - 240, 900 - 116);
    page->show();
    store.settle();
    QImage image(page->size(), QImage::Format_ARGB32_Premultiplied);
    page->render(&image);
    for (auto _ : state) {
        state.PauseTiming();
        store.tick();  // a busy machine: 200 sources, 1000 processes
        state.ResumeTiming();
        store.adapter.flush();  // the page's storeChanged runs inside
        page->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["points"] = static_cast<double>(store.fed.store.trendSamples(1800).size());
}

BENCHMARK(BM_OverviewTickWithFullHistory)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quelvara::bench
