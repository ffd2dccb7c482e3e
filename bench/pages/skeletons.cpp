// The page skeletons and the trend chart: one store tick (200 sources, 1000
// processes) announced to a page, a page repaint, and the chart with a
// 900-point series updated and repainted. Targets: an update and a repaint
// under 2 ms each.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>

#include "PageBenchSupport.h"
#include "pages/live-diagnosis/LiveDiagnosisView.h"
#include "pages/monitoring/OverviewDashboardView.h"
#include "shell/common/TrendChartView.h"

namespace quelvara::bench {
namespace {

// Only the announcement is timed, not the store's tick. Settling after the page is shown delivers
// the pending show and layout events, which would otherwise be charged to the first iteration.
template <class Page>
void pageUpdate(benchmark::State& state) {
    BenchStore store;
    auto page = std::make_unique<Page>(store.context());
    showInBenchWindow(*page);
    store.settle();
    store.timeAnnouncedTicks(state);
}

// The page's data stays the same during the loop, so this is the cost of painting alone, into an
// image of the page's size.
template <class Page>
void pageRepaint(benchmark::State& state) {
    BenchStore store;
    auto page = std::make_unique<Page>(store.context());
    showInBenchWindow(*page);
    // One announced tick after showing, then a settle, so the page has handled an update and its
    // pending events before the first timed render.
    store.tick();
    store.adapter.flush();
    store.settle();
    QImage image(page->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        page->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_LiveDiagnosisSkeletonUpdate(benchmark::State& state) { pageUpdate<LiveDiagnosisView>(state); }
void BM_LiveDiagnosisSkeletonRepaint(benchmark::State& state) { pageRepaint<LiveDiagnosisView>(state); }
void BM_OverviewSkeletonUpdate(benchmark::State& state) { pageUpdate<OverviewDashboardView>(state); }
void BM_OverviewSkeletonRepaint(benchmark::State& state) { pageRepaint<OverviewDashboardView>(state); }
// The update benchmarks fix their iteration count because the library would otherwise choose it
// from the timed part alone, while each iteration also pays for an untimed tick.
BENCHMARK(BM_LiveDiagnosisSkeletonUpdate)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_LiveDiagnosisSkeletonRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverviewSkeletonUpdate)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_OverviewSkeletonRepaint)->Unit(benchmark::kMicrosecond);

// A trend of `points` points (900: the 30-minute window at 2 s; 360: what the
// store's thinning leaves of it) with a filled CPU line, a dashed temperature
// line, a band, grid and labels.
struct ChartFixture {
    explicit ChartFixture(int points) : kPoints(points) {
        chart.resize(900, 300);
        TrendChartConfig config;
        config.xMin = 0;
        config.yMin = 0;
        config.yMax = 100;
        // The x of the last point, as points lie 2 apart from 0: 900 points end at 1798, 360
        // points at 718.
        config.xMax = 2.0 * (points - 1);
        // Seven labels spread evenly over the x range. Their text runs from 0m to 30m in steps of
        // five, whatever the point count.
        for (int i = 0; i <= 6; ++i) config.xLabels.push_back({config.xMax * i / 6, QStringLiteral("%1m").arg(i * 5)});
        for (int i = 0; i <= 4; ++i) config.yLabels.push_back({i * 25.0, QStringLiteral("%1%").arg(i * 25)});
        config.bands.push_back({80, 100, DashboardPalette::danger, 0.06, false});
        config.placeholder = QStringLiteral("waiting");
        chart.setConfig(config);
        for (int i = 0; i < kPoints; ++i) x.push_back(i * 2.0);
    }
    // Builds both lines with kPoints values each, matching x index by index. The shift moves the
    // waves along: value i at shift 3 equals value i + 3 at shift 0, apart from the gaps. The CPU
    // line stays within 10 to 90 and the temperature within 45 to 75, so both fit the 0 to 100
    // axis.
    std::vector<TrendSeries> series(int shift) const {
        TrendSeries cpu;
        cpu.id = QStringLiteral("cpu");
        cpu.color = DashboardPalette::accent;
        cpu.fillArea = true;
        cpu.markNewest = true;
        TrendSeries temperature;
        temperature.id = QStringLiteral("temperature");
        temperature.color = DashboardPalette::tintOrange;
        temperature.dashed = true;
        for (int i = 0; i < kPoints; ++i) {
            const double t = (i + shift) * 0.05;
            cpu.values.push_back(50 + 30 * std::sin(t) + 10 * std::sin(t * 7.3));
            // The gaps depend on i and not on the shift, so they stay in place while the line
            // moves. With 360 points they fall at 0, 97, 194 and 291.
            temperature.values.push_back(i % 97 == 0 ? std::nullopt : std::optional<double>(60 + 15 * std::cos(t)));
        }
        return {cpu, temperature};
    }

    const int kPoints;
    TrendChartView chart;
    std::vector<double> x;
};

void BM_TrendChartRepaint(benchmark::State& state) {
    ChartFixture fixture(static_cast<int>(state.range(0)));
    fixture.chart.setData(fixture.x, fixture.series(0));
    QImage image(fixture.chart.size(), QImage::Format_ARGB32_Premultiplied);
    // An untimed first render keeps one-time painting work out of the measurement.
    fixture.chart.render(&image);
    for (auto _ : state) {
        fixture.chart.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_TrendChartUpdateAndRepaint(benchmark::State& state) {
    ChartFixture fixture(static_cast<int>(state.range(0)));
    QImage image(fixture.chart.size(), QImage::Format_ARGB32_Premultiplied);
    // Sixteen shifted versions are built ahead, so the sines and the building of the vectors stay
    // out of the timed loop.
    std::vector<std::vector<TrendSeries>> ticks;
    for (int i = 0; i < 16; ++i) ticks.push_back(fixture.series(i));
    std::size_t next = 0;
    for (auto _ : state) {
        // The index wraps around, so the seventeenth iteration uses the first version again. Each
        // call still gets different values from the one before, so the chart is handed a real
        // change.
        fixture.chart.setData(fixture.x, ticks[next++ % ticks.size()]);
        fixture.chart.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The argument is the number of points, which the benchmarks read through state.range(0).
BENCHMARK(BM_TrendChartRepaint)->Arg(900)->Arg(360)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrendChartUpdateAndRepaint)->Arg(900)->Arg(360)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quelvara::bench
