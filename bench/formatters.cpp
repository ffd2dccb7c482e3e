/*
 * Times grouped decimal formatting of a value that grows by one each iteration, so successive
 * calls format different numbers.
 */
#include <benchmark/benchmark.h>

#include "services/NumberText.h"

static void BM_FormatDecimalGrouped(benchmark::State& state) {
    const quelvara::NumberFormatLocale locale;
    double value = 1234.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(quelvara::formatDecimal(value, 1, locale, true));
        value += 1.0;
    }
}
BENCHMARK(BM_FormatDecimalGrouped);

BENCHMARK_MAIN();
