/*
 * Times a plain lookup, a lookup that fills in two integers, and a byte-rate format; the two
 * lookup benchmarks choose their table directory and language before the timed loop starts.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "services/Localization.h"
#include "services/UnitFormatters.h"
#include "services/PreferencesStore.h"

// Lookups against the build's own tables (build/resources, beside build/bench).
static void useBuildTables() {
    // The link names the running binary, so the working directory does not matter: build/bench/x
    // gives build/bench, then build/resources.
    const auto bench = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    quelvara::setLocalizationDirectory(bench.parent_path() / "resources");
    quelvara::standardPreferencesStore().setString("interfaceLanguage", "en");
}

static void BM_Localized(benchmark::State& state) {
    useBuildTables();
    for (auto _ : state) {
        benchmark::DoNotOptimize(quelvara::localized("不可用"));
    }
}
BENCHMARK(BM_Localized);

static void BM_LocalizedFormat(benchmark::State& state) {
    useBuildTables();
    for (auto _ : state) {
        benchmark::DoNotOptimize(quelvara::localizedFormat("%d 小时 %d 分钟", {std::int64_t{2}, std::int64_t{15}}));
    }
}
BENCHMARK(BM_LocalizedFormat);

static void BM_FormatByteRate(benchmark::State& state) {
    double rate = 1234567.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(quelvara::formatByteRate(rate));
        // A new input each pass: 1234567, then 1234568, and so on.
        rate += 1.0;
    }
}
BENCHMARK(BM_FormatByteRate);

BENCHMARK_MAIN();
