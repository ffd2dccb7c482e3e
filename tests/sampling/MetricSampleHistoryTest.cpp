/*
 * Appends samples at chosen seconds to a history of limited duration and compares the timestamps
 * still held with the expected ones. The edge cases are a table with results worked out by hand,
 * while the random run keeps a plain vector beside the history and trims it by the same rule. Both
 * go through the same two helpers, so a sample is nothing more than its timestamp here. The
 * remaining tests pin down the default duration, the numbering of held samples and the
 * independence of copies.
 */
#include "sampling/MetricSampleHistory.h"

#include <gtest/gtest.h>

#include <random>

namespace quelvara {
namespace {

SystemMetricSample sampleAt(double seconds) {
    SystemMetricSample sample;
    sample.timestamp = dateFromSecondsSince1970(seconds);
    return sample;
}

std::vector<double> timestamps(const MetricSampleHistory& history) {
    std::vector<double> result;
    for (const auto& sample : history.samples()) result.push_back(secondsSince1970(sample.timestamp));
    return result;
}

struct TrimCase {
    const char* name;
    double duration;
    std::vector<double> appended;
    std::vector<double> kept;
};

void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }

class HistoryTrim : public ::testing::TestWithParam<TrimCase> {};

TEST_P(HistoryTrim, DropsOnlySamplesStrictlyOlderThanTheNewOneMinusTheDuration) {
    const TrimCase& c = GetParam();
    MetricSampleHistory history{Seconds(c.duration)};
    for (double t : c.appended) history.append(sampleAt(t));
    EXPECT_EQ(timestamps(history), c.kept);
}

// The cutoff is the new timestamp minus the duration, and a sample equal to it stays. In
// ClockBackThenForward the append at 500 puts the cutoff at -3100 and drops nothing; the one at
// 5000 puts it at 1400, which drops 1000 and 500 but keeps 2000.
INSTANTIATE_TEST_SUITE_P(
    Edges, HistoryTrim,
    ::testing::Values(TrimCase{"ExactlyTheDurationOlderIsKept", 3600, {1000, 4600}, {1000, 4600}},
                      TrimCase{"OlderStillIsDropped", 3600, {999.99, 4600}, {4600}},
                      TrimCase{"SeveralDroppedAtOnce", 10, {1, 2, 3, 12.5, 14}, {12.5, 14}},
                      // The cutoff comes from the sample just appended, not the latest held.
                      TrimCase{"LaterSampleSurvivesAnEarlierAppend", 3600, {9000, 1000}, {9000, 1000}},
                      TrimCase{"ClockBackThenForward", 3600, {1000, 2000, 500, 5000}, {2000, 5000}},
                      TrimCase{"ArrivalOrderKeptAfterClockBack", 100, {50, 10, 20, 30, 125}, {50, 30, 125}},
                      TrimCase{"EqualTimestamps", 0, {5, 5, 5}, {5, 5, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MetricSampleHistory, StartsEmptyWithAnHourByDefault) {
    const MetricSampleHistory history;
    EXPECT_TRUE(history.samples().empty());
    EXPECT_EQ(history.duration(), Seconds(3600));
}

TEST(MetricSampleHistory, EachHeldSampleKeepsItsRunningNumber) {
    MetricSampleHistory history{Seconds(10)};
    EXPECT_EQ(history.firstSequence(), 0u);
    for (double t : {1.0, 2.0, 3.0}) history.append(sampleAt(t));
    EXPECT_EQ(history.firstSequence(), 0u);
    history.append(sampleAt(12.5));  // drops 1 and 2: the sample at 3 s is the third appended
    EXPECT_EQ(timestamps(history), (std::vector<double>{3, 12.5}));
    EXPECT_EQ(history.firstSequence(), 2u);
}

TEST(MetricSampleHistory, CopiesAreIndependent) {
    MetricSampleHistory history{Seconds(10)};
    history.append(sampleAt(1));
    MetricSampleHistory copy = history;
    // The cutoff of 90 drops the sample at 1 s from the copy, which must leave the original's
    // storage alone.
    copy.append(sampleAt(100));
    EXPECT_EQ(timestamps(history), (std::vector<double>{1}));
    EXPECT_EQ(timestamps(copy), (std::vector<double>{100}));
}

// Against the plain rule on every append, with clock jumps both ways.
TEST(MetricSampleHistory, MatchesTheRuleOverRandomClockJumps) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> step(-40, 60);
    MetricSampleHistory history{Seconds(300)};
    std::vector<double> expected;
    double t = 10'000;
    for (int i = 0; i < 2000; ++i) {
        // Steps average +10 s, but each 97th append, the first included, jumps back 700 s. That is
        // more than the 300 s held, so older arrivals are then later in time than the new sample.
        t += (i % 97 == 0) ? -700 : step(random);
        history.append(sampleAt(t));
        expected.push_back(t);
        // After a jump back, expired samples can lie anywhere in the list, so the whole vector is
        // searched and not just its front.
        std::erase_if(expected, [&](double held) { return held < t - 300; });
        ASSERT_EQ(timestamps(history), expected) << "after append " << i;
    }
}

}  // namespace
}  // namespace quelvara
