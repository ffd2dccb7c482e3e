/*
 * Drives a sampler built on fake probes and checks the order of its reads, its reuse of battery
 * reads and its locking. The fakes report to one shared ProbeLog, which the tests compare with the
 * samples that come back. Time is passed in as an offset from kStart, so no test has to wait. The
 * battery is the one probe whose read may be skipped, which is why its reads are also counted
 * separately.
 */
#include "sampling/SystemMetricSampler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "FakeProbes.h"

namespace quelvara {
namespace {

using testing::FakeBattery;
using testing::FakeCPU;
using testing::makeFakeSampler;
using testing::ProbeLog;

const Date kStart = dateFromSecondsSince1970(1'700'000'000);

TEST(SystemMetricSampler, ReadsEveryProbeInTheFixedOrderAndFillsTheMatchingFields) {
    auto log = std::make_shared<ProbeLog>();
    auto sampler = makeFakeSampler(log);

    const SystemMetricSample sample = sampler->sample(kStart);

    // Nine calls fill ten readings, because the single sensors call delivers both the temperature
    // and the fan speed.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"sensors", "battery", "cpu", "thermal", "gpu", "disk", "memory",
                                                    "network", "processes"}));
    // All dated probes get the moment passed to sample, so the parts of one sample belong to the
    // same time.
    EXPECT_EQ(log->dates, (std::vector<Date>(4, kStart)));  // battery, disk, network, processes
    EXPECT_EQ(sample.timestamp, kStart);
    EXPECT_EQ(sample.temperatureCelsius, SensorReading<double>::available(61.5, "temp"));
    EXPECT_EQ(sample.fanRPM, SensorReading<double>::available(2400, "fan"));
    EXPECT_EQ(sample.cpuUsage, SensorReading<double>::available(12, "cpu"));
    EXPECT_EQ(sample.thermalState, SystemThermalState::serious);
    // An unsupported reading is passed on as it is and does not stop the probes that come after
    // it.
    EXPECT_EQ(sample.gpuUsage, SensorReading<double>::unsupported("no gpu"));
    EXPECT_EQ(sample.diskBytesPerSecond, SensorReading<double>::available(3e6, "disk"));
    EXPECT_EQ(sample.memoryUsage, SensorReading<SystemMemoryUsage>::available({4, 16}, "memory"));
    EXPECT_EQ(sample.networkThroughput, SensorReading<NetworkThroughput>::available({100, 200}, "network"));
    EXPECT_EQ(sample.batteryPower.sampledAt, kStart);
    // Checked before indexing, because the next line would read past the end of an empty list.
    ASSERT_EQ(sample.processMetrics.size(), 1u);
    EXPECT_EQ(sample.processMetrics[0].name, "worker");
}

struct BatteryCase {
    const char* name;
    std::vector<double> offsets;       // sample times, seconds after kStart
    // Must be as long as offsets, since both are indexed by the same sample number.
    std::vector<double> readOffsets;   // sampledAt the samples carry, in order
    int batteryReads;
};

// GoogleTest finds this by argument-dependent lookup and names the case in its messages; without
// it the struct would be printed as raw bytes.
void PrintTo(const BatteryCase& c, std::ostream* os) { *os << c.name; }

class BatteryCache : public ::testing::TestWithParam<BatteryCase> {};

TEST_P(BatteryCache, ReusesTheLastReadOnlyWithinTheRefreshInterval) {
    const BatteryCase& c = GetParam();
    // The log and sampler are new for each case, so the first sample always has to read the
    // battery.
    auto log = std::make_shared<ProbeLog>();
    auto sampler = makeFakeSampler(log);

    for (std::size_t i = 0; i < c.offsets.size(); ++i) {
        const auto sample = sampler->sample(kStart + Seconds(c.offsets[i]));
        // sampledAt carries the time of the real read, so an offset older than the sample's own
        // shows that the read was reused.
        EXPECT_EQ(sample.batteryPower.sampledAt, kStart + Seconds(c.readOffsets[i])) << "sample " << i;
    }
    EXPECT_EQ(log->batteryReads, c.batteryReads);
}

// A read is reused while its age is at least 0 and below 10 seconds. With samples at 100, 50, 55
// and 60, the step back to 50 gives a negative age and forces a read, 55 is 5 seconds later and
// reuses it, and 60 is exactly 10 seconds later and reads again: three reads.
INSTANTIATE_TEST_SUITE_P(
    Edges, BatteryCache,
    ::testing::Values(BatteryCase{"SameMoment", {0, 0}, {0, 0}, 1},
                      BatteryCase{"JustUnderTheInterval", {0, 9.99}, {0, 0}, 1},
                      BatteryCase{"ExactlyTheInterval", {0, 10.0}, {0, 10.0}, 2},
                      BatteryCase{"ClockSetBack", {0, -0.01}, {0, -0.01}, 2},
                      BatteryCase{"ClockSetBackThenForwardAgain", {100, 50, 55, 60}, {100, 50, 50, 60}, 3},
                      // The interval counts from the last real read, not from the last sample.
                      BatteryCase{"EveryFifthSampleAtTwoSeconds",
                                  {0, 2.1, 4.2, 6.3, 8.4, 10.5, 12.6},
                                  {0, 0, 0, 0, 0, 10.5, 10.5},
                                  2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemMetricSampler, BatteryPowerAloneUsesTheSameCache) {
    auto log = std::make_shared<ProbeLog>();
    // With a 5 second interval, the read made by batteryPower at 0 also serves the sample at 4.9,
    // and the call at 5 reads again. That makes two reads for three calls, whichever of the two
    // methods asks.
    auto sampler = makeFakeSampler(log, Seconds(5));
    EXPECT_EQ(sampler->batteryPower(kStart).sampledAt, kStart);
    EXPECT_EQ(sampler->sample(kStart + Seconds(4.9)).batteryPower.sampledAt, kStart);
    EXPECT_EQ(sampler->batteryPower(kStart + Seconds(5)).sampledAt, kStart + Seconds(5));
    EXPECT_EQ(log->batteryReads, 2);
}

TEST(SystemMetricSampler, RefusesMissingProbes) {
    auto log = std::make_shared<ProbeLog>();
    // Only the first argument is null, so the exception must come from that one and not from
    // another gap.
    EXPECT_THROW(SystemMetricSampler(nullptr, std::make_unique<testing::FakeThermal>(log),
                                     std::make_unique<testing::FakeSensors>(log),
                                     std::make_unique<testing::FakeGPU>(log), std::make_unique<testing::FakeDisk>(log),
                                     std::make_unique<testing::FakeMemory>(log),
                                     std::make_unique<testing::FakeNetwork>(log),
                                     std::make_unique<testing::FakeProcesses>(log),
                                     std::make_unique<FakeBattery>(log), Seconds(10)),
                 std::invalid_argument);
}

// Probe state is touched by one sample at a time, whichever threads ask.
TEST(SystemMetricSampler, RunsOneSampleAtATime) {
    auto log = std::make_shared<ProbeLog>();
    // Counts the threads that are inside the process read at this moment.
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    log->duringProcessRead = [&] {
        // fetch_add returns the count before the addition, so anything but 0 means another thread
        // is already inside. The yield below keeps the window open for others to enter. Both
        // variables are atomic so that the check still works if the sampler lets two threads in.
        if (inside.fetch_add(1) != 0) overlapped = true;
        std::this_thread::yield();
        inside.fetch_sub(1);
    };
    auto sampler = makeFakeSampler(log);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // The threads' times lie 1000 seconds apart, so how often the battery is read depends
            // on how their samples interleave.
            for (int i = 0; i < 50; ++i) sampler->sample(kStart + Seconds(t * 1000 + i));
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_FALSE(overlapped);
    // Eight probes are read in each of the 200 samples, which gives 1600 entries. The battery's
    // share varies from run to run and is therefore taken from the log, not written as a constant.
    EXPECT_EQ(log->calls.size(), 4u * 50u * 8u + static_cast<std::size_t>(log->batteryReads));
}

}  // namespace
}  // namespace quelvara
