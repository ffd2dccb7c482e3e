// One reading of each Linux probe on this machine, as the sampler takes them every interval.
#include <benchmark/benchmark.h>

#include "platform/DrmGPUBusyReader.h"
#include "platform/HwmonReader.h"
#include "platform/ProcDiskStatsReader.h"
#include "platform/ProcMeminfoReader.h"
#include "platform/ProcStatCPUTickReader.h"
#include "platform/SysfsNetworkCounterReader.h"
#include "platform/SysfsPowerSupplyReader.h"

namespace quelvara {
namespace {

// Processor temperature and fans from the hardware monitors of a desktop with four
// devices (the AMD fixture tree: k10temp, nct6775 fans, amdgpu, nvme).
void hardwareMonitors(benchmark::State& state) {
    // Reads a fixed tree, so the sensors of the machine running this do not change the work. The
    // macro must be a string literal, because it is joined to the path at compile time.
    HwmonSensorProbe probe(std::make_shared<HwmonReader>(QUELVARA_FIXTURE_DIR "/hwmon-amd-desktop"));
    for (auto _ : state) benchmark::DoNotOptimize(probe.readSensors());
}
BENCHMARK(hardwareMonitors)->Unit(benchmark::kMicrosecond);

void cpuUsage(benchmark::State& state) {
    // Built once outside the loop: set-up is not timed, and state the probe keeps carries over to
    // the next reading.
    ProcStatCPUUsageProbe probe(std::make_shared<ProcStatCPUTickReader>());
    for (auto _ : state) benchmark::DoNotOptimize(probe.sampleCPUUsage());
}
BENCHMARK(cpuUsage);

void memoryUsage(benchmark::State& state) {
    MemoryUsageProbe probe(std::make_shared<ProcMeminfoReader>());
    for (auto _ : state) benchmark::DoNotOptimize(probe.sampleMemoryUsage());
}
BENCHMARK(memoryUsage);

void networkThroughput(benchmark::State& state) {
    NetworkIOProbe probe(std::make_shared<SysfsNetworkCounterReader>());
    Date at = currentDate();
    for (auto _ : state) {
        // A simulated clock: each pass moves on by one second however little real time went by, so
        // the third call gets the start time plus 3 s. Successive calls thus never share a
        // timestamp, and no waiting is needed. The rates returned are not real ones; only the cost
        // of a call counts here.
        at += Seconds(1);
        benchmark::DoNotOptimize(probe.sampleNetworkThroughput(at));
    }
}
BENCHMARK(networkThroughput);

void diskThroughput(benchmark::State& state) {
    DiskIOProbe probe(std::make_shared<ProcDiskStatsReader>());
    Date at = currentDate();
    for (auto _ : state) {
        // Simulated seconds again, as in networkThroughput.
        at += Seconds(1);
        benchmark::DoNotOptimize(probe.sampleDiskThroughput(at));
    }
}
BENCHMARK(diskThroughput);

void gpuUsage(benchmark::State& state) {
    GPUUsageProbe probe(std::make_shared<DrmGPUBusyReader>());
    for (auto _ : state) benchmark::DoNotOptimize(probe.sampleGPUUsage());
}
BENCHMARK(gpuUsage);

void batteryPower(benchmark::State& state) {
    SysfsPowerSupplyBatteryProbe probe(std::make_shared<SysfsPowerSupplyReader>());
    // One fixed time for all passes, which keeps the clock call out of the measurement.
    const Date at = currentDate();
    for (auto _ : state) benchmark::DoNotOptimize(probe.readBatteryPower(at));
}
BENCHMARK(batteryPower);

}  // namespace
}  // namespace quelvara

BENCHMARK_MAIN();
