// The hardware page: one store tick (200 sources, 1000 processes) announced to
// the page, which updates its summary, 60-second chart and sensor table.
// Target: under 2 ms per tick.
#include <benchmark/benchmark.h>

#include <memory>

#include "PageBenchSupport.h"
#include "pages/monitoring/HardwareMonitorView.h"

namespace quelvara::bench {
namespace {

void hardwareUpdate(benchmark::State& state, HardwareCategory category) {
    BenchStore store(40);  // a full 60-second window at 2 s
    auto page = std::make_unique<HardwareMonitorView>(store.context(), category);
    showInBenchWindow(*page);
    store.settle();
    store.timeAnnouncedTicks(state);
}

void BM_HardwareTemperatureTick(benchmark::State& state) { hardwareUpdate(state, HardwareCategory::temperature); }
void BM_HardwareDiskTick(benchmark::State& state) { hardwareUpdate(state, HardwareCategory::disk); }
BENCHMARK(BM_HardwareTemperatureTick)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_HardwareDiskTick)->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace
}  // namespace quelvara::bench
