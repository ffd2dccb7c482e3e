#include "platform/SystemProcessMetricReader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/TestChildProcess.h"
#include "services/UserDefaults.h"

namespace quelvara {
namespace {

const std::string kFixture = std::string(QUELVARA_FIXTURE_DIR) + "/proc-basic";

// The fixture's folders are under /home/alice; no machine's own home rule should apply.
class SystemProcessMetricReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedHome_ = RedactedCommandSummary::homeDirectory();
        RedactedCommandSummary::setHomeDirectory(std::nullopt);
    }
    void TearDown() override { RedactedCommandSummary::setHomeDirectory(savedHome_); }

    static std::vector<std::int32_t> pids(const std::vector<RawProcessMetric>& records) {
        std::vector<std::int32_t> out;
        for (const auto& r : records) out.push_back(r.identity.pid);
        return out;
    }

private:
    std::optional<std::string> savedHome_;
};

TEST_F(SystemProcessMetricReaderTest, ListsOnlyReadableProcessesOfTheUser) {
    struct Case {
        std::uint32_t uid;
        std::vector<std::int32_t> listed;
    };
    // 300 is a zombie, 400 a kernel thread (uid 0, no executable), 500 belongs to
    // uid 2000, 700 vanished after the listing.
    const Case cases[] = {{1000, {100, 200, 600, 800}}, {2000, {500}}, {0, {}}, {4242, {}}};
    for (const auto& c : cases) {
        SystemProcessMetricReader reader(ProcFsProcessReader(kFixture, 100), c.uid);
        const auto records = reader.readProcesses(dateFromSecondsSince1970(1.7e9 + 500));
        EXPECT_EQ(pids(records), c.listed) << c.uid;
        for (const auto& r : records) EXPECT_EQ(r.userID, c.uid);
    }
}

TEST_F(SystemProcessMetricReaderTest, RecordsCarryTheRedactedCommandOnly) {
    SystemProcessMetricReader reader(ProcFsProcessReader(kFixture, 100), 1000);
    const Date at = dateFromSecondsSince1970(1.7e9 + 500);
    const auto records = reader.readProcesses(at);
    ASSERT_EQ(records.size(), 4u);

    const auto& python = records[0];
    EXPECT_EQ(python.name, "python3");
    EXPECT_EQ(python.command, RedactedCommandSummary("python3", "app"));
    EXPECT_EQ(python.application, std::nullopt);  // no cgroup file: no unit, still listed
    EXPECT_EQ(python.unit, "");
    EXPECT_EQ(python.totalCPUNanoseconds, 3'000'000'000u);
    EXPECT_EQ(python.diskBytes, 12288u);
    EXPECT_EQ(python.residentBytes, 2064u * 1024);
    EXPECT_EQ(python.sampledAt, at);

    const auto& odd = records[1];
    EXPECT_EQ(odd.name, "my ) odd (name");
    EXPECT_EQ(odd.command.command, "Foo Helper");
    EXPECT_EQ(odd.parentPID, 100);

    const auto& node = records[2];
    EXPECT_EQ(node.command, RedactedCommandSummary("node run", "web"));
    EXPECT_EQ(node.diskBytes, 0u);  // io unreadable, still listed

    // Empty kernel name: the executable's last component; no cmdline or cwd: base name, no project.
    const auto& unnamed = records[3];
    EXPECT_EQ(unnamed.name, "node");
    EXPECT_EQ(unnamed.command, RedactedCommandSummary("node", std::nullopt));

    EXPECT_EQ(reader.readProcess(500, at), std::nullopt);
    EXPECT_EQ(reader.executablePath(500), "/usr/sbin/sshd");  // any user, for the end-process checks
    EXPECT_EQ(reader.listPIDs().size(), 8u);
}

TEST_F(SystemProcessMetricReaderTest, ThisMachineListsTheTestProcess) {
    SystemProcessMetricReader reader;
    const auto records = reader.readProcesses(currentDate());
    const RawProcessMetric* self = nullptr;
    for (const auto& r : records) {
        EXPECT_EQ(r.userID, ::getuid());
        if (r.identity.pid == ::getpid()) self = &r;
    }
    ASSERT_NE(self, nullptr);
    char exe[PATH_MAX + 1] = {};
    ASSERT_GT(::readlink("/proc/self/exe", exe, PATH_MAX), 0);
    EXPECT_EQ(self->identity.executablePath, exe);
    const std::string base = std::string(exe).substr(std::string(exe).rfind('/') + 1);
    EXPECT_EQ(self->command.command.substr(0, base.size()), base);
    EXPECT_EQ(self->name, base.substr(0, 15));  // the kernel keeps 15 bytes of the name
}

// A writable copy of the fixture tree, to change a process between two reads.
class ChangingTree {
public:
    ChangingTree() {
        char pattern[] = "/tmp/quelvara-proc-XXXXXX";
        root_ = ::mkdtemp(pattern);
        std::filesystem::copy(kFixture, root_,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    }
    ~ChangingTree() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    const std::filesystem::path& root() const { return root_; }

    void write(const std::string& file, const std::string& content) {
        std::ofstream(root_ / file, std::ios::binary | std::ios::trunc) << content;
    }
    void link(const std::string& file, const std::string& target) {
        std::filesystem::remove(root_ / file);
        std::filesystem::create_symlink(target, root_ / file);
    }
    // Pid 100 as another process: name, start ticks and every identity value new.
    void replaceProcess100(const std::string& name, const std::string& startTicks, const std::string& exe) {
        write("100/stat", "100 (" + name + ") S 1 100 100 0 -1 4194560 500 0 0 0 250 50 0 0 20 0 1 0 " +
                              startTicks + " 123456789 300 18446744073709551615 0 0 0 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0");
        write("100/cmdline", std::string("ruby\0server.rb\0", 15));
        link("100/cwd", "/home/alice/code/shop");
        link("100/exe", exe);
    }

private:
    std::filesystem::path root_;
};

const RawProcessMetric* findPID(const std::vector<RawProcessMetric>& records, std::int32_t pid) {
    for (const auto& r : records) {
        if (r.identity.pid == pid) return &r;
    }
    return nullptr;
}

// What is kept per identity (summary, project, unit) never passes to a new
// process that got the pid, whether its start time, executable or name differ.
TEST_F(SystemProcessMetricReaderTest, KeptValuesNeverSurviveAnotherIdentity) {
    struct Case {
        const char* what;
        std::string name, startTicks, exe;
    };
    const Case cases[] = {
        {"pid reused: new start time", "ruby", "99999", "/opt/Shop.app/bin/ruby"},
        {"same start, another executable", "ruby", "12345", "/opt/Shop.app/bin/ruby"},
        {"exec: same start and path, new name", "ruby", "12345", "/usr/bin/python3"},
        {"pid reused: new start time, same name and executable", "python3", "99999", "/usr/bin/python3"},
    };
    for (const auto& c : cases) {
        ChangingTree tree;
        SystemProcessMetricReader reader(ProcFsProcessReader(tree.root(), 100), 1000);
        const Date at = dateFromSecondsSince1970(1.7e9 + 500);
        const auto before = reader.readProcesses(at);
        ASSERT_NE(findPID(before, 100), nullptr);
        EXPECT_EQ(findPID(before, 100)->command, RedactedCommandSummary("python3", "app"));

        tree.replaceProcess100(c.name, c.startTicks, c.exe);
        const auto after = reader.readProcesses(at + Seconds(2));
        const RawProcessMetric* process = findPID(after, 100);
        ASSERT_NE(process, nullptr) << c.what;
        EXPECT_EQ(process->name, c.name) << c.what;
        EXPECT_EQ(process->identity.executablePath, c.exe) << c.what;
        EXPECT_EQ(process->command,
                  RedactedCommandSummary::make(c.exe, {"ruby", "server.rb"}, std::string("/home/alice/code/shop")))
            << c.what;
        EXPECT_EQ(process->command.project, "shop") << c.what;
        // A read without kept values agrees.
        EXPECT_EQ(reader.readProcess(100, at + Seconds(2)), *process) << c.what;
    }
}

// The same identity retitled: the kept summary serves until its refresh comes
// round, at the latest after one refresh period.
TEST_F(SystemProcessMetricReaderTest, SameIdentityIsReadAgainWithinTheRefreshPeriod) {
    ChangingTree tree;
    SystemProcessMetricReader reader(ProcFsProcessReader(tree.root(), 100), 1000);
    Date at = dateFromSecondsSince1970(1.7e9 + 500);
    ASSERT_EQ(findPID(reader.readProcesses(at), 100)->command, RedactedCommandSummary("python3", "app"));
    tree.write("100/cmdline", std::string("python3\0manage.py\0", 18));
    tree.link("100/cwd", "/home/alice/code/site");

    std::uint64_t reads = 0;
    RedactedCommandSummary seen;
    while (reads < SystemProcessMetricReader::summaryRefreshTicks) {
        ++reads;
        seen = findPID(reader.readProcesses(at += Seconds(2)), 100)->command;
        if (seen.project == "site") break;
    }
    EXPECT_EQ(seen, RedactedCommandSummary::make("/usr/bin/python3", {"python3", "manage.py"},
                                                 std::string("/home/alice/code/site")));
    EXPECT_LE(reads, SystemProcessMetricReader::summaryRefreshTicks);
    // Only listed processes are kept.
    EXPECT_EQ(reader.cachedIdentityCount(), 4u);
}

// A program run by exec under the same kernel name keeps start time and name:
// its executable is read again with the other kept values, at the latest after
// one refresh period; a read without kept values (as before a signal) has it at once.
TEST_F(SystemProcessMetricReaderTest, AnExecUnderTheSameNameShowsItsExecutableWithinTheRefreshPeriod) {
    ChangingTree tree;
    SystemProcessMetricReader reader(ProcFsProcessReader(tree.root(), 100), 1000);
    Date at = dateFromSecondsSince1970(1.7e9 + 500);
    ASSERT_EQ(findPID(reader.readProcesses(at), 100)->identity.executablePath, "/usr/bin/python3");
    tree.link("100/exe", "/opt/python/bin/python3");
    EXPECT_EQ(reader.readProcess(100, at)->identity.executablePath, "/opt/python/bin/python3");

    std::uint64_t reads = 0;
    std::string seen;
    while (reads < SystemProcessMetricReader::summaryRefreshTicks && seen != "/opt/python/bin/python3") {
        ++reads;
        seen = findPID(reader.readProcesses(at += Seconds(2)), 100)->identity.executablePath;
    }
    EXPECT_EQ(seen, "/opt/python/bin/python3");
}

// Kept directories follow their own process: once it has ended its pid leaves the
// listing and the kept values and descriptors go with it.
TEST_F(SystemProcessMetricReaderTest, KeptDirectoriesGoWithTheirProcess) {
    SystemProcessMetricReader reader;
    testing::TestChildProcess child;
    ASSERT_TRUE(child.waitUntilExecuted());
    const auto first = reader.readProcesses(currentDate());
    ASSERT_NE(findPID(first, child.pid()), nullptr);
    EXPECT_GT(reader.keptDirectoryCount(), 0u);
    EXPECT_TRUE(reader.keepsDirectoryOf(child.pid()));
    const auto second = reader.readProcesses(currentDate());
    ASSERT_NE(findPID(second, child.pid()), nullptr);
    EXPECT_EQ(findPID(second, child.pid())->identity, findPID(first, child.pid())->identity);
    EXPECT_EQ(findPID(second, child.pid())->command, findPID(first, child.pid())->command);

    ASSERT_EQ(::kill(child.pid(), SIGKILL), 0);
    ASSERT_TRUE(child.reap());
    const auto third = reader.readProcesses(currentDate());
    EXPECT_EQ(findPID(third, child.pid()), nullptr);
    // Other processes of the machine may come and go meanwhile: only the child's is checked.
    EXPECT_FALSE(reader.keepsDirectoryOf(child.pid()));
    EXPECT_LE(reader.keptDirectoryCount(), reader.cachedIdentityCount());

    // Without a budget nothing is kept open, and the records are the same.
    SystemProcessMetricReader unkept;
    unkept.setDescriptorBudget(0);
    unkept.readProcesses(currentDate());
    EXPECT_EQ(unkept.keptDirectoryCount(), 0u);
    EXPECT_EQ(findPID(unkept.readProcesses(currentDate()), ::getpid())->identity,
              findPID(reader.readProcesses(currentDate()), ::getpid())->identity);
}

// A GNOME session's tree with desktop entries: what the records carry of the
// desktop (unit, application and its name, session leadership), and that each
// entry is read once and follows a change of language.
TEST_F(SystemProcessMetricReaderTest, RecordsCarryTheUnitApplicationAndTerminalSession) {
    const std::filesystem::path entries = std::filesystem::path(QUELVARA_FIXTURE_DIR) / "desktop-entries";
    const std::string tree = std::string(QUELVARA_FIXTURE_DIR) + "/proc-desktop-gnome";
    auto defaults = std::make_shared<InMemoryUserDefaults>();
    setStandardUserDefaults(defaults);
    defaults->setString("interfaceLanguage", "zh-Hans");
    ApplicationDisplayNames names({entries / "home", entries / "system"});
    SystemProcessMetricReader reader(ProcFsProcessReader(tree, 100), 1000, names);
    Date at = dateFromSecondsSince1970(1.7e9 + 500);

    struct Case {
        std::int32_t pid;
        std::string unitEnd;  // the unit's last folder; empty: no unit
        std::optional<ProcessApplication> application;
        bool leadsTerminalSession;
    };
    const ProcessApplication firefox{"firefox", "Firefox 网络浏览器"};
    const std::vector<Case> cases = {
        {900, "init.scope", std::nullopt, false},
        {920, "app-gnome-firefox-4242.scope", firefox, false},
        {921, "app-gnome-firefox-4242.scope", firefox, false},
        {930, "gnome-terminal-server.service", ProcessApplication{"org.gnome.Terminal", "终端"}, false},
        {940, "vte-spawn-4b6e0c1a-95f2-4d0e-9a1c-7f3b2d8e6a10.scope", std::nullopt, true},
        {941, "vte-spawn-4b6e0c1a-95f2-4d0e-9a1c-7f3b2d8e6a10.scope", std::nullopt, false},  // in the tab's session
        {960, "", std::nullopt, false},  // no cgroup file: still listed
        {961, "", std::nullopt, false},  // a malformed one: still listed
    };
    const auto check = [&](const std::vector<RawProcessMetric>& records, const std::string& what) {
        for (const auto& c : cases) {
            const RawProcessMetric* record = findPID(records, c.pid);
            ASSERT_NE(record, nullptr) << what << " " << c.pid;
            EXPECT_TRUE(record->unit.ends_with(c.unitEnd)) << what << " " << c.pid << ": " << record->unit;
            EXPECT_EQ(record->unit.empty(), c.unitEnd.empty()) << what << " " << c.pid;
            EXPECT_EQ(record->application, c.application) << what << " " << c.pid;
            ProcessMetric metric;
            metric.identity = record->identity;
            metric.sessionID = record->sessionID;
            metric.hasControllingTerminal = record->hasControllingTerminal;
            EXPECT_EQ(metric.leadsTerminalSession(), c.leadsTerminalSession) << what << " " << c.pid;
        }
    };
    check(reader.readProcesses(at), "first read");
    check(reader.readProcesses(at += Seconds(2)), "second read");
    EXPECT_EQ(reader.readProcess(930, at)->application, (ProcessApplication{"org.gnome.Terminal", "终端"}));

    // Another language: the names follow at the next read, with no entry read again.
    defaults->setString("interfaceLanguage", "en");
    const auto english = reader.readProcesses(at += Seconds(2));
    EXPECT_EQ(findPID(english, 920)->application, (ProcessApplication{"firefox", "Firefox Web Browser"}));
    EXPECT_EQ(findPID(english, 930)->application, (ProcessApplication{"org.gnome.Terminal", "Terminal"}));
    EXPECT_EQ(reader.applicationNameLookups(), 2u);
    setStandardUserDefaults(std::make_shared<InMemoryUserDefaults>());
}

// The same machine read twice: the second read comes from a later tree.
class TwoTreeReader final : public RawProcessMetricReading {
public:
    std::vector<RawProcessMetric> readProcesses(Date at) override {
        return (reads_++ == 0 ? before_ : after_).readProcesses(at);
    }

private:
    int reads_ = 0;
    SystemProcessMetricReader before_{ProcFsProcessReader(std::string(QUELVARA_FIXTURE_DIR) + "/proc-basic", 100), 1000};
    SystemProcessMetricReader after_{ProcFsProcessReader(std::string(QUELVARA_FIXTURE_DIR) + "/proc-later", 100), 1000};
};

TEST_F(SystemProcessMetricReaderTest, ProbeRatesOverTwoReadsOfTheTree) {
    ProcessMetricsProbe probe(std::make_shared<TwoTreeReader>());
    const double t0 = 1'700'000'200.0;
    for (const auto& m : probe.sampleProcesses(dateFromSecondsSince1970(t0))) {
        EXPECT_EQ(m.cpuPercent, 0) << m.identity.pid;
    }
    const auto later = probe.sampleProcesses(dateFromSecondsSince1970(t0 + 2));
    std::map<std::int32_t, const ProcessMetric*> byPID;
    for (const auto& m : later) byPID[m.identity.pid] = &m;
    ASSERT_EQ(byPID.size(), 3u);  // 200 ended
    EXPECT_DOUBLE_EQ(byPID.at(100)->cpuPercent, 100);
    EXPECT_DOUBLE_EQ(byPID.at(100)->diskBytesPerSecond, 5'000'000);
    EXPECT_NEAR(byPID.at(100)->duration, 200 - 123.45 + 2, 1e-6);
    EXPECT_EQ(byPID.at(600)->cpuPercent, 0);  // pid reused: another start time
    EXPECT_EQ(byPID.at(800)->cpuPercent, 0);
    EXPECT_EQ(probe.previousCounters().count(200), 0u);
}

}  // namespace
}  // namespace quelvara
