/*
 * Checks on the machine running the tests that the default factory returns a new sampler per call
 * and that a sample carries the date passed in.
 */
#include "platform/DefaultSampler.h"

#include <gtest/gtest.h>

namespace quelvara {
namespace {

TEST(DefaultSampler, SamplesThisMachineWithAFreshSamplerEachTime) {
    const auto first = makeDefaultSystemSampler();
    const auto second = makeDefaultSystemSampler();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->batteryRefreshInterval(), Seconds(10));
    const Date at = dateFromSecondsSince1970(1'700'000'000);
    EXPECT_EQ(first->sample(at).timestamp, at);
}

}  // namespace
}  // namespace quelvara
