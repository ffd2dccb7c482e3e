#include "app/CompositionRoot.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/SystemProcessMetricReader.h"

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

// The hwmon-present path, on every machine: the composed sampler reads the hardware monitors
// it is pointed at and puts the probe's readings into the sample.
TEST(SystemSampler, HeatComesFromTheHardwareMonitorsItIsGiven) {
    const std::filesystem::path fixtures = QUELVARA_FIXTURE_DIR;
    std::string folder = (std::filesystem::temp_directory_path() / "quelvara-hwmon-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::filesystem::path empty = folder;  // a hwmon class folder without devices
    using Reading = SensorReading<double>;
    const Reading noService = Reading::unsupported("系统没有可连接的硬件监控芯片（hwmon）服务");
    const struct {
        std::filesystem::path root;
        Reading temperature;
        Reading fan;
    } cases[] = {
        {fixtures / "hwmon-intel-laptop", Reading::available(62, "hwmon coretemp CPU temperature sensors"),
         Reading::available(2650, "hwmon thinkpad fan sensors")},
        {fixtures / "hwmon-intel-mac", Reading::available(68, "hwmon applesmc CPU temperature sensors"),
         Reading::available(2050, "hwmon applesmc fan sensors")},
        {fixtures / "hwmon-nvme-gpu", Reading::unsupported("未发现可识别的处理器温度通道"),
         Reading::unsupported("硬件监控芯片（hwmon）未返回明确的风扇 RPM")},
        {empty, noService, noService},
        {fixtures / "no-such-tree", noService, noService},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root.string());
        const auto sample = makeSystemSampler({c.root})->sample(dateFromSecondsSince1970(1'700'000'000));
        EXPECT_EQ(sample.temperatureCelsius, c.temperature);
        EXPECT_EQ(sample.fanRPM, c.fan);
    }
    std::filesystem::remove(empty);
}

// The usual soft limit of a desktop (1024) is raised to the hard one at start and kept
// for the programs started later, and the process reader's budget of kept files
// follows the limit in effect.
TEST(SystemSampler, TheOpenFileLimitIsRaisedToTheHardOne) {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    if (saved.rlim_max <= 1024) GTEST_SKIP() << "the hard limit leaves nothing to raise";
    rlimit usual = saved;
    usual.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &usual), 0);
    const std::size_t before = SystemProcessMetricReader().descriptorBudget();

    const OpenFileLimitRaise first = raiseOpenFileLimit();
    EXPECT_TRUE(first.atHardLimit);
    EXPECT_EQ(first.startedWith, rlim_t(1024));
    rlimit raised{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &raised), 0);
    EXPECT_EQ(raised.rlim_cur, saved.rlim_max);
    EXPECT_EQ(raised.rlim_max, saved.rlim_max);
    const OpenFileLimitRaise again = raiseOpenFileLimit();  // already there
    EXPECT_TRUE(again.atHardLimit);
    EXPECT_EQ(again.startedWith, saved.rlim_max);
    EXPECT_GT(SystemProcessMetricReader().descriptorBudget(), before);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
}

}  // namespace
}  // namespace quelvara
