/*
 * Checks the readers that turn text from /proc and /sys into counters for processor ticks, memory,
 * disks, GPU load and network traffic. Each reader is given its root folder, so fixture trees take
 * the place of the live system, and the parse functions are also fed strings for malformed input.
 * Failure is reported in different ways: an empty optional, a failure value in a variant, or an
 * empty list. The last test puts the network reader under NetworkIOProbe and moves it through
 * several trees to check rates between samples.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "../sampling/ProbeTestSupport.h"
#include "platform/DrmGPUBusyReader.h"
#include "platform/ProcDiskStatsReader.h"
#include "platform/ProcMeminfoReader.h"
#include "platform/ProcStatCPUTickReader.h"
#include "platform/SysfsNetworkCounterReader.h"

namespace quelvara {
namespace {

const std::filesystem::path kFixtures = QUELVARA_FIXTURE_DIR;
const std::filesystem::path kLaptop = kFixtures / "laptop";

TEST(ProcStatCPUTickReader, MapsTheFirstCPULine) {
    ProcStatCPUTickReader reader(kLaptop / "proc");
    // system + irq + softirq, idle + iowait; steal left out.
    EXPECT_EQ(reader.readTicks(), (CPUTickSnapshot{16298, 6740 + 11 + 469, 1018448 + 1707, 20}));
    // A missing file gives an empty optional, not a snapshot of zeros, which would look like real
    // ticks.
    EXPECT_FALSE(ProcStatCPUTickReader(kFixtures / "missing").readTicks());
}

TEST(ProcStatCPUTickReader, ParsesOnlyAWellFormedAggregateLine) {
    // The largest unsigned 64-bit value. It is valid as a single field, so its row fails only when
    // the irq tick is added to the system sum.
    const std::string top = "18446744073709551615";
    struct Case {
        const char* name;
        std::string text;
        std::optional<CPUTickSnapshot> expected;
    };
    // The file has the order user, nice, system, idle, but the snapshot puts nice last: "cpu 10 2
    // 5 100" becomes {10, 5, 100, 2}. In the full line the system figure is 3 + 6 + 7 = 16 and the
    // idle figure 4 + 5 = 9, while the last three fields are not counted. The aggregate line has
    // to come first; it is not searched for further down.
    const Case cases[] = {
        {"kernel without iowait and irq fields", "cpu 10 2 5 100\n", CPUTickSnapshot{10, 5, 100, 2}},
        {"full line", "cpu  1 2 3 4 5 6 7 8 9 10\ncpu0 1 1 1 1\n", CPUTickSnapshot{1, 3 + 6 + 7, 4 + 5, 2}},
        {"per-processor line first", "cpu0 1 2 3 4\ncpu 1 2 3 4\n", std::nullopt},
        {"too few fields", "cpu 1 2 3\n", std::nullopt},
        {"a word for a number", "cpu 1 two 3 4\n", std::nullopt},
        {"a negative number", "cpu 1 -2 3 4\n", std::nullopt},
        {"system sum past 64 bits", "cpu 1 2 " + top + " 4 5 1 0\n", std::nullopt},
        {"empty file", "", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ProcStatCPUTickReader::parse(c.text), c.expected) << c.name;
}

TEST(ProcMeminfoReader, CountsMemAvailableAsFreeAndMemTotalAsPhysical) {
    // The page size comes from a function passed in, so the expected figures do not depend on the
    // machine that runs the test.
    ProcMeminfoReader reader(kLaptop / "proc", [] { return 4096L; });
    const auto result = reader.readMeminfo();
    // ASSERT, because std::get on the other alternative would throw instead of reporting a plain
    // failure.
    ASSERT_TRUE(std::holds_alternative<MeminfoFigures>(result));
    // Free memory is counted in pages and physical memory in bytes: 9876544 kB × 1024 / 4096 =
    // 2469136 pages.
    EXPECT_EQ(std::get<MeminfoFigures>(result),
              (MeminfoFigures{4096, 9876544ULL * 1024 / 4096, 16303420ULL * 1024}));

    // The meminfo file is readable here, so the failure must name the page size. The next check
    // turns this round, with a good page size and no file.
    EXPECT_EQ(std::get<MeminfoFailure>(ProcMeminfoReader(kLaptop / "proc", [] { return -1L; })
                                                     .readMeminfo()),
              MeminfoFailure::pageSize);
    EXPECT_EQ(std::get<MeminfoFailure>(
                  ProcMeminfoReader(kFixtures / "missing", [] { return 4096L; }).readMeminfo()),
              MeminfoFailure::meminfo);
}

TEST(ProcMeminfoReader, RejectsMeminfoWithoutUsableFigures) {
    struct Case {
        const char* name;
        std::string text;
        bool usable;
    };
    // The unit must be exactly kB, since the figures are multiplied by 1024. In the overflow row
    // the number itself fits in 64 bits and only the product does not.
    const Case cases[] = {
        {"both lines", "MemTotal: 100 kB\nMemAvailable: 40 kB\n", true},
        {"no MemAvailable (old kernel)", "MemTotal: 100 kB\nMemFree: 40 kB\n", false},
        {"a similar name is not the line", "MemTotal: 100 kB\nMemAvailableX: 40 kB\n", false},
        {"another unit", "MemTotal: 100 MB\nMemAvailable: 40 kB\n", false},
        {"kilobytes past 64 bits", "MemTotal: 18446744073709551615 kB\nMemAvailable: 40 kB\n", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ProcMeminfoReader::parse(c.text, 4096).has_value(), c.usable) << c.name;
}

TEST(ProcDiskStatsReader, CountsPhysicalDisksOnly) {
    ProcDiskStatsReader reader(kLaptop / "proc", kLaptop / "sys");
    // The kernel counts in sectors of 512 bytes here, whatever the disk's own sector size, so that
    // factor is fixed.
    EXPECT_EQ(reader.readDiskByteCounters(), (std::vector<DiskByteCounters>{
                                                 {"nvme0n1", 3676938ULL * 512, 1800176ULL * 512},
                                                 {"sda", 8192ULL * 512, 2048ULL * 512},
                                             }));
    // No diskstats file gives an empty list, the same answer as a machine without disks.
    EXPECT_TRUE(ProcDiskStatsReader(kFixtures / "missing", kLaptop / "sys").readDiskByteCounters().empty());
}

TEST(ProcDiskStatsReader, SkipsLinesItCannotUse) {
    // A bad line is skipped by itself and the good one is kept: sda has 2 sectors read and 3
    // written, so 1024 and 1536 bytes. The sdd figure is 2^55, and × 512 that is 2^64, the first
    // value that no longer fits.
    const auto disks = ProcDiskStatsReader::parse(
        "8 0 sda 1 0 2 0 1 0 3 0 0 0 0\n"
        "8 16 sdb 1 0 2 0\n"                                    // too short
        "8 32 sdc 1 0 x 0 1 0 3 0 0 0 0\n"                      // not a number
        "8 48 sdd 1 0 36028797018963968 0 1 0 3 0 0 0 0\n"      // × 512 past 64 bits
        "\n");
    EXPECT_EQ(disks, (std::vector<DiskByteCounters>{{"sda", 1024, 1536}}));
}

TEST(DrmGPUBusyReader, ReadsCardsThatProvideTheFile) {
    // The braces make a list of one element, 23, not 23 elements.
    EXPECT_EQ(DrmGPUBusyReader(kLaptop / "sys").readUtilizationPercents(), std::vector<double>{23});
    EXPECT_TRUE(DrmGPUBusyReader(kFixtures / "ac-only" / "sys").readUtilizationPercents().empty());
}

class FakeListing final : public NetworkInterfaceListing {
public:
    // nullopt plays a listing that failed, an empty vector one that found no interface. A test may
    // change this after the reader is built, as the reader shares the object.
    std::optional<std::vector<NetworkInterfaceFlags>> interfaces;
    std::optional<std::vector<NetworkInterfaceFlags>> listInterfaces() override { return interfaces; }
};

// The same listing over a different sysfs tree at each read.
class SuccessiveTrees final : public InterfaceByteCounterReading {
public:
    SuccessiveTrees(std::shared_ptr<NetworkInterfaceListing> listing, std::vector<std::string> trees)
        : listing_(std::move(listing)), trees_(std::move(trees)) {}
    std::optional<std::vector<InterfaceByteCounters>> readInterfaceByteCounters() override {
        // After the last tree, further reads repeat it. The list must hold at least one tree,
        // because size() - 1 wraps round on an empty one.
        const std::string& tree = trees_[std::min(next_++, trees_.size() - 1)];
        // A new reader for each call, so nothing carries over between trees except what the probe
        // itself remembers.
        return SysfsNetworkCounterReader(listing_, kFixtures / tree / "sys").readInterfaceByteCounters();
    }

private:
    std::shared_ptr<NetworkInterfaceListing> listing_;
    std::vector<std::string> trees_;
    std::size_t next_ = 0;
};

TEST(SysfsNetworkCounterReader, CountsInterfacesThatAreUpAndNotLoopback) {
    auto listing = std::make_shared<FakeListing>();
    // The flags are up, then loopback. Two entries test the names themselves: ".." would lead out
    // of the folder of interfaces when used in a path, and the second eth0 must not be counted
    // twice.
    listing->interfaces = std::vector<NetworkInterfaceFlags>{
        {"lo", true, true}, {"eth0", true, false}, {"eth1", false, false},
        {"wlan0", true, false}, {"..", true, false}, {"eth0", true, false}};
    SysfsNetworkCounterReader reader(listing, kFixtures / "network-second" / "sys");
    EXPECT_EQ(reader.readInterfaceByteCounters(), (std::vector<InterfaceByteCounters>{
                                                       {"eth0", 14000, 6000},
                                                       {"wlan0", 987654321000, 123456789000},
                                                   }));

    // Listed but without counters (it went away): left out, the read still succeeds.
    EXPECT_EQ(SysfsNetworkCounterReader(listing, kFixtures / "network-first" / "sys").readInterfaceByteCounters(),
              (std::vector<InterfaceByteCounters>{{"eth0", 10000, 4000}}));

    // Interfaces to count but no counter readable anywhere: a failed read, not zero traffic.
    EXPECT_FALSE(SysfsNetworkCounterReader(listing, kFixtures / "missing").readInterfaceByteCounters());
    // Nothing to count (only loopback and interfaces that are down): a read of nothing.
    auto quiet = std::make_shared<FakeListing>();
    quiet->interfaces = std::vector<NetworkInterfaceFlags>{{"lo", true, true}, {"eth1", false, false}};
    EXPECT_EQ(SysfsNetworkCounterReader(quiet, kFixtures / "missing").readInterfaceByteCounters(),
              std::vector<InterfaceByteCounters>{});

    // The reader holds this same listing, so it now sees the failure and must pass it on as no
    // result, unlike the empty list just above.
    listing->interfaces.reset();
    EXPECT_FALSE(reader.readInterfaceByteCounters());
}

using NetworkFixtureTest = testing::ChineseInterfaceTest;

TEST_F(NetworkFixtureTest, AnInterfaceThatAppearsAddsNoLifetimeTotalAndAResetIsRejected) {
    auto listing = std::make_shared<FakeListing>();
    listing->interfaces = std::vector<NetworkInterfaceFlags>{{"lo", true, true}, {"eth0", true, false},
                                                             {"wlan0", true, false}};
    // The third tree is given twice so that the last sample sees unchanged counters.
    NetworkIOProbe probe(std::make_shared<SuccessiveTrees>(
        listing, std::vector<std::string>{"network-first", "network-second", "network-third", "network-third"}));
    // A fixed start makes the elapsed time exactly two seconds per step, with no waiting.
    const Date start = dateFromSecondsSince1970(1'700'000'000.0);

    // The first sample has nothing to compare with and only sets the baseline.
    EXPECT_TRUE(probe.sampleNetworkThroughput(start).isWarmingUp());
    // eth0 goes from 10000 to 14000 and from 4000 to 6000, so over 2 seconds the rates are 2000
    // and 1000. wlan0 appears in this tree with a huge total but has no earlier value, and
    // counting it would show a false burst.
    EXPECT_EQ(probe.sampleNetworkThroughput(start + Seconds(2)),
              SensorReading<NetworkThroughput>::available({2000, 1000}, "/sys/class/net statistics"));
    EXPECT_EQ(probe.sampleNetworkThroughput(start + Seconds(4)),
              SensorReading<NetworkThroughput>::temporarilyUnavailable("网络接口计数器无有效增量"));
    // The rejected sample must still have become the new baseline. Were the second tree kept
    // instead, the same drop would be seen again and no reading would follow.
    EXPECT_EQ(probe.sampleNetworkThroughput(start + Seconds(6)),
              SensorReading<NetworkThroughput>::available({0, 0}, "/sys/class/net statistics"));
}

}  // namespace
}  // namespace quelvara
