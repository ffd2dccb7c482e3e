// One sample's diagnosis work: grouping, classification and task trees over a
// process list shaped like a busy desktop (a few deep lineages, wide application scopes).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "diagnosis/ApplicationLoad.h"
#include "diagnosis/DashboardTask.h"
#include "diagnosis/TaskClassification.h"

using namespace quelvara;

namespace {

std::vector<ProcessMetric> desktop(int count) {
    std::vector<ProcessMetric> processes;
    for (int i = 0; i < count; ++i) {
        ProcessMetric p;
        p.identity.pid = 1000 + i;
        p.identity.startTime = dateFromSecondsSince1970(1.7e9 + i * 0.37);
        p.identity.executablePath = "/usr/bin/worker" + std::to_string(i % 17);
        p.parentPID = i % 10 == 0 ? 1 : 1000 + i - 1 - (i % 3);
        p.name = "worker " + std::to_string(i % 40);
        p.command.command = p.name + (i % 7 == 0 ? " test" : " run");
        // Every fifth process in one of four application scopes, the rest in terminal tabs.
        if (i % 5 == 0) {
            const std::string id = "org.example.App" + std::to_string(i % 4);
            p.unit = "/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-" + id + "-" +
                     std::to_string(i % 4) + ".scope";
            p.application = ProcessApplication{id, "App " + std::to_string(i % 4)};
        } else {
            p.unit = "/user.slice/user-1000.slice/user@1000.service/app.slice/app-org.gnome.Terminal.slice/"
                     "vte-spawn-" + std::to_string(i / 10) + ".scope";
        }
        p.cpuPercent = (i * 37) % 100;
        p.diskBytesPerSecond = (i % 11) * 250'000.0;
        p.residentBytes = 1u << 20;
        p.duration = i;
        processes.push_back(std::move(p));
    }
    return processes;
}

void BM_SampleToTasks(benchmark::State& state) {
    const auto processes = desktop(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<DashboardTask> tasks;
        for (const auto& load : ApplicationLoad::loads(processes)) {
            tasks.emplace_back(load, TaskClassification(load));
        }
        benchmark::DoNotOptimize(tasks);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SampleToTasks)->RangeMultiplier(4)->Range(64, 4096)->Complexity();

// The grouping alone, into a fresh list each time.
void BM_Loads(benchmark::State& state) {
    const auto processes = desktop(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto loads = ApplicationLoad::loads(processes);
        benchmark::DoNotOptimize(loads);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Loads)->RangeMultiplier(4)->Range(64, 4096)->Complexity();

// The grouping as the store runs it: each sample written over the last one's loads.
void BM_LoadsRecycled(benchmark::State& state) {
    const auto processes = desktop(static_cast<int>(state.range(0)));
    std::vector<ApplicationLoad> loads;
    ApplicationLoad::Scratch scratch;
    ApplicationLoad::loads(processes, scratch, loads);
    for (auto _ : state) {
        ApplicationLoad::loads(processes, scratch, loads);
        benchmark::DoNotOptimize(loads);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadsRecycled)->RangeMultiplier(4)->Range(64, 4096)->Complexity();

// The kind of every load of one sample.
void BM_KindOf(benchmark::State& state) {
    const auto loads = ApplicationLoad::loads(desktop(static_cast<int>(state.range(0))));
    TaskClassificationScratch scratch;
    for (auto _ : state) {
        for (const auto& load : loads) benchmark::DoNotOptimize(TaskClassification::kindOf(load, scratch));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_KindOf)->RangeMultiplier(4)->Range(64, 4096)->Complexity();

// The kind of 200 loads of `members` processes each, none of them a known kind:
// every token list is searched to the end.
void BM_KindOfUnknown(benchmark::State& state) {
    static const char* const names[] = {"zsh", "worker", "python3", "ruby", "java", "perl"};
    std::vector<ApplicationLoad> loads(200);
    for (std::size_t l = 0; l < loads.size(); ++l) {
        loads[l].application = names[l % 6];
        for (int i = 0; i < state.range(0); ++i) {
            ProcessMetric p;
            p.name = names[(l + i) % 6];
            p.command.command = p.name + " --quiet job" + std::to_string(i);
            loads[l].processes.push_back(p);
        }
    }
    TaskClassificationScratch scratch;
    for (auto _ : state) {
        for (const auto& load : loads) benchmark::DoNotOptimize(TaskClassification::kindOf(load, scratch));
    }
}
BENCHMARK(BM_KindOfUnknown)->Arg(1)->Arg(5)->Arg(50);

}  // namespace

BENCHMARK_MAIN();
