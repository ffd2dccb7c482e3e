/*
 * Runs the samplers and monitors that the composition root builds against the real machine. Each
 * call of a factory must yield a sampler of its own, and a sample must carry the time it was asked
 * for. Sensor values are compared only where the machine has no hardware monitors, since the
 * answer is fixed there.
 */
#include "shell/CompositionRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quelvara {
namespace {

TEST(SystemSampler, SamplesThisMachineWithAFreshSamplerEachTime) {
    const auto first = makeSystemSampler();
    const auto second = makeSystemSampler();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->batteryRefreshInterval(), Seconds(10));
    const Date at = dateFromSecondsSince1970(1'700'000'000);
    EXPECT_EQ(first->sample(at).timestamp, at);
}

TEST(SystemSampler, EveryMonitorOfTheFactoryHasItsOwnFreshSampler) {
    const auto factory = makeSystemMonitorFactory();
    const auto first = factory(Seconds(2));
    const auto second = factory(Seconds(5));
    EXPECT_NE(first.sampler(), second.sampler());
    EXPECT_EQ(first.interval(), Seconds(2));
    EXPECT_EQ(second.interval(), Seconds(5));
}

// A machine without hardware monitors (a container, a virtual machine) says so in both readings.
TEST(SystemSampler, WithoutHardwareMonitorsHeatReadsAsNoService) {
    // With the directory present the readings depend on the chips behind it, so no fixed answer
    // can be expected and the test is skipped, not failed.
    if (std::filesystem::exists("/sys/class/hwmon")) GTEST_SKIP() << "this machine has hardware monitors";
    const auto sample = makeSystemSampler()->sample(dateFromSecondsSince1970(1'700'000'000));
    const auto missing = SensorReading<double>::unsupported("系统没有可连接的硬件监控芯片（hwmon）服务");
    EXPECT_EQ(sample.temperatureCelsius, missing);
    EXPECT_EQ(sample.fanRPM, missing);
}

}  // namespace
}  // namespace quelvara
