#include "shell/CompositionRoot.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quelvara
