/*
 * Times two trend builders over one synthetic history of 1800 samples, which each benchmark builds
 * before its timed loop so that only the conversion is measured.
 */
#include <benchmark/benchmark.h>

#include <deque>

#include "diagnosis/TrendPoints.h"
#include "sampling/SampleModel.h"

namespace {

// An hour of samples at the 2-second interval, as the history holds them.
std::deque<quelvara::SystemMetricSample> hourOfSamples() {
    std::deque<quelvara::SystemMetricSample> samples;
    // Timestamps run from 0 to 3598 seconds past the start. CPU cycles through 0 to 99 and
    // temperature through 50 to 89, so neighbouring samples differ and the series is not one flat
    // line.
    for (int i = 0; i < 1800; ++i) {
        quelvara::SystemMetricSample sample;
        sample.timestamp = quelvara::dateFromSecondsSince1970(1'800'000'000.0 + 2.0 * i);
        sample.cpuUsage = quelvara::SensorReading<double>::available(i % 100, "bench");
        sample.temperatureCelsius = quelvara::SensorReading<double>::available(50 + i % 40, "bench");
        sample.memoryUsage = quelvara::SensorReading<quelvara::SystemMemoryUsage>::available({4, 16}, "bench");
        samples.push_back(sample);
    }
    return samples;
}

void BM_HeatTrendPointsThirtyMinutes(benchmark::State& state) {
    const auto samples = hourOfSamples();
    for (auto _ : state) benchmark::DoNotOptimize(quelvara::heatTrendPoints(samples, 1800));
}
BENCHMARK(BM_HeatTrendPointsThirtyMinutes);

void BM_HardwareTrendPointsMinute(benchmark::State& state) {
    const auto samples = hourOfSamples();
    for (auto _ : state) benchmark::DoNotOptimize(quelvara::hardwareTrendPoints(samples, 60));
}
BENCHMARK(BM_HardwareTrendPointsMinute);

}  // namespace

BENCHMARK_MAIN();
