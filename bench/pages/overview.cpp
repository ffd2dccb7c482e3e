// The overview page over a full 30-minute history at the 2-second interval (900
// samples, thinned by the store to about 300 points): one tick announced to the
// page, then its chart repainted (target: under 1 ms together), and for
// comparison the whole page repainted instead of the chart alone.
#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>

#include "PageBenchSupport.h"
#include "pages/monitoring/OverviewDashboardView.h"
#include "pages/monitoring/OverviewSystemTrend.h"

namespace quelvara::bench {
namespace {

constexpr int kHistorySamples = 900;

// The history of the last 30 minutes. Past samples keep no process list, so they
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

struct OverviewWithHistory {
    OverviewWithHistory() : store(0) {
        feedHistory(store);
        page = std::make_unique<OverviewDashboardView>(store.context());
        showInBenchWindow(*page);
        store.settle();
    }
    BenchStore store;
    std::unique_ptr<OverviewDashboardView> page;
};

template <bool wholePage>
void overviewTick(benchmark::State& state) {
    OverviewWithHistory fixture;
    QWidget& painted = wholePage ? static_cast<QWidget&>(*fixture.page) : *fixture.page->systemTrend()->chart();
    QImage image(painted.size(), QImage::Format_ARGB32_Premultiplied);
    painted.render(&image);
    const TrendChartView& chart = *fixture.page->systemTrend()->chart();
    int appended = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.store.tick();  // a busy machine: 200 sources, 1000 processes
        state.ResumeTiming();
        fixture.store.adapter.flush();  // the page's storeChanged runs inside
        painted.render(&image);
        benchmark::DoNotOptimize(image.constBits());
        if (chart.lastSeriesDrawing() == TrendChartView::SeriesDrawing::appended) ++appended;
    }
    state.counters["points"] = static_cast<double>(fixture.store.fed.store.trendSamples(1800).size());
    // How many ticks only moved the drawn series and drew their new end.
    state.counters["appended"] = static_cast<double>(appended) / static_cast<double>(state.iterations());
}

void BM_OverviewTickWithFullHistory(benchmark::State& state) { overviewTick<false>(state); }
void BM_OverviewTickWithFullHistoryWholePage(benchmark::State& state) { overviewTick<true>(state); }
BENCHMARK(BM_OverviewTickWithFullHistory)->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_OverviewTickWithFullHistoryWholePage)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
}  // namespace quelvara::bench
