/*
 * Pins down the three monitoring intervals: their order, raw texts and lengths in seconds. One
 * table drives the checks in both directions, from case to text and back, so a renamed or
 * reordered case shows up here.
 */
#include "services/MonitoringInterval.h"

#include <gtest/gtest.h>

#include <tuple>

namespace quelvara {
namespace {

TEST(MonitoringInterval, CasesInListingOrderWithRawTextsAndPeriods) {
    const auto all = allMonitoringIntervals();
    ASSERT_EQ(all.size(), 3u);
    const std::tuple<MonitoringInterval, const char*, int> expected[] = {
        {MonitoringInterval::twoSeconds, "twoSeconds", 2},
        {MonitoringInterval::fiveSeconds, "fiveSeconds", 5},
        {MonitoringInterval::tenSeconds, "tenSeconds", 10}};
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& [interval, raw, seconds] = expected[i];
        EXPECT_EQ(all[i], interval);
        EXPECT_EQ(rawValue(interval), raw);
        EXPECT_EQ(monitoringIntervalFromRaw(raw), interval);
        EXPECT_EQ(wholeSeconds(interval), seconds);
        EXPECT_EQ(duration(interval), Seconds(seconds));
    }
    // Lookup is exact: different case, a bare number or an empty text gives no interval.
    for (const char* wrong : {"TwoSeconds", "2", "twoseconds", ""}) {
        EXPECT_EQ(monitoringIntervalFromRaw(wrong), std::nullopt) << wrong;
    }
}

}  // namespace
}  // namespace quelvara
