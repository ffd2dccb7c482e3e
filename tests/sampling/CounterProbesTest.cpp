/*
 * Drives the CPU, network and disk probes through scripted counter values and checks the reading
 * that each sample yields. A fake hands out one script entry per read, so the order of the push
 * calls has to match the order of the samples. Between samples a probe keeps its previous
 * snapshot, and a reading is the change since then, over time for network and disk. The tests
 * therefore depend on which snapshots are kept after a failed or rejected read. The static
 * functions busyPercent, rate and busiest are also called directly with edge values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ProbeTestSupport.h"
#include "sampling/CPUUsageProbe.h"
#include "sampling/DiskIOProbe.h"
#include "sampling/NetworkIOProbe.h"

namespace quelvara {
namespace {

using testing::ChineseInterfaceTest;
using testing::Script;

// Rates depend on the difference between two dates. Whole seconds on top of 1.7e9 are exact in a
// double, so at(2) and at(4) are exactly two seconds apart.
Date at(double seconds) { return dateFromSecondsSince1970(1'700'000'000.0 + seconds); }

class FakeTicks final : public CPUTickReading {
public:
    // A nullopt entry plays a failed read. In a snapshot the third number is the idle count; the
    // other three add to the busy share.
    Script<std::optional<CPUTickSnapshot>> script;
    std::optional<CPUTickSnapshot> readTicks() override { return script.take(); }
};

class FakeInterfaces final : public InterfaceByteCounterReading {
public:
    // The outer optional tells a failed read (nullopt) from one that succeeded and lists
    // interfaces.
    Script<std::optional<std::vector<InterfaceByteCounters>>> script;
    std::optional<std::vector<InterfaceByteCounters>> readInterfaceByteCounters() override { return script.take(); }
};

class FakeDisks final : public DiskByteCounterReading {
public:
    // There is no optional here: an empty list is how this fake says that no disk was found.
    Script<std::vector<DiskByteCounters>> script;
    std::vector<DiskByteCounters> readDiskByteCounters() override { return script.take(); }
};

using CPUUsageProbeTest = ChineseInterfaceTest;

TEST_F(CPUUsageProbeTest, WarmsUpThenRejectsAndRecoversWithTheLastGoodSnapshotKept) {
    auto ticks = std::make_shared<FakeTicks>();
    ticks->script.push(std::nullopt);                     // unreadable before anything
    ticks->script.push(CPUTickSnapshot{100, 50, 800, 50});  // first snapshot
    ticks->script.push(std::nullopt);                     // unreadable: previous stays
    // The change is measured from the first snapshot, because the failed read in between left it
    // in place: 30 + 10 + 10 busy ticks out of 100 give 50 %.
    ticks->script.push(CPUTickSnapshot{130, 60, 850, 60});  // +30 +10 +50 +10 → 50 %
    ticks->script.push(CPUTickSnapshot{130, 60, 850, 60});  // nothing moved → rejected
    ticks->script.push(CPUTickSnapshot{120, 70, 900, 60});  // user went down → rejected, taken as previous
    // This works only because the rejected snapshot became the previous one. Measured from a user
    // count of 130, the 120 here would count as falling and the probe would reject again.
    ticks->script.push(CPUTickSnapshot{120, 70, 1000, 60}); // idle only → 0 %
    ProcStatCPUUsageProbe probe(ticks);

    EXPECT_EQ(probe.sampleCPUUsage(), SensorReading<double>::temporarilyUnavailable("/proc/stat 读取失败"));
    // A failed first read stores nothing, so the next good read still has no partner and can only
    // warm up.
    EXPECT_FALSE(probe.previous());
    EXPECT_EQ(probe.sampleCPUUsage(), SensorReading<double>::warmingUp());
    EXPECT_EQ(probe.sampleCPUUsage(), SensorReading<double>::temporarilyUnavailable("/proc/stat 读取失败"));
    EXPECT_EQ(probe.previous(), (CPUTickSnapshot{100, 50, 800, 50}));
    EXPECT_EQ(probe.sampleCPUUsage(), SensorReading<double>::available(50.0, "/proc/stat CPU ticks"));
    const auto rejected = SensorReading<double>::temporarilyUnavailable("CPU 计数器无有效增量");
    // The first of these two rejections is a zero total change, which would otherwise mean
    // dividing by zero; the second is the falling user count.
    EXPECT_EQ(probe.sampleCPUUsage(), rejected);
    EXPECT_EQ(probe.sampleCPUUsage(), rejected);
    EXPECT_EQ(probe.previous(), (CPUTickSnapshot{120, 70, 900, 60}));
    EXPECT_EQ(probe.sampleCPUUsage(), SensorReading<double>::available(0.0, "/proc/stat CPU ticks"));
}

TEST(CPUBusyPercent, FollowsTheTickDifferences) {
    // Infinity minus 1000 is still infinity, and infinity divided by infinity is NaN, so this
    // input has no meaningful percentage.
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Ordered comparisons with NaN are false, so a check that merely looks for a falling counter
    // would let it through.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        CPUTickSnapshot to;
        std::optional<double> expected;
    };
    // Every counter starts at 1000, so a case's change is its value minus 1000. "all busy" adds 10
    // + 20 + 10 busy ticks and no idle ones: 40 of 40 is 100 %.
    const CPUTickSnapshot from{1000, 1000, 1000, 1000};
    const Case cases[] = {
        {"nice counts as busy", {1000, 1000, 1050, 1050}, 50.0},
        {"all busy", {1010, 1020, 1000, 1010}, 100.0},
        {"idle only", {1000, 1000, 1400, 1000}, 0.0},
        {"zero total", {1000, 1000, 1000, 1000}, std::nullopt},
        {"one counter down", {1100, 999, 1100, 1100}, std::nullopt},
        {"infinite counter", {inf, 1000, 1000, 1000}, std::nullopt},
        {"NaN counter", {nan, 1000, 1100, 1000}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Comparing optionals covers both outcomes: an expected nullopt matches only a missing
        // result, not 0 %.
        EXPECT_EQ(ProcStatCPUUsageProbe::busyPercent(from, c.to), c.expected) << c.name;
    }
}

using NetworkIOProbeTest = ChineseInterfaceTest;

TEST_F(NetworkIOProbeTest, SumsOnlyInterfacesPresentInBothReads) {
    using List = std::vector<InterfaceByteCounters>;
    auto interfaces = std::make_shared<FakeInterfaces>();
    interfaces->script.push(List{{"eth0", 1000, 500}});
    // wlan0 appears with a large lifetime total: it adds nothing yet.
    interfaces->script.push(List{{"eth0", 3000, 1500}, {"wlan0", 9'000'000'000, 8'000'000'000}});
    // eth0 went away; wlan0 counts from its previous value.
    interfaces->script.push(List{{"wlan0", 9'000'000'400, 8'000'000'200}});
    NetworkIOProbe probe(interfaces);

    EXPECT_EQ(probe.sampleNetworkThroughput(at(0)), SensorReading<NetworkThroughput>::warmingUp());
    // eth0 received 2000 bytes and sent 1000 in two seconds. Counting wlan0's lifetime total here
    // would show gigabytes per second that never flowed.
    EXPECT_EQ(probe.sampleNetworkThroughput(at(2)),
              SensorReading<NetworkThroughput>::available({1000.0, 500.0}, "/sys/class/net statistics"));
    // wlan0 gained 400 and 200 bytes in two seconds. The vanished eth0 is left out of the sum and
    // is not taken for a falling counter.
    EXPECT_EQ(probe.sampleNetworkThroughput(at(4)),
              SensorReading<NetworkThroughput>::available({200.0, 100.0}, "/sys/class/net statistics"));
}

TEST_F(NetworkIOProbeTest, RejectsFallingCountersAndStandingTimeButKeepsTheNewSnapshot) {
    using List = std::vector<InterfaceByteCounters>;
    auto interfaces = std::make_shared<FakeInterfaces>();
    interfaces->script.push(std::nullopt);
    interfaces->script.push(List{{"eth0", 5000, 5000}, {"eth1", 100, 100}});
    // One falling counter rejects the whole reading, even though eth0 rose by 1000.
    interfaces->script.push(List{{"eth0", 6000, 6000}, {"eth1", 50, 100}});  // eth1 was reset
    // The counters rise properly from the rejected snapshot, so the zero time span alone causes
    // this rejection.
    interfaces->script.push(List{{"eth0", 7000, 7000}, {"eth1", 60, 100}});  // same timestamp
    // From the snapshot before: (7100 - 7000) + (160 - 60) = 200 bytes received in two seconds, so
    // 100 per second. Had the probe kept the warm-up snapshot, it would be 2160 bytes in three
    // seconds, or 720.
    interfaces->script.push(List{{"eth0", 7100, 7000}, {"eth1", 160, 100}});
    NetworkIOProbe probe(interfaces);
    const auto rejected = SensorReading<NetworkThroughput>::temporarilyUnavailable("网络接口计数器无有效增量");

    EXPECT_EQ(probe.sampleNetworkThroughput(at(0)),
              SensorReading<NetworkThroughput>::temporarilyUnavailable("无法读取网络接口计数器"));
    EXPECT_FALSE(probe.previous());
    EXPECT_EQ(probe.sampleNetworkThroughput(at(1)), SensorReading<NetworkThroughput>::warmingUp());
    EXPECT_EQ(probe.sampleNetworkThroughput(at(2)), rejected);
    EXPECT_EQ(probe.sampleNetworkThroughput(at(2)), rejected);
    EXPECT_EQ(probe.previous()->interfaces, (List{{"eth0", 7000, 7000}, {"eth1", 60, 100}}));
    EXPECT_EQ(probe.sampleNetworkThroughput(at(4)),
              SensorReading<NetworkThroughput>::available({100.0, 0.0}, "/sys/class/net statistics"));
}

TEST(NetworkRate, StaysFiniteAtTheTopOf64Bits) {
    // Two differences of this size wrap around when added in 64-bit integers, so the sum has to be
    // formed in floating point.
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    const NetworkByteSnapshot from{{{"a", 0, 0}, {"b", 0, 0}}, at(0)};
    const NetworkByteSnapshot to{{{"a", top, top}, {"b", top, top}}, at(1)};
    const auto rate = NetworkIOProbe::rate(from, to);
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(rate);
    EXPECT_TRUE(std::isfinite(rate->receivedBytesPerSecond));
    EXPECT_DOUBLE_EQ(rate->receivedBytesPerSecond, 2.0 * static_cast<double>(top));
}

using DiskIOProbeTest = ChineseInterfaceTest;

TEST_F(DiskIOProbeTest, WarmsUpThenRatesTheBusiestDisk) {
    using List = std::vector<DiskByteCounters>;
    auto disks = std::make_shared<FakeDisks>();
    disks->script.push(List{});
    disks->script.push(List{{"sda", 1000, 1000}, {"nvme0n1", 4000, 4000}});
    disks->script.push(List{{"sda", 1000, 1000}, {"nvme0n1", 5000, 6000}});
    disks->script.push(List{{"sda", 1000, 1000}, {"nvme0n1", 5000, 6000}});  // same timestamp
    // Reads fall by 1000 while writes rise by 3000. The combined total still grows from 11000 to
    // 13000, so the rejection shows that each counter is checked separately.
    disks->script.push(List{{"sda", 1000, 1000}, {"nvme0n1", 4000, 9000}});  // read total fell
    disks->script.push(List{{"sda", 1000, 1000}, {"nvme0n1", 4500, 9500}});
    DiskIOProbe probe(disks);
    const auto rejected = SensorReading<double>::temporarilyUnavailable("磁盘累计计数器无有效增量");

    // An empty list gives "unsupported", not a failure, and leaves no snapshot behind.
    EXPECT_EQ(probe.sampleDiskThroughput(at(0)),
              SensorReading<double>::unsupported("未发现系统磁盘累计读写计数器"));
    EXPECT_FALSE(probe.previous());
    EXPECT_EQ(probe.sampleDiskThroughput(at(1)), SensorReading<double>::warmingUp());
    // Reads and writes are added up: 1000 + 2000 bytes in two seconds give 1500 per second.
    EXPECT_EQ(probe.sampleDiskThroughput(at(3)), SensorReading<double>::available(1500.0, "/proc/diskstats"));
    EXPECT_EQ(probe.sampleDiskThroughput(at(3)), rejected);
    EXPECT_EQ(probe.sampleDiskThroughput(at(4)), rejected);
    // Measured from the rejected snapshot at 4 seconds: 500 + 500 bytes in two seconds.
    EXPECT_EQ(probe.sampleDiskThroughput(at(6)), SensorReading<double>::available(500.0, "/proc/diskstats"));
}

TEST_F(DiskIOProbeTest, AChangeOfBusiestDiskGivesOneRejectedReadingNotAJump) {
    using List = std::vector<DiskByteCounters>;
    auto disks = std::make_shared<FakeDisks>();
    disks->script.push(List{{"sda", 5000, 5000}, {"sdb", 0, 0}});
    // The busiest disk was sda with 10,000 bytes and is now sdb with 1,800,000. Subtracting one
    // disk's total from the other's would report 1,790,000 bytes per second.
    disks->script.push(List{{"sda", 5000, 5000}, {"sdb", 900'000, 900'000}});  // sdb overtakes
    disks->script.push(List{{"sda", 5000, 5000}, {"sdb", 900'100, 900'100}});
    DiskIOProbe probe(disks);

    EXPECT_TRUE(probe.sampleDiskThroughput(at(0)).isWarmingUp());
    EXPECT_EQ(probe.sampleDiskThroughput(at(1)),
              SensorReading<double>::temporarilyUnavailable("磁盘累计计数器无有效增量"));
    // Both snapshots now name sdb, so the rate is real again: 100 + 100 bytes in one second.
    EXPECT_EQ(probe.sampleDiskThroughput(at(2)), SensorReading<double>::available(200.0, "/proc/diskstats"));
}

TEST(DiskBusiest, LargestTotalWinsAndTheFirstOfEqualTotals) {
    // In 64-bit arithmetic top + 1 wraps to 0 and would rank last. As doubles both totals would
    // round to 2^64, and the tie would go to "a". The ranking must avoid both.
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    using List = std::vector<DiskByteCounters>;
    EXPECT_FALSE(DiskIOProbe::busiest({}));
    // "a" and "b" both total 10 and the first listed wins; "c" has 6.
    EXPECT_EQ(DiskIOProbe::busiest(List{{"a", 10, 0}, {"b", 4, 6}, {"c", 3, 3}})->device, "a");
    EXPECT_EQ(DiskIOProbe::busiest(List{{"a", 10, 0}, {"b", 4, 7}})->device, "b");
    // A total beyond 64 bits still ranks as the largest.
    EXPECT_EQ(DiskIOProbe::busiest(List{{"a", top, 0}, {"b", top, 1}})->device, "b");
}

}  // namespace
}  // namespace quelvara
