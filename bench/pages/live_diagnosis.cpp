// The live-diagnosis page over a busy machine (200 sources, 1000 processes):
// one announced tick with every source listed, and one typed character in the
// source search; and a shell with 2000 idle children selected, its tree open
// on all of them: one announced tick and one repaint of the page. Targets:
// under 2 ms each.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QLineEdit>
#include <memory>

#include "PageBenchSupport.h"
#include "pages/live-diagnosis/LiveDiagnosisView.h"
#include "pages/live-diagnosis/LoadSourceList.h"
#include "pages/live-diagnosis/ProcessCompositionView.h"
#include "shell/common/SearchRow.h"

namespace quelvara::bench {
namespace {

std::unique_ptr<LiveDiagnosisView> shownPage(BenchStore& store) {
    auto page = std::make_unique<LiveDiagnosisView>(store.context(), std::string(), ProcessListScope::all);
    showInBenchWindow(*page);
    if (!store.fed.store.allTasks().empty()) store.fed.store.selectTask(store.fed.store.allTasks().front().id);
    store.tick();
    store.adapter.flush();
    store.settle();
    return page;
}

void BM_LiveDiagnosisTickAllSources(benchmark::State& state) {
    BenchStore store;
    auto page = shownPage(store);
    store.timeAnnouncedTicks(state);
    state.counters["rows"] = static_cast<double>(page->sourceList()->rowIDs().size());
}

void BM_LiveDiagnosisTypeOneCharacter(benchmark::State& state) {
    BenchStore store;
    auto page = shownPage(store);
    QLineEdit* edit = page->sourceList()->searchRow()->lineEdit();
    edit->setText(QStringLiteral("py"));
    bool longer = false;
    for (auto _ : state) {
        // "py" -> "pyt" and back: one character typed or deleted each time.
        edit->setText(longer ? QStringLiteral("py") : QStringLiteral("pyt"));
        longer = !longer;
    }
    state.counters["rows"] = static_cast<double>(page->sourceList()->rowIDs().size());
}

// One shell with `children` idle children (one of them busy, the target), so the
// path to the target opens the shell and every child is a visible row. Young
// children are under a minute old, so every row's duration text changes each tick.
SystemMetricSample largeTreeSample(int generation, int children, bool young = false) {
    SystemMetricSample sample = busyMachineSample(generation, 20, 5);
    const std::int32_t shell = 50'000;
    sample.processMetrics.push_back(testing::busyProcess(shell, "bash", 0.5));
    for (int i = 1; i <= children; ++i) {
        const double cpu = i == 7 ? 90 + generation % 5 : ((i + generation) % 13 == 0 ? 0.3 : 0.0);
        ProcessMetric child = testing::busyProcess(shell + i, "sleep", cpu);
        child.parentPID = shell;
        child.processGroupID = shell;
        if (young) child.duration = 1 + generation % 50;
        sample.processMetrics.push_back(child);
    }
    return sample;
}

struct LargeTree {
    static constexpr int kChildren = 2000;
    explicit LargeTree(bool youngChildren = false) : store(0), young(youngChildren) {
        for (int i = 0; i < 3; ++i) tick();
        page = std::make_unique<LiveDiagnosisView>(store.context(), std::string(), ProcessListScope::all);
        showInBenchWindow(*page);
        for (const auto& task : store.fed.store.allTasks()) {
            if (!task.processTree.empty() && task.processTree.front().pid == 50'000) store.fed.store.selectTask(task.id);
        }
        tick();
        store.adapter.flush();
        store.settle();
    }
    void tick() { store.fed.store.handle(largeTreeSample(store.generation++, kChildren, young)); }
    BenchStore store;
    bool young;
    std::unique_ptr<LiveDiagnosisView> page;
};

void BM_LiveDiagnosisTickLargeTree(benchmark::State& state) {
    LargeTree fixture(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        fixture.tick();
        state.ResumeTiming();
        fixture.store.adapter.flush();
    }
    state.counters["treeRows"] = static_cast<double>(fixture.page->processTree()->rowIDs().size());
}

void BM_LiveDiagnosisRepaintLargeTree(benchmark::State& state) {
    LargeTree fixture;
    QImage image(fixture.page->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        fixture.page->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["treeRows"] = static_cast<double>(fixture.page->processTree()->rowIDs().size());
}

BENCHMARK(BM_LiveDiagnosisTickAllSources)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_LiveDiagnosisTypeOneCharacter)->Unit(benchmark::kMicrosecond)->Iterations(400);
// Argument 1: every child is young, so every duration text changes.
BENCHMARK(BM_LiveDiagnosisTickLargeTree)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_LiveDiagnosisRepaintLargeTree)->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace
}  // namespace quelvara::bench
