// The live-diagnosis page over a busy machine (200 sources, 1000 processes):
// one announced tick with every source listed, and one typed character in the
// source search. Targets: under 2 ms each.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <memory>

#include "PageBenchSupport.h"
#include "pages/live-diagnosis/LiveDiagnosisView.h"
#include "pages/live-diagnosis/LoadSourceList.h"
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

BENCHMARK(BM_LiveDiagnosisTickAllSources)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_LiveDiagnosisTypeOneCharacter)->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace
}  // namespace quelvara::bench
