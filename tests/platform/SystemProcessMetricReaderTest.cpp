#include "platform/SystemProcessMetricReader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/TestChildProcess.h"
#include "services/PreferencesStore.h"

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
    EXPECT_EQ(self->name, base);  // whole, though the kernel keeps 15 bytes of it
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

    // Pid 100 ends: its own files say so from now on (a zombie), and its folder
    // goes from the listing, as when it is reaped.
    void endProcess100() {
        write("100/stat", "100 (python3) Z 1 100 100 0 -1 4194560 500 0 0 0 250 50 0 0 20 0 1 0 12345 0 0 "
                          "18446744073709551615 0 0 0 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0");
        std::filesystem::rename(root_ / "100", root_ / ("ended-" + std::to_string(ended_++)));
    }
    // A new process gets pid 100: a folder of its own, every file new.
    void startProcess100(const std::string& name, const std::string& startTicks, const std::string& exe,
                         std::uint32_t uid) {
        std::filesystem::create_directory(root_ / "100");
        write("100/stat", "100 (" + name + ") S 1 100 100 0 -1 4194560 500 0 0 0 40 2 0 0 20 0 1 0 " + startTicks +
                              " 123456789 300 18446744073709551615 0 0 0 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0");
        const std::string id = std::to_string(uid);
        write("100/status", "Name:\t" + name + "\nUid:\t" + id + "\t" + id + "\t" + id + "\t" + id +
                                "\nRssAnon:\t512 kB\nVmSwap:\t0 kB\n");
        write("100/io", "read_bytes: 1\nwrite_bytes: 2\n");
        write("100/cmdline", std::string("ruby\0server.rb\0", 15));
        std::filesystem::create_symlink("/home/alice/code/shop", root_ / "100/cwd");
        std::filesystem::create_symlink(exe, root_ / "100/exe");
    }

private:
    std::filesystem::path root_;
    int ended_ = 0;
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

// The crash of a reused pid: a process read and kept, then ended, reaped and its
// pid taken by another process before the next read. The next read describes the
// new process (or none), with or without kept files, and reads nothing freed (the
// sanitizers run this too).
TEST_F(SystemProcessMetricReaderTest, APidTakenByAnotherProcessBetweenTwoReads) {
    struct Case {
        const char* what;
        std::string name, startTicks, exe;
        std::uint32_t uid;
        bool listed;
    };
    const Case cases[] = {
        {"another program", "ruby", "99999", "/opt/Shop.app/bin/ruby", 1000, true},
        {"the same program again", "python3", "99999", "/usr/bin/python3", 1000, true},
        {"another user's process", "ruby", "99999", "/usr/bin/ruby", 2000, false},
    };
    for (const auto& c : cases) {
        for (const std::size_t budget : {std::size_t{1000}, std::size_t{0}}) {
            SCOPED_TRACE(std::string(c.what) + ", budget " + std::to_string(budget));
            ChangingTree tree;
            SystemProcessMetricReader reader(ProcFsProcessReader(tree.root(), 100), 1000);
            reader.setDescriptorBudget(budget);
            Date at = dateFromSecondsSince1970(1.7e9 + 500);
            ASSERT_NE(findPID(reader.readProcesses(at), 100), nullptr);
            ASSERT_NE(findPID(reader.readProcesses(at += Seconds(2)), 100), nullptr);

            tree.endProcess100();
            tree.startProcess100(c.name, c.startTicks, c.exe, c.uid);
            for (int read = 0; read < 2; ++read) {
                const auto records = reader.readProcesses(at += Seconds(2));
                const RawProcessMetric* process = findPID(records, 100);
                ASSERT_EQ(process != nullptr, c.listed);
                if (process == nullptr) continue;
                EXPECT_EQ(process->identity.executablePath, c.exe);
                EXPECT_EQ(secondsSince1970(process->identity.startTime), 1700000999.99);
                EXPECT_EQ(process->name, c.name);
                EXPECT_EQ(process->residentBytes, 512u * 1024);
                EXPECT_EQ(process->diskBytes, 3u);
                EXPECT_EQ(process->command.project, "shop");
                EXPECT_EQ(reader.readProcess(100, at), *process);
            }
        }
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

// Kept files follow their own process: once it has ended its pid leaves the
// listing and the kept values and descriptors go with it.
TEST_F(SystemProcessMetricReaderTest, KeptFilesGoWithTheirProcess) {
    SystemProcessMetricReader reader;
    // A budget for every process of this machine, however many there are, so that the
    // child (listed last) has a kept file too; the limit is put back at the end.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    const std::size_t budget = reader.listPIDs().size() + 1000;
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < budget + 512) {
        GTEST_SKIP() << "the hard limit of open files is below this machine's processes";
    }
    rlimit raised = saved;
    raised.rlim_cur = saved.rlim_max;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &raised), 0);
    const struct Restore {
        rlimit limit;
        ~Restore() { ::setrlimit(RLIMIT_NOFILE, &limit); }
    } restore{saved};
    reader.setDescriptorBudget(budget);
    testing::TestChildProcess child;
    ASSERT_TRUE(child.waitUntilExecuted());
    const auto first = reader.readProcesses(currentDate());
    ASSERT_NE(findPID(first, child.pid()), nullptr);
    EXPECT_GT(reader.keptFileCount(), 0u);
    EXPECT_TRUE(reader.keepsFileOf(child.pid()));
    const auto second = reader.readProcesses(currentDate());
    ASSERT_NE(findPID(second, child.pid()), nullptr);
    EXPECT_EQ(findPID(second, child.pid())->identity, findPID(first, child.pid())->identity);
    EXPECT_EQ(findPID(second, child.pid())->command, findPID(first, child.pid())->command);

    ASSERT_EQ(::kill(child.pid(), SIGKILL), 0);
    ASSERT_TRUE(child.reap());
    const auto third = reader.readProcesses(currentDate());
    EXPECT_EQ(findPID(third, child.pid()), nullptr);
    // Other processes of the machine may come and go meanwhile: only the child's is checked.
    EXPECT_FALSE(reader.keepsFileOf(child.pid()));
    EXPECT_LE(reader.keptFileCount(), reader.cachedIdentityCount());

    // Without a budget nothing is kept open, and the records are the same.
    SystemProcessMetricReader unkept;
    unkept.setDescriptorBudget(0);
    unkept.readProcesses(currentDate());
    EXPECT_EQ(unkept.keptFileCount(), 0u);
    EXPECT_EQ(findPID(unkept.readProcesses(currentDate()), ::getpid())->identity,
              findPID(reader.readProcesses(currentDate()), ::getpid())->identity);
}

// Linux keeps 15 bytes of a name: a name of all 15 is the start of the file
// name it was made from, and then the whole file name is shown.
TEST_F(SystemProcessMetricReaderTest, NamesCutByTheKernelShowTheirFileName) {
    struct Case {
        std::string kernelName, executable, firstArgument, shown;
    };
    const std::string cjk = "a\xe9\xa1\xb9\xe7\x9b\xae\xe6\x9e\x84\xe5\xbb\xba\xe5\xb7\xa5\xe5\x85\xb7";  // a项目构建工具
    const Case cases[] = {
        {"gnome-terminal-", "/usr/libexec/gnome-terminal-server", "/usr/libexec/gnome-terminal-server",
         "gnome-terminal-server"},
        {"gnome-system-mo", "/usr/bin/gnome-system-monitor", "gnome-system-monitor", "gnome-system-monitor"},
        // The executable first, then the first argument.
        {"chrome_crashpad", "/opt/google/chrome/chrome_crashpad_handler", "/opt/google/chrome/chrome_crashpad_x",
         "chrome_crashpad_handler"},
        {"my-long-daemon-", "/usr/bin/python3.11", "/opt/tools/my-long-daemon-name", "my-long-daemon-name"},
        {"my-long-daemon-", "/usr/bin/python3.11", "my-long-daemon-name", "my-long-daemon-name"},
        // An executable replaced on disk since it started, as the link reads then.
        {"gnome-terminal-", "/usr/libexec/gnome-terminal-server (deleted)", "", "gnome-terminal-server"},
        {"memfd:sealed-a9", "/memfd:sealed-a9aca18e76d8 (deleted)", "", "memfd:sealed-a9aca18e76d8"},
        // 15 bytes that begin neither file name, or a file name of 15 bytes itself.
        {"renamed-worker1", "/usr/bin/node", "node", "renamed-worker1"},
        {"exactly15chars_", "/usr/bin/exactly15chars_", "exactly15chars_", "exactly15chars_"},
        {"gnome-terminal-", "/usr/bin/xterm", "", "gnome-terminal-"},
        // Shorter names stay as they are, even before a longer file name.
        {"python3", "/usr/bin/python3.11", "python3", "python3"},
        {"gnome-terminal", "/usr/bin/gnome-terminal.real", "gnome-terminal.real", "gnome-terminal"},
        {"bash", "/usr/bin/bash", "-bash", "bash"},
        // No kernel name: the executable's file name.
        {"", "/usr/local/bin/node", "node", "node"},
        // Cut in the middle of a character: the bytes still begin the file name.
        {cjk.substr(0, 15), "/opt/" + cjk, "", cjk},
        {cjk.substr(0, 15), "/opt/other", "", cjk.substr(0, 13) + "\xef\xbf\xbd"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SystemProcessMetricReader::processName(c.kernelName, c.executable, c.firstArgument), c.shown)
            << c.kernelName << " / " << c.executable << " / " << c.firstArgument;
    }

    // Every record of the reader shows it, kept or read alone.
    ChangingTree tree;
    tree.write("100/stat", "100 (gnome-terminal-) S 1 100 100 0 -1 4194560 500 0 0 0 250 50 0 0 20 0 1 0 12345 "
                           "123456789 300 18446744073709551615 0 0 0 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0");
    tree.link("100/exe", "/usr/libexec/gnome-terminal-server");
    SystemProcessMetricReader reader(ProcFsProcessReader(tree.root(), 100), 1000);
    Date at = dateFromSecondsSince1970(1.7e9 + 500);
    for (int read = 0; read < 3; ++read) {
        const auto records = reader.readProcesses(at += Seconds(2));
        const RawProcessMetric* process = findPID(records, 100);
        ASSERT_NE(process, nullptr);
        EXPECT_EQ(process->name, "gnome-terminal-server");
    }
    EXPECT_EQ(reader.readProcess(100, at)->name, "gnome-terminal-server");
}

// Each read takes every stat; memory, disk and owner only for a process that ran
// (its processor time changed), for a new identity, or on its refresh. Kept files
// or none, the records are the same.
TEST_F(SystemProcessMetricReaderTest, IdleProcessesAreReadWhollyWhenTheyRunOrOnTheirRefresh) {
    const std::string idleStat =
        "100 (python3) S 1 100 100 0 -1 4194560 500 0 0 0 250 50 0 0 20 0 1 0 12345 123456789 300 "
        "18446744073709551615 0 0 0 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0";
    struct Case {
        const char* what;
        std::string stat;
        bool atOnce;
    };
    const Case cases[] = {
        {"idle: memory and disk change, processor time does not", idleStat, false},
        {"ran: processor time changed",
         "100 (python3) R 1 100 100 0 -1 4194560 500 0 0 0 251 50 0 0 20 0 1 0 12345 123456789 300 "
         "18446744073709551615 0 0 0 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0",
         true},
        {"pid reused in place: another start, the same processor time",
         "100 (python3) S 1 100 100 0 -1 4194560 500 0 0 0 250 50 0 0 20 0 1 0 54321 123456789 300 "
         "18446744073709551615 0 0 0 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0",
         true},
    };
    const std::string changedStatus =
        "Name:\tpython3\nUid:\t1000\t1000\t1000\t1000\nRssAnon:\t4096 kB\nVmSwap:\t0 kB\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChangingTree tree;
        SystemProcessMetricReader kept(ProcFsProcessReader(tree.root(), 100), 1000);
        SystemProcessMetricReader unkept(ProcFsProcessReader(tree.root(), 100), 1000);
        SystemProcessMetricReader some(ProcFsProcessReader(tree.root(), 100), 1000);
        unkept.setDescriptorBudget(0);
        some.setDescriptorBudget(2);
        Date at = dateFromSecondsSince1970(1.7e9 + 500);
        const auto readBoth = [&] {
            at += Seconds(2);
            auto records = kept.readProcesses(at);
            EXPECT_EQ(unkept.readProcesses(at), records);
            EXPECT_EQ(some.readProcesses(at), records);
            return records;
        };
        ASSERT_EQ(findPID(readBoth(), 100)->residentBytes, (2048u + 16u) * 1024);
        EXPECT_TRUE(kept.keepsFileOf(100));
        EXPECT_EQ(unkept.keptFileCount(), 0u);
        EXPECT_EQ(some.keptFileCount(), 2u);

        tree.write("100/status", changedStatus);
        tree.write("100/io", "read_bytes: 5000\nwrite_bytes: 8192\n");
        tree.write("100/stat", c.stat);
        std::uint64_t reads = 0;
        const RawProcessMetric* process = nullptr;
        std::vector<RawProcessMetric> records;
        while (reads < SystemProcessMetricReader::summaryRefreshTicks) {
            ++reads;
            records = readBoth();
            process = findPID(records, 100);
            ASSERT_NE(process, nullptr);
            if (process->residentBytes == 4096u * 1024) break;
        }
        EXPECT_EQ(process->residentBytes, 4096u * 1024);
        EXPECT_EQ(process->diskBytes, 5000u + 8192u);
        if (c.atOnce) {
            EXPECT_EQ(reads, 1u);
        } else {
            EXPECT_GT(reads, 1u) << "an idle process is not read whole every time";
        }
        // What the refresh gave is what a read of the process alone gives.
        EXPECT_EQ(kept.readProcess(100, at), *process);
    }
}

// A GNOME session's tree with desktop entries: what the records carry of the
// desktop (unit, application and its name, session leadership), and that each
// entry is read once and follows a change of language.
TEST_F(SystemProcessMetricReaderTest, RecordsCarryTheUnitApplicationAndTerminalSession) {
    const std::filesystem::path entries = std::filesystem::path(QUELVARA_FIXTURE_DIR) / "desktop-entries";
    const std::string tree = std::string(QUELVARA_FIXTURE_DIR) + "/proc-desktop-gnome";
    auto defaults = std::make_shared<InMemoryPreferencesStore>();
    setStandardPreferencesStore(defaults);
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
    setStandardPreferencesStore(std::make_shared<InMemoryPreferencesStore>());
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
