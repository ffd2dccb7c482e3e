/*
 * Feeds prepared process listings to the probe at chosen times and checks the rates it derives
 * from two successive reads. ScriptedReader stands in for the system, raw() builds a record, and
 * the Probe helper queues one listing and samples it at once. The probe carries its state from
 * read to read as the counters by pid and the time of the last sample, so the order of the
 * sample() calls within a test matters. Most tests are about when two reads may be compared and
 * what is remembered when they may not.
 */
#include "sampling/ProcessMetricsProbe.h"

#include <gtest/gtest.h>

#include <deque>

namespace quelvara {
namespace {

// Hands out one prepared list per read and remembers the times it was asked for.
class ScriptedReader final : public RawProcessMetricReading {
public:
    std::deque<std::vector<RawProcessMetric>> reads;
    std::vector<Date> askedAt;

    // The time is noted even when no list is left; the probe then sees a listing without
    // processes.
    std::vector<RawProcessMetric> readProcesses(Date at) override {
        askedAt.push_back(at);
        if (reads.empty()) return {};
        auto next = std::move(reads.front());
        reads.pop_front();
        return next;
    }
};

constexpr double kT0 = 1'700'000'000.0;

// The pid, start time and path form the identity. By default the process started 100 s before kT0,
// hence the duration of 100 in the first test.
RawProcessMetric raw(std::int32_t pid, std::uint64_t cpuNs, std::uint64_t diskBytes, double start = kT0 - 100,
                     std::string path = "/usr/bin/node") {
    RawProcessMetric r;
    r.identity = {pid, dateFromSecondsSince1970(start), std::move(path)};
    r.parentPID = 1;
    r.processGroupID = pid;
    r.userID = 1000;
    r.name = "node";
    r.command = RedactedCommandSummary("node run", "app");
    r.residentBytes = 4096;
    r.totalCPUNanoseconds = cpuNs;
    r.diskBytes = diskBytes;
    return r;
}

// reader is declared before probe because members are initialised in that order and probe is built
// from it. The test keeps its own reference to look at askedAt.
struct Probe {
    std::shared_ptr<ScriptedReader> reader = std::make_shared<ScriptedReader>();
    ProcessMetricsProbe probe{reader};

    std::vector<ProcessMetric> sample(std::vector<RawProcessMetric> records, double at) {
        reader->reads.push_back(std::move(records));
        return probe.sampleProcesses(dateFromSecondsSince1970(at));
    }
};

TEST(ProcessMetricsProbe, FirstReadHasZeroRatesAndRemembersEveryRecord) {
    Probe p;
    const auto metrics = p.sample({raw(10, 5'000'000'000, 1'000), raw(11, 7, 9)}, kT0);
    ASSERT_EQ(metrics.size(), 2u);
    for (const auto& m : metrics) {
        EXPECT_EQ(m.cpuPercent, 0);
        EXPECT_EQ(m.diskBytesPerSecond, 0);
        EXPECT_EQ(m.duration, 100);
    }
    EXPECT_EQ(p.reader->askedAt, std::vector<Date>{dateFromSecondsSince1970(kT0)});
    EXPECT_EQ(p.probe.previousSampleTime(), dateFromSecondsSince1970(kT0));
    ASSERT_EQ(p.probe.previousCounters().size(), 2u);
    // The counters passed to raw() do not enter the identity, so zeros serve for building the
    // expected one.
    EXPECT_EQ(p.probe.previousCounters().at(10),
              (ProcessCounterSnapshot{raw(10, 0, 0).identity, 5'000'000'000, 1'000}));
}

TEST(ProcessMetricsProbe, CopiesTheRecordFields) {
    Probe p;
    auto record = raw(10, 0, 0);
    record.unit = "/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.gnome.Foo-7.scope";
    record.application = ProcessApplication{"org.gnome.Foo", "Foo"};
    // The session number equals the pid and there is a controlling terminal, which together make
    // leadsTerminalSession() true below.
    record.sessionID = 10;
    record.hasControllingTerminal = true;
    record.parentPID = 77;
    record.processGroupID = 78;
    const auto m = p.sample({record}, kT0).at(0);
    EXPECT_EQ(m.identity, record.identity);
    EXPECT_EQ(m.parentPID, 77);
    EXPECT_EQ(m.processGroupID, 78);
    EXPECT_EQ(m.userID, 1000u);
    EXPECT_EQ(m.name, "node");
    EXPECT_EQ(m.unit, record.unit);
    EXPECT_EQ(m.application, record.application);
    EXPECT_TRUE(m.leadsTerminalSession());
    EXPECT_EQ(m.command, RedactedCommandSummary("node run", "app"));
    EXPECT_EQ(m.residentBytes, 4096u);
}

TEST(ProcessMetricsProbe, RatesAgainstThePreviousRead) {
    struct Case {
        const char* what;
        RawProcessMetric before;
        RawProcessMetric after;
        double seconds;
        double cpuPercent;
        double diskBytesPerSecond;
    };
    // CPU percent is the gain in processor time over elapsed time: 3,000,000,000 ns in 2 s gives
    // 150. Disk is 10,000,000 bytes in 2 s, so 5,000,000 per second. One counter going back zeroes
    // both rates, even though the other rose. The longest gap, 2e10 s, is 2e19 ns, more than the
    // largest unsigned 64-bit value of about 1.8e19.
    const Case cases[] = {
        {"one and a half cores, never clamped", raw(10, 1'000'000'000, 0), raw(10, 4'000'000'000, 0), 2, 150, 0},
        {"disk throughput", raw(10, 0, 5'000), raw(10, 0, 10'005'000), 2, 0, 5'000'000},
        {"idle", raw(10, 9, 9), raw(10, 9, 9), 5, 0, 0},
        {"pid reused: another start time", raw(10, 0, 0), raw(10, 3'000'000'000, 50, kT0 - 1), 2, 0, 0},
        {"pid reused: another executable", raw(10, 0, 0), raw(10, 3'000'000'000, 50, kT0 - 100, "/usr/bin/python3"),
         2, 0, 0},
        {"processor time went back", raw(10, 9'000'000'000, 0), raw(10, 1'000'000'000, 4'000), 2, 0, 0},
        {"disk counter went back", raw(10, 0, 9'000), raw(10, 2'000'000'000, 1'000), 2, 0, 0},
        {"same time", raw(10, 0, 0), raw(10, 2'000'000'000, 100), 0, 0, 0},
        {"clock went back", raw(10, 0, 0), raw(10, 2'000'000'000, 100), -3, 0, 0},
        {"too long to count in nanoseconds", raw(10, 0, 0), raw(10, 2'000'000'000, 100), 2e10, 0, 0},
        {"another pid", raw(10, 0, 0), raw(11, 2'000'000'000, 100), 2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Probe p;
        // Each case has a fresh probe, so this first read is the only thing the second can be
        // compared with.
        p.sample({c.before}, kT0);
        const auto after = p.sample({c.after}, kT0 + c.seconds);
        ASSERT_EQ(after.size(), 1u);
        EXPECT_DOUBLE_EQ(after[0].cpuPercent, c.cpuPercent);
        EXPECT_DOUBLE_EQ(after[0].diskBytesPerSecond, c.diskBytesPerSecond);
        // Whatever the rates, the new counters are what the next read compares with.
        EXPECT_EQ(p.probe.previousCounters().at(c.after.identity.pid).totalCPUNanoseconds,
                  c.after.totalCPUNanoseconds);
        EXPECT_EQ(p.probe.previousSampleTime(), dateFromSecondsSince1970(kT0 + c.seconds));
    }
}

TEST(ProcessMetricsProbe, ReusedPidHasRatesAgainFromTheNextRead) {
    Probe p;
    p.sample({raw(10, 5'000'000'000, 0)}, kT0);
    const double newStart = kT0 + 1;
    // The start time differs from the remembered one, so the counters belong to another process
    // and give no rate. They become the new base: 1,000,000,000 ns more over the next 2 s is 50
    // percent.
    EXPECT_EQ(p.sample({raw(10, 100'000'000, 0, newStart)}, kT0 + 2).at(0).cpuPercent, 0);
    EXPECT_DOUBLE_EQ(p.sample({raw(10, 1'100'000'000, 0, newStart)}, kT0 + 4).at(0).cpuPercent, 50);
}

TEST(ProcessMetricsProbe, CountersGoingBackAreRememberedAndRatesResume) {
    Probe p;
    p.sample({raw(10, 9'000'000'000, 0)}, kT0);
    EXPECT_EQ(p.sample({raw(10, 1'000'000'000, 0)}, kT0 + 2).at(0).cpuPercent, 0);
    // Compared with the lower count of the second read, the gain is 1,000,000,000 ns in 2 s. Had
    // the old 9,000,000,000 been kept as the base, the rate would stay at 0 until the count passed
    // it.
    EXPECT_DOUBLE_EQ(p.sample({raw(10, 2'000'000'000, 0)}, kT0 + 4).at(0).cpuPercent, 50);
}

TEST(ProcessMetricsProbe, AnEmptyListingForgetsEveryProcess) {
    Probe p;
    p.sample({raw(10, 0, 0)}, kT0);
    // The empty listing replaces the remembered counters instead of being skipped, so the process
    // that shows up again afterwards counts as new and starts at 0.
    EXPECT_TRUE(p.sample({}, kT0 + 2).empty());
    EXPECT_TRUE(p.probe.previousCounters().empty());
    EXPECT_EQ(p.sample({raw(10, 2'000'000'000, 0)}, kT0 + 4).at(0).cpuPercent, 0);
}

TEST(ProcessMetricsProbe, FirstOfADuplicatedPidIsRemembered) {
    Probe p;
    p.sample({raw(10, 1'000'000'000, 0), raw(10, 8'000'000'000, 0, kT0 - 5)}, kT0);
    EXPECT_EQ(p.probe.previousCounters().at(10).totalCPUNanoseconds, 1'000'000'000u);
    // The gain over the first record is 2,000,000,000 ns in 2 s, so 100 percent. The second record
    // has another start time; had it been remembered, the identities would differ and the rate
    // would be 0.
    const auto metrics = p.sample({raw(10, 3'000'000'000, 0)}, kT0 + 2);
    EXPECT_DOUBLE_EQ(metrics.at(0).cpuPercent, 100);
}

TEST(ProcessMetricsProbe, DurationIsNeverNegative) {
    Probe p;
    // The first process starts 50 s after the read, as can happen when the clock is set back, and
    // its duration is held at 0 rather than -50.
    const auto metrics = p.sample({raw(10, 0, 0, kT0 + 50), raw(11, 0, 0, kT0 - 2.5)}, kT0);
    EXPECT_EQ(metrics.at(0).duration, 0);
    EXPECT_EQ(metrics.at(1).duration, 2.5);
}

}  // namespace
}  // namespace quelvara
