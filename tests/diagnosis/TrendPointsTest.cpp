#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <deque>
#include <vector>

#include "DerivedTestSupport.h"
#include "diagnosis/TrendPoints.h"

using namespace quelvara;
using namespace quelvara::testing;

namespace {

// `count` samples one second apart ending at `end`; the cpu value is the index.
std::deque<SystemMetricSample> history(std::size_t count, double end = 10'000.0) {
    // With count 3 and end 10 the timestamps are 8, 9 and 10 and the CPU values 0, 1 and 2.
    std::deque<SystemMetricSample> samples;
    for (std::size_t i = 0; i < count; ++i) {
        samples.push_back(heatSample(end - static_cast<double>(count - 1 - i), static_cast<double>(i), 60.0));
    }
    return samples;
}

// Needs a CPU value in each point, because the optional is dereferenced unchecked; samples from
// history have one.
std::vector<int> indices(const std::vector<HeatTrendPoint>& points) {
    std::vector<int> result;
    for (const auto& point : points) result.push_back(static_cast<int>(*point.cpu));
    return result;
}

TEST(TrendPoints, EmptyHistoryGivesNoPoints) {
    EXPECT_TRUE(heatTrendPoints(std::deque<SystemMetricSample>{}, 300).empty());
    EXPECT_TRUE(hardwareTrendPoints(std::vector<SystemMetricSample>{}, 60).empty());
}

// Elapsed time is the window length minus the sample's age, so the newest sample, aged 0, lands at
// 1800 rather than at 0.
TEST(TrendPoints, SingleSampleSitsAtTheWindowEnd) {
    const auto points = heatTrendPoints(history(1), 1800);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_DOUBLE_EQ(points[0].elapsedSeconds, 1800.0);
}

struct ThinningCase {
    std::size_t samples;
    double window;
    std::size_t points;
    int first;
    int second;
    int last;
};

// GoogleTest finds this overload by argument-dependent lookup and prints readable parameters
// instead of raw bytes.
void PrintTo(const ThinningCase& c, std::ostream* os) { *os << c.samples << " in " << c.window << " s"; }

class Thinning : public ::testing::TestWithParam<ThinningCase> {};

TEST_P(Thinning, KeepsEveryStrideAndTheNewest) {
    const ThinningCase& c = GetParam();
    const auto points = heatTrendPoints(history(c.samples), c.window);
    // Has to be an ASSERT, as the next lines index the first two points.
    ASSERT_EQ(points.size(), c.points);
    const auto kept = indices(points);
    EXPECT_EQ(kept[0], c.first);
    EXPECT_EQ(kept[1], c.second);
    EXPECT_EQ(kept.back(), c.last);
    // Strict growth also shows that the newest sample is not appended twice when the stride
    // already lands on it, as with 361 samples, where stride 2 reaches index 360.
    for (std::size_t i = 1; i < kept.size(); ++i) EXPECT_LT(kept[i - 1], kept[i]);  // each once, in order
}

// The counts match a stride of samples / 360, rounded up. For 900 that is 3: indices 0 to 897 give
// 300 points and the newest, 899, is added for 301. For 1800 it is 5, giving 360 points plus index
// 1799.
INSTANTIATE_TEST_SUITE_P(Counts, Thinning,
                         ::testing::Values(
                             // Window wide enough for all samples.
                             ThinningCase{360, 4000, 360, 0, 1, 359},
                             ThinningCase{361, 4000, 181, 0, 2, 360},
                             ThinningCase{900, 4000, 301, 0, 3, 899},
                             ThinningCase{1800, 4000, 361, 0, 5, 1799},
                             // A 60-second window keeps the 61 samples at or after newest − 60.
                             ThinningCase{900, 60, 61, 839, 840, 899}));

// The next sample after a full window: the stride stays on the samples it kept,
// so the trend moves by one sample instead of being picked anew.
TEST(TrendPoints, ASampleKeptOnTheStrideStaysKeptWhenTheWindowMoves) {
    std::deque<SystemMetricSample> samples = history(1803);  // one second apart, cpu = running number
    const std::deque<SystemMetricSample> before(samples.begin(), samples.end() - 1);
    const auto earlier = indices(heatTrendPoints(before, 1800, 0));
    samples.pop_front();  // the history dropped its oldest sample
    const auto later = indices(heatTrendPoints(samples, 1800, 1));
    // 1801 samples in the window: every sixth, and the newest (off the stride).
    ASSERT_EQ(earlier.back(), 1801);
    EXPECT_EQ(earlier[1] - earlier[0], 6);
    EXPECT_LE(earlier.size(), 361u);
    // Everything else stays while it is in the window: a peak on the stride does
    // not blink from one sample to the next.
    for (std::size_t i = 0; i + 1 < earlier.size(); ++i) {
        if (earlier[i] < later.front()) continue;
        EXPECT_NE(std::find(later.begin(), later.end(), earlier[i]), later.end()) << earlier[i];
    }
    EXPECT_EQ(std::find(later.begin(), later.end(), 1801), later.end()) << "the earlier newest was off the stride";
    EXPECT_EQ(later.back(), 1802);
    for (std::size_t i = 0; i + 1 < later.size(); ++i) EXPECT_EQ(later[i] % 6, 0) << later[i];
}

TEST(TrendPoints, ElapsedIsMeasuredBackFromTheNewestSampleAndClamped) {
    std::vector<SystemMetricSample> samples{heatSample(100, 1, 50), heatSample(130, 2, 50), heatSample(160, 3, 50)};
    // An arrival-order history may hold a sample later than the last one; it is clamped to the window length.
    samples.insert(samples.begin() + 1, heatSample(170, 9, 50));
    // The reference is the last element, 160 s, not the latest time. The 170 s sample works out as
    // 50 + 10 = 60 and is cut to 50, and points keep the history's order.
    const auto points = heatTrendPoints(samples, 50);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_DOUBLE_EQ(points[0].elapsedSeconds, 50.0);  // 170 s: clamped
    EXPECT_DOUBLE_EQ(points[1].elapsedSeconds, 20.0);  // 130 s
    EXPECT_DOUBLE_EQ(points[2].elapsedSeconds, 50.0);  // the newest
    // The 100 s sample lies before the window start (110 s) and is left out.
    EXPECT_EQ(indices(points), (std::vector<int>{9, 2, 3}));
}

// The oldest of the 61 samples is exactly 60 seconds old; an exclusive bound would leave 60
// points.
TEST(TrendPoints, WindowStartIsInclusive) {
    const auto points = heatTrendPoints(history(61), 60);
    ASSERT_EQ(points.size(), 61u);
    EXPECT_DOUBLE_EQ(points.front().elapsedSeconds, 0.0);
}

TEST(TrendPoints, OldHistoryStillYieldsPoints) {
    // Ten minutes old relative to "now" does not matter: only the newest sample counts.
    const auto points = heatTrendPoints(history(5, -600.0), 300);
    EXPECT_EQ(points.size(), 5u);
}

TEST(TrendPoints, HeatPointTakesAvailableReadingsAndTheThermalState) {
    SystemMetricSample sample = heatSample(0, 42.0, std::nullopt, SystemThermalState::serious, 3100.0);
    // Overwrites the available 42.0, so the point must drop the value along with the permission.
    sample.cpuUsage = SensorReading<double>::permissionDenied("denied");
    const HeatTrendPoint point = HeatTrendPoint::make(sample, 12.5);
    EXPECT_EQ(point, (HeatTrendPoint{12.5, std::nullopt, std::nullopt, 3100.0, std::nullopt,
                                     SystemThermalState::serious}));
}

TEST(TrendPoints, HardwarePointFields) {
    SystemMetricSample sample = heatSample(5, 25.0, 61.0, SystemThermalState::nominal, 1500.0);
    sample.gpuUsage = reading(12.0);
    sample.diskBytesPerSecond = reading(2'000'000.0);
    sample.memoryUsage = SensorReading<SystemMemoryUsage>::available({4'000, 16'000}, "/proc/meminfo");
    sample.networkThroughput = SensorReading<NetworkThroughput>::available({300.0, 700.0}, "net");
    const HardwareTrendPoint point = HardwareTrendPoint::make(sample, 60.0);
    // Memory is 4000 of 16000, hence 25 percent, which happens to equal the CPU value.
    EXPECT_EQ(point, (HardwareTrendPoint{at(5), 60.0, 25.0, 12.0, 25.0, 61.0, 1500.0, 2'000'000.0, 300.0, 700.0}));

    sample.memoryUsage = SensorReading<SystemMemoryUsage>::available({4'000, 0}, "/proc/meminfo");
    sample.networkThroughput = SensorReading<NetworkThroughput>::temporarilyUnavailable("gone");
    sample.gpuUsage = SensorReading<double>::unsupported("no gpu");
    const HardwareTrendPoint degraded = HardwareTrendPoint::make(sample, 60.0);
    EXPECT_EQ(degraded.memoryPercent, 0.0);  // a total of 0 gives 0, not nothing
    EXPECT_EQ(degraded.networkReceivedBytesPerSecond, std::nullopt);
    EXPECT_EQ(degraded.networkSentBytesPerSecond, std::nullopt);
    EXPECT_EQ(degraded.gpu, std::nullopt);

    // A reading that is still warming up gives no value, unlike the zero total above.
    sample.memoryUsage = SensorReading<SystemMemoryUsage>::warmingUp();
    EXPECT_EQ(HardwareTrendPoint::make(sample, 0).memoryPercent, std::nullopt);
}

TEST(TrendPoints, HardwarePointsShareTheWindow) {
    const auto points = hardwareTrendPoints(history(900), 60);
    ASSERT_EQ(points.size(), 61u);
    // Thinning does not apply to these 61 samples, so the first point is the one at 9940 s.
    EXPECT_EQ(points.front().timestamp, at(10'000.0 - 60));
    EXPECT_DOUBLE_EQ(points.front().elapsedSeconds, 0.0);
    EXPECT_DOUBLE_EQ(points.back().elapsedSeconds, 60.0);
}

}  // namespace
