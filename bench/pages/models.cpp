// The keyed item model fed from a store tick: 200 sources with their process
// trees (1000 processes) as rows with children, diffed into the model.
#include <benchmark/benchmark.h>

#include <QString>
#include <vector>

#include "PageBenchSupport.h"
#include "shell/common/KeyedItemModel.h"

namespace quelvara::bench {
namespace {

// Calls itself for the children, so the rows nest as deeply as the process tree. The CPU cell
// holds the number beside its rounded text: 12.6 shows as 13% and stays 12.6 as the value.
KeyedRow nodeRow(const DashboardProcessNode& node) {
    KeyedRow row{node.id,
                 {KeyedCell{QString::fromStdString(node.name), QString::fromStdString(node.name), std::nullopt, {}, {}},
                  KeyedCell{QString::number(node.cpu, 'f', 0) + QLatin1Char('%'), node.cpu, std::nullopt, {}, {}},
                  KeyedCell{QString::fromStdString(node.memory()), {}, std::nullopt, {}, {}}},
                 {}};
    for (const auto& child : node.children) row.children.push_back(nodeRow(child));
    return row;
}

// The top-level rows are the tasks, with their process trees below them. The empty last cell keeps
// a task row at three cells, like the node rows and the model's three columns.
std::vector<KeyedRow> taskRows(const DashboardStore& store) {
    std::vector<KeyedRow> rows;
    for (const auto& task : store.allTasks()) {
        KeyedRow row{task.id,
                     {KeyedCell{QString::fromStdString(task.application), {}, std::nullopt, {}, {}},
                      KeyedCell{QString::number(task.cpu, 'f', 0) + QLatin1Char('%'), task.cpu, std::nullopt, {}, {}},
                      KeyedCell{}},
                     {}};
        for (const auto& node : task.processTree) row.children.push_back(nodeRow(node));
        rows.push_back(std::move(row));
    }
    return rows;
}

void BM_KeyedItemModelTick(benchmark::State& state) {
    BenchStore store;
    KeyedItemModel model(3);
    // Filled once before timing, so the first iteration already measures an update and not the
    // first fill.
    model.setRows(taskRows(store.fed.store));
    for (auto _ : state) {
        state.PauseTiming();
        store.tick();
        state.ResumeTiming();
        // The timed part covers both building the rows from the store and handing them to the
        // model. The adapter takes no part, so nothing is flushed.
        model.setRows(taskRows(store.fed.store));
    }
    state.counters["rows"] = static_cast<double>(model.rowCount());
}
BENCHMARK(BM_KeyedItemModelTick)->Unit(benchmark::kMicrosecond)->Iterations(100);

}  // namespace
}  // namespace quelvara::bench
