/*
 * Checks how RecoveryEvaluator compares a later sample with a baseline and turns the pair into a
 * recovery state. Until 120 seconds have passed the answer is recovering, whatever the readings
 * say. From then on processor, temperature and fan are judged separately, and one large enough
 * drop means recovered. A metric counts only if both samples have a reading for it, and with no
 * such metric the answer is insufficientData.
 */
#include "diagnosis/RecoveryEvaluator.h"

#include <gtest/gtest.h>

#include <optional>

namespace quelvara {
namespace {

using State = DashboardRecoveryState;

// A missing number becomes a reading without a value, not a zero, so the evaluator can tell
// "unknown" from "idle".
SensorReading<double> reading(std::optional<double> value) {
    return value ? SensorReading<double>::available(*value, "test") : SensorReading<double>::warmingUp();
}

SystemMetricSample sampleAt(double seconds, std::optional<double> cpu, std::optional<double> temperature,
                            std::optional<double> fan) {
    SystemMetricSample sample;
    sample.timestamp = dateFromSecondsSince1970(seconds);
    sample.cpuUsage = reading(cpu);
    sample.temperatureCelsius = reading(temperature);
    sample.fanRPM = reading(fan);
    return sample;
}

// The window starts at the baseline's own timestamp. Its default length is the 120 seconds that
// the tests below rely on.
RecoveryEvaluator evaluatorFor(const SystemMetricSample& baseline) {
    return RecoveryEvaluator{baseline, baseline.timestamp, RecoveryEvaluator::defaultObservationWindow};
}

TEST(RecoveryEvaluator, StaysRecoveringUntilTheWindowHasPassed) {
    const auto evaluator = evaluatorFor(sampleAt(1000, 80, 90, 4000));
    // These readings have dropped far enough for recovered, so only the time holds the answer
    // back. The edge belongs to the end: 1000 + 120 = 1120 already counts as passed.
    EXPECT_EQ(evaluator.evaluate(sampleAt(1000, 10, 50, 1000)), State::recovering);
    EXPECT_EQ(evaluator.evaluate(sampleAt(1119.9, 10, 50, 1000)), State::recovering);
    EXPECT_EQ(evaluator.evaluate(sampleAt(1120.0, 10, 50, 1000)), State::recovered);
    // A sample from before the baseline (clock set back) is still inside the window.
    EXPECT_EQ(evaluator.evaluate(sampleAt(900, 10, 50, 1000)), State::recovering);
}

struct ThresholdCase {
    const char* name;
    std::optional<double> cpuBefore, cpuAfter;
    std::optional<double> temperatureBefore, temperatureAfter;
    std::optional<double> fanBefore, fanAfter;
    State expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ThresholdCase. Failures then show the case name instead of raw bytes.
void PrintTo(const ThresholdCase& c, std::ostream* out) { *out << c.name; }

class RecoveryThresholds : public testing::TestWithParam<ThresholdCase> {};

TEST_P(RecoveryThresholds, DecideAtTheWindowEdge) {
    const auto& c = GetParam();
    const auto evaluator = evaluatorFor(sampleAt(0, c.cpuBefore, c.temperatureBefore, c.fanBefore));
    EXPECT_EQ(evaluator.evaluate(sampleAt(120, c.cpuAfter, c.temperatureAfter, c.fanAfter)), c.expected) << c.name;
}

const std::nullopt_t none = std::nullopt;

// The processor must fall by ten points or a fifth of its baseline, whichever is more: from 80
// that is 16, so 64 passes and 65 does not. From 30 a fifth is only 6, so the floor of ten
// applies. The fan needs a tenth: from 2000 that is 200, so 1800 passes and 1801 fails. A fan
// baseline of zero needs its own exclusion, since a drop of 0 would otherwise meet a tenth of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecoveryThresholds,
    testing::Values(
        ThresholdCase{"cpu drop reaches the ten point floor", 30, 19, none, none, none, none, State::recovered},
        ThresholdCase{"cpu drop just short of the floor", 30, 20.5, none, none, none, none, State::noImprovement},
        ThresholdCase{"cpu drop below twenty percent of base", 80, 65, none, none, none, none, State::noImprovement},
        ThresholdCase{"cpu drop of exactly twenty percent", 80, 64, none, none, none, none, State::recovered},
        ThresholdCase{"cpu went up", 30, 60, none, none, none, none, State::noImprovement},
        ThresholdCase{"temperature drop of two degrees", none, none, 80.0, 78.0, none, none, State::recovered},
        ThresholdCase{"temperature drop short of two degrees", none, none, 80.0, 78.1, none, none,
                      State::noImprovement},
        ThresholdCase{"fan base zero never improves", none, none, none, none, 0, 0, State::noImprovement},
        ThresholdCase{"fan drop of ten percent", none, none, none, none, 2000, 1800, State::recovered},
        ThresholdCase{"fan drop short of ten percent", none, none, none, none, 2000, 1801, State::noImprovement},
        ThresholdCase{"fan alone decides when the rest is missing", none, 50, 70, none, 3000, 2000,
                      State::recovered},
        ThresholdCase{"one improvement is enough", 50, 60, 80, 77, 2000, 2500, State::recovered},
        ThresholdCase{"nothing comparable in the baseline", none, 10, none, 40, none, 1000,
                      State::insufficientData},
        ThresholdCase{"nothing comparable afterwards", 80, none, 90, none, 4000, none, State::insufficientData}),
    [](const testing::TestParamInfo<ThresholdCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names and needs them to
        // be unique. Only spaces are replaced, so case names must not contain other punctuation.
        std::string name = info.param.name;
        for (char& ch : name) {
            if (ch == ' ') ch = '_';
        }
        return name;
    });

TEST(RecoveryEvaluator, WarmingUpBaselineIsNeverReadAsZero) {
    auto baseline = sampleAt(0, none, 80, none);
    baseline.cpuUsage = SensorReading<double>::warmingUp();
    const auto evaluator = evaluatorFor(baseline);
    // Were the warming-up processor read as 0, a rise to 50 % would count as comparable.
    EXPECT_EQ(evaluator.evaluate(sampleAt(120, 50, 79, none)), State::noImprovement);
    // With the temperature gone as well, no metric has both values. A processor baseline read as 0
    // would give noImprovement here instead.
    EXPECT_EQ(evaluator.evaluate(sampleAt(120, 50, none, none)), State::insufficientData);
}

TEST(DashboardRecoveryMetrics, KeepsOnlyAvailableReadings) {
    auto sample = sampleAt(0, 42, none, 1200);
    // A denied reading has to end up empty just like one that is warming up, whatever the reason
    // for the missing value.
    sample.temperatureCelsius = SensorReading<double>::permissionDenied("denied");
    sample.thermalState = SystemThermalState::serious;
    const DashboardRecoveryMetrics metrics(sample);
    EXPECT_EQ(metrics.cpu, 42);
    EXPECT_EQ(metrics.temperature, std::nullopt);
    EXPECT_EQ(metrics.fanRPM, 1200);
    EXPECT_EQ(metrics.thermalState, SystemThermalState::serious);
}

}  // namespace
}  // namespace quelvara
