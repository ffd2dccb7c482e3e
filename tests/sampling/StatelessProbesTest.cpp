/*
 * Tests the memory and GPU probes, which turn one raw read into one reading with nothing carried
 * over from earlier reads. Fakes return scripted results in place of the system's figures, and the
 * fixture fixes the language because failed readings are compared by their Chinese message.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ProbeTestSupport.h"
#include "sampling/GPUUsageProbe.h"
#include "sampling/MemoryUsageProbe.h"

namespace quelvara {
namespace {

using testing::ChineseInterfaceTest;
using testing::Script;

class FakeMemory final : public MeminfoReading {
public:
    Script<std::variant<MeminfoFigures, MeminfoFailure>> script;
    std::variant<MeminfoFigures, MeminfoFailure> readMeminfo() override { return script.take(); }
};

class FakeGPU final : public GPUUtilizationReading {
public:
    Script<std::vector<double>> script;
    std::vector<double> readUtilizationPercents() override { return script.take(); }
};

using MemoryUsageProbeTest = ChineseInterfaceTest;

TEST_F(MemoryUsageProbeTest, ReportsUsedAndTotalOrWhichReadFailed) {
    auto memory = std::make_shared<FakeMemory>();
    // Page size, available pages and physical bytes: 1024 pages of 4096 are 4 MiB, which leaves 12
    // of the 16 MiB used. The three results are taken in this order by the three calls below.
    memory->script.push(MeminfoFigures{4096, 1024, 16 * 1024 * 1024});
    memory->script.push(MeminfoFailure::pageSize);
    memory->script.push(MeminfoFailure::meminfo);
    MemoryUsageProbe probe(memory);

    EXPECT_EQ(probe.sampleMemoryUsage(), SensorReading<SystemMemoryUsage>::available(
                                             {16 * 1024 * 1024 - 1024 * 4096, 16 * 1024 * 1024}, "/proc/meminfo"));
    EXPECT_EQ(probe.sampleMemoryUsage(),
              SensorReading<SystemMemoryUsage>::temporarilyUnavailable("无法读取系统页面大小"));
    EXPECT_EQ(probe.sampleMemoryUsage(),
              SensorReading<SystemMemoryUsage>::temporarilyUnavailable("无法读取 /proc/meminfo"));
}

TEST(MemoryUsage, FreeBeyondThePhysicalMemoryMeansNothingUsed) {
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        const char* name;
        MeminfoFigures figures;
        std::uint64_t used;
    };
    // Used memory is the total minus page size times available pages, and it stops at 0 instead of
    // wrapping round. In the overflow case the product modulo 2^64 is 1, so a plain multiplication
    // would report 8191 bytes used instead of 0.
    const Case cases[] = {
        {"some available", {4096, 10, 100 * 4096}, 90 * 4096},
        {"available above total", {4096, 200, 100 * 4096}, 0},
        {"page count times size past 64 bits", {top, top, 8192}, 0},
        {"nothing available", {4096, 0, 8192}, 8192},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MemoryUsageProbe::usage(c.figures),
                  (SystemMemoryUsage{c.used, c.figures.physicalMemoryBytes}))
            << c.name;
    }
}

using GPUUsageProbeTest = ChineseInterfaceTest;

TEST_F(GPUUsageProbeTest, LargestLimitedValueOrUnsupported) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<double> percents;
        SensorReading<double> expected;
    };
    const auto unsupported = SensorReading<double>::unsupported("未发现 GPU 利用率通道");
    const auto available = [](double v) { return SensorReading<double>::available(v, "/sys/class/drm gpu_busy_percent"); };
    // Values are limited to 0 to 100 and the largest is reported. NaN is left out, and without
    // another value the result is the same as with no device. It stands first in the last case
    // because comparisons with NaN are false, so a simple running maximum begun from it would
    // never move on to 20.
    const Case cases[] = {
        {"no device", {}, unsupported},
        {"one device", {37}, available(37)},
        {"two devices, larger wins", {12, 64}, available(64)},
        {"above 100 counts as 100", {140}, available(100)},
        {"negative counts as 0", {-5}, available(0)},
        {"NaN is no value", {nan}, unsupported},
        {"NaN beside a value", {nan, 20}, available(20)},
    };
    for (const Case& c : cases) {
        auto gpu = std::make_shared<FakeGPU>();
        gpu->script.push(c.percents);
        EXPECT_EQ(GPUUsageProbe(gpu).sampleGPUUsage(), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace quelvara
