/*
 * Checks the reading of processes from /proc in three layers. The parsers get literal texts and
 * must refuse malformed ones; a reader then runs on a fixture tree at a fixed tick rate, so start
 * times and CPU times have known values; last, the system reader meets this test process, its own
 * children and pid 2. The live tests open a process directory or file once and go on reading
 * through it while the process runs, changes user or ends. Children are killed and reaped before a
 * read is expected to say gone.
 */
#include "platform/ProcFsProcessReader.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <limits>

#include "platform/TestChildProcess.h"

namespace quelvara {
namespace {

// The pids, sizes and times expected further down are those of the files in this tree, so the tree
// and the expectations change together.
const std::string kFixture = std::string(QUELVARA_FIXTURE_DIR) + "/proc-basic";
// One tick is 10 ms, whatever rate the machine running the test uses.
constexpr long kHz = 100;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// The head holds the pid and the name in parentheses, so a case can vary where the name ends while
// the numbers after it stay fixed: parent 7, group 8, 120 user and 30 system ticks, start 4321.
std::string statLine(std::string_view head, std::string_view state = "S") {
    // state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime ... starttime
    return std::string(head) + " " + std::string(state) + " 7 8 8 0 -1 0 0 0 0 0 120 30 0 0 20 0 1 0 4321 0 0\n";
}

// A process picks its own name, which may hold spaces, parentheses and newlines. Ending it at the
// first ")" would read "12 (a) R 1 2 3) S 7 8" as name "a", state R and parent 1; the last one
// gives "a) R 1 2 3", S and 7.
TEST(ProcStatParse, NameRunsToTheLastParenthesisAndFieldsFollowIt) {
    struct Case {
        std::string text;
        std::string name;
    };
    const Case cases[] = {
        {statLine("12 (bash)"), "bash"},
        {statLine("12 (my ) odd (name)"), "my ) odd (name"},
        {statLine("12 ((sd-pam))"), "(sd-pam)"},
        {statLine("12 ()"), ""},
        {statLine("12 (a) R 1 2 3)"), "a) R 1 2 3"},
        {statLine("12 (two\nlines ) 9)"), "two\nlines ) 9"},
    };
    for (const auto& c : cases) {
        // The expectations below print only the values that differ, so the trace adds which text
        // they came from.
        SCOPED_TRACE(c.text);
        const auto stat = parseProcStat(c.text);
        ASSERT_TRUE(stat);
        EXPECT_EQ(stat->pid, 12);
        EXPECT_EQ(stat->name, c.name);
        EXPECT_EQ(stat->state, 'S');
        EXPECT_EQ(stat->parentPID, 7);
        EXPECT_EQ(stat->processGroupID, 8);
        EXPECT_EQ(stat->userTicks, 120u);
        EXPECT_EQ(stat->systemTicks, 30u);
        EXPECT_EQ(stat->startTicks, 4321u);
    }
}

TEST(ProcStatParse, MalformedTextGivesNothing) {
    // The cases cover a parenthesis that is missing or out of order, a line that ends before the
    // start time, a pid or state with extra characters, and numbers that do not fit. A count of
    // -120 and a start time beyond 64 bits must be refused, not wrapped or cut to the largest
    // value.
    const std::string cases[] = {
        "",
        "12 bash S 1 2",
        "12 (bash S 7 8 8 0 -1 0 0 0 0 0 120 30 0 0 20 0 1 0 4321",
        "12 (bash) S 7 8 8 0 -1 0 0 0 0 0 120 30 0 0 20 0 1 0",  // starttime missing
        statLine("x12 (bash)"),
        statLine("12 (bash)", "SS"),
        "12 (bash) S seven 8 8 0 -1 0 0 0 0 0 120 30 0 0 20 0 1 0 4321\n",
        "12 (bash) S 7 8 8 0 -1 0 0 0 0 0 -120 30 0 0 20 0 1 0 4321\n",
        "12 (bash) S 7 8 8 0 -1 0 0 0 0 0 120 30 0 0 20 0 1 0 99999999999999999999999\n",
        ") 12 (bash S 7 8 8 0 -1 0 0 0 0 0 120 30 0 0 20 0 1 0 4321\n",
    };
    for (const auto& text : cases) EXPECT_FALSE(parseProcStat(text)) << text;
}

TEST(ProcStatParse, EndedStates) {
    // A zombie (Z) or dead (X, x) process may still have its pid and directory, which is why the
    // state has to be looked at: fixture process 300 is such a case and reads as gone.
    for (char state : std::string("ZXx")) EXPECT_TRUE(isEndedState(state)) << state;
    // Stopped (T), traced (t) and idle (I) tasks still exist, so being off the processor does not
    // count as ended.
    for (char state : std::string("RSDTtIWP")) EXPECT_FALSE(isEndedState(state)) << state;
}

TEST(ProcStatusParse, EffectiveUidAndFootprint) {
    // The four ids on the Uid line are real, effective, saved and file system user. They differ
    // here so that taking the wrong column shows. VmRSS and RssFile are there to prove that they
    // stay out of the footprint, which is 2048 + 16 kB.
    const auto status = parseProcStatus(
        "Name:\tnode\nUid:\t1000\t1001\t1002\t1003\nVmRSS:\t9999 kB\nRssAnon:\t   2048 kB\nRssFile:\t500 kB\n"
        "VmSwap:\t16 kB\n");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->effectiveUID, 1001u);
    EXPECT_EQ(status->anonymousBytes, 2048u * 1024);
    EXPECT_EQ(status->swapBytes, 16u * 1024);
    EXPECT_EQ(status->footprintBytes(), (2048u + 16u) * 1024);

    // Kernel threads have no memory lines.
    const auto thread = parseProcStatus("Name:\tkworker\nUid:\t0\t0\t0\t0\n");
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->footprintBytes(), 0u);

    // The sum stops at the largest value: kMax - 1 plus 5 would wrap to 3 and make a huge process
    // look tiny.
    EXPECT_EQ((ProcStatus{0, kMax - 1, 5}.footprintBytes()), kMax);
}

// The Uid line is required and must reach the effective column. Memory lines may be absent, as for
// kernel threads, but one that is present must hold a number in kB, otherwise the whole text is
// refused and not counted as 0.
TEST(ProcStatusParse, MissingOrBrokenFieldsGiveNothing) {
    const std::string cases[] = {
        "",
        "Name:\tnode\n",
        "Uid:\t1000\n",
        "Uid:\t1000\tabc\t1000\t1000\n",
        "Uid:\t1000\t-1\t1000\t1000\n",
        "Uid:\t1000\t1000\t1000\t1000\nRssAnon:\tlots kB\n",
        "Uid:\t1000\t1000\t1000\t1000\nVmSwap:\t1 MB\n",
    };
    for (const auto& text : cases) EXPECT_FALSE(parseProcStatus(text)) << text;
}

TEST(ProcIoParse, ReadPlusWrittenStorageBytes) {
    // Only the storage counters add up, 4096 + 8192 = 12288. The rchar and wchar lines also count
    // bytes that never reached a disk, and cancelled writes are not subtracted.
    const auto io = parseProcIo("rchar: 5\nwchar: 6\nread_bytes: 4096\nwrite_bytes: 8192\ncancelled_write_bytes: 1\n");
    ASSERT_TRUE(io);
    EXPECT_EQ(io->totalBytes(), 12288u);
    // Unlike the footprint, this total wraps: kMax + 2 gives 1. The difference of two totals taken
    // modulo 2^64 stays right across the wrap.
    EXPECT_EQ((ProcIo{kMax, 2}.totalBytes()), 1u);  // modulo 2^64
    // One counter without the other is no answer, since half a total would look like a real one.
    EXPECT_FALSE(parseProcIo("rchar: 5\nread_bytes: 4096\n"));
    EXPECT_FALSE(parseProcIo("read_bytes: x\nwrite_bytes: 1\n"));
    EXPECT_FALSE(parseProcIo(""));
}

// A NUL ends an argument, it does not start one: the last NUL adds no empty argument, a lone NUL
// is one empty argument, and no bytes at all are none.
TEST(CmdlineParse, NulSeparatedArgumentVector) {
    using namespace std::string_literals;
    struct Case {
        std::string bytes;
        std::vector<std::string> arguments;
    };
    // The s suffix keeps the bytes after the first NUL; a plain literal turned into a string would
    // stop at "node". In a new case, a digit from 0 to 7 right after \0 would become part of the
    // octal escape, so split the literal there.
    const Case cases[] = {
        {"", {}},
        {"node\0server.js\0--watch\0"s, {"node", "server.js", "--watch"}},
        {"prog\0\0x\0"s, {"prog", "", "x"}},                         // an empty argument is an argument
        {"nginx: worker process"s, {"nginx: worker process"}},       // title rewritten without NUL
        {"a\0b"s, {"a", "b"}},                                       // unterminated last string
        {"cargo\0\xff\xfe\0build\0"s, {"cargo", "build"}},           // invalid UTF-8 passed over
        {"\0"s, {""}},
        {"\xe4\xbd\xa0\xe5\xa5\xbd\0"s, {"\xe4\xbd\xa0\xe5\xa5\xbd"}},  // UTF-8 kept
    };
    for (const auto& c : cases) EXPECT_EQ(parseCmdline(c.bytes), c.arguments) << c.bytes;
}

// The key has to match as a whole word, so "btimes 5" does not count, and a last line without a
// newline does.
TEST(BootTimeParse, FindsTheBtimeLine) {
    EXPECT_EQ(parseBootTime("cpu 1 2 3\nbtime 1700000000\nprocesses 4\n"), 1700000000u);
    EXPECT_EQ(parseBootTime("btime 42"), 42u);
    EXPECT_FALSE(parseBootTime("cpu 1 2 3\n"));
    EXPECT_FALSE(parseBootTime("btime\n"));
    EXPECT_FALSE(parseBootTime("btime -5\n"));
    EXPECT_FALSE(parseBootTime("btimes 5\n"));
}

TEST(TickConversion, ExactWithoutOverflow) {
    struct Case {
        std::uint64_t ticks;
        long hz;
        std::optional<std::uint64_t> nanoseconds;
    };
    // The limit applies to the result, not to the steps on the way: 18'446'744'073 seconds fit in
    // 64 bits as nanoseconds, yet their ticks times 10^9 would not. One second more is past 2^64
    // and gives nothing. Fractions are dropped, so 1 tick at 3 Hz is 333'333'333, and a rate of
    // zero or less gives nothing.
    const Case cases[] = {
        {0, 100, 0},
        {150, 100, 1'500'000'000},
        {1, 100, 10'000'000},
        {1, 3, 333'333'333},
        {7, 1000, 7'000'000},
        {18'446'744'073ull * 100, 100, 18'446'744'073'000'000'000ull},  // just below 2^64 ns
        {18'446'744'074ull * 100, 100, std::nullopt},
        {kMax, 100, std::nullopt},
        {kMax, 1, std::nullopt},
        {100, 0, std::nullopt},
        {100, -1, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ticksToNanoseconds(c.ticks, c.hz), c.nanoseconds) << c.ticks << " / " << c.hz;
    }
}

TEST(TickConversion, StartTimeIsBootPlusTicks) {
    // 12345 ticks at 100 Hz are 123.45 s, added to the boot time without losing the fraction.
    EXPECT_EQ(startSecondsSince1970(1700000000, 12345, 100), 1700000123.45);
    EXPECT_EQ(startSecondsSince1970(1700000000, 0, 100), 1700000000.0);
    // Adding these two as 64-bit integers would wrap, so the sum has to be made in floating point;
    // only its being finite is asked for.
    const auto huge = startSecondsSince1970(kMax, kMax, 1);
    ASSERT_TRUE(huge);
    EXPECT_TRUE(std::isfinite(*huge));
    EXPECT_FALSE(startSecondsSince1970(1, 1, 0));
}

TEST(ProcFsReaderFixture, ListsNumericEntriesAscending) {
    const ProcFsProcessReader reader(kFixture, kHz);
    // A listed pid is no promise of a record: 300, 400 and 700 are listed here, and the next test
    // gets none for them.
    EXPECT_EQ(reader.listPIDs(), (std::vector<std::int32_t>{100, 200, 300, 400, 500, 600, 700, 800}));
    EXPECT_EQ(reader.bootTime(), 1700000000u);
    EXPECT_TRUE(ProcFsProcessReader("/nonexistent-proc-root", kHz).listPIDs().empty());
}

TEST(ProcFsReaderFixture, StatusOfEachKindOfProcess) {
    const ProcFsProcessReader reader(kFixture, kHz);
    // Gone covers processes that ended, vanished or never existed, including the impossible pids 0
    // and -1. Unreadable is kept for a process that is there but cannot give a full record.
    struct Case {
        std::int32_t pid;
        ProcessReadStatus status;
    };
    const Case cases[] = {
        {100, ProcessReadStatus::present},     {200, ProcessReadStatus::present},
        {300, ProcessReadStatus::gone},        // zombie
        {400, ProcessReadStatus::unreadable},  // kernel thread: no executable
        {500, ProcessReadStatus::present},     // another user: read, the caller filters
        {600, ProcessReadStatus::present},     // io missing
        {700, ProcessReadStatus::gone},        // listed, directory vanished
        {999, ProcessReadStatus::gone},        {0, ProcessReadStatus::gone},
        {-1, ProcessReadStatus::gone},
    };
    for (const auto& c : cases) {
        const auto result = reader.readProcess(c.pid);
        EXPECT_EQ(result.status, c.status) << c.pid;
        // Callers may take the record exactly when the status is present; no other status comes
        // with a partly filled one.
        EXPECT_EQ(result.record.has_value(), c.status == ProcessReadStatus::present) << c.pid;
    }
}

TEST(ProcFsReaderFixture, RecordFields) {
    const ProcFsProcessReader reader(kFixture, kHz);
    const auto python = reader.readProcess(100).record;
    ASSERT_TRUE(python);
    EXPECT_EQ(python->identity.pid, 100);
    // This is the fixture's boot time, 1700000000, plus 12345 ticks at 100 Hz.
    EXPECT_EQ(secondsSince1970(python->identity.startTime), 1700000123.45);
    EXPECT_EQ(python->identity.executablePath, "/usr/bin/python3");
    EXPECT_EQ(python->parentPID, 1);
    EXPECT_EQ(python->processGroupID, 100);
    EXPECT_EQ(python->userID, 1000u);
    EXPECT_EQ(python->name, "python3");
    // Despite its name the field includes swapped memory: 2048 kB anonymous plus 16 kB swap.
    EXPECT_EQ(python->residentBytes, (2048u + 16u) * 1024);
    EXPECT_EQ(python->cpuNanoseconds, 3'000'000'000u);  // 250 + 50 ticks
    EXPECT_EQ(python->diskBytes, 4096u + 8192u);

    const auto odd = reader.readProcess(200).record;
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->name, "my ) odd (name");
    EXPECT_EQ(odd->parentPID, 100);
    EXPECT_EQ(odd->identity.executablePath, "/opt/Tools/Foo.app/Contents/MacOS/Foo Helper");

    const auto node = reader.readProcess(600).record;
    ASSERT_TRUE(node);
    // A missing io file leaves the disk total at 0 and the record stays present, so 0 can also
    // mean that the counters were not readable.
    EXPECT_EQ(node->diskBytes, 0u);
    EXPECT_EQ(node->cpuNanoseconds, 12'000'000'000u);

    EXPECT_EQ(reader.executablePath(600), "/usr/local/bin/node");
    // A kernel thread and a vanished process give the same empty answer here; telling them apart
    // takes the status from readProcess.
    EXPECT_FALSE(reader.executablePath(400));
    EXPECT_FALSE(reader.executablePath(700));
}

TEST(ProcFsReaderFixture, RequiredUserStopsAtStatus) {
    const ProcFsProcessReader reader(kFixture, kHz);
    ProcessReadStatus status{};
    // One open directory serves both reads, so the required user is the only thing that differs
    // between them.
    const auto sshd = reader.openProcess(500, status);
    ASSERT_TRUE(sshd);
    EXPECT_EQ(reader.readProcess(*sshd, 500, 1000u).status, ProcessReadStatus::otherUser);
    EXPECT_EQ(reader.readProcess(*sshd, 500, 2000u).status, ProcessReadStatus::present);
}

TEST(ProcFsReaderFixture, NoBootTimeOrTickRateMeansUnreadable) {
    // Start and CPU time cannot be worked out from ticks without a rate, so the read fails as a
    // whole although the same process reads well at 100 Hz.
    EXPECT_EQ(ProcFsProcessReader(kFixture, 0).readProcess(100).status, ProcessReadStatus::unreadable);
    // A root without a stat file has no boot time.
    EXPECT_EQ(ProcFsProcessReader(kFixture + "/100", kHz).bootTime(), std::nullopt);
}

TEST(ProcFsReaderLive, FindsThisTestProcess) {
    const auto& reader = ProcFsProcessReader::system();
    const std::int32_t self = ::getpid();
    const auto pids = reader.listPIDs();
    EXPECT_NE(std::find(pids.begin(), pids.end(), self), pids.end());

    const auto result = reader.readProcess(self);
    ASSERT_EQ(result.status, ProcessReadStatus::present);
    const auto& record = *result.record;
    // The record holds the effective user, so it is compared with geteuid and not getuid.
    EXPECT_EQ(record.userID, ::geteuid());
    EXPECT_EQ(record.parentPID, ::getppid());
    EXPECT_EQ(record.processGroupID, ::getpgrp());

    // readlink writes no terminating NUL. The array is zeroed and one byte longer than the limit
    // passed to it, so even a path of full length ends properly.
    char exe[PATH_MAX + 1] = {};
    ASSERT_GT(::readlink("/proc/self/exe", exe, PATH_MAX), 0);
    EXPECT_EQ(record.identity.executablePath, exe);

    // Started before now, and not before the machine booted.
    const double start = secondsSince1970(record.identity.startTime);
    // The boot time comes in whole seconds, so a computed start can be a fraction off; the extra
    // second keeps a process that has just started from failing.
    EXPECT_LE(start, secondsSince1970(currentDate()) + 1.0);
    EXPECT_GE(start, static_cast<double>(*reader.bootTime()));

    // The same process read twice has the same identity.
    EXPECT_EQ(reader.readProcess(self).record->identity, record.identity);
}

// The directory stays open while the process ends and is reaped: every later
// read through it reports the process gone, never a record of whatever took its pid.
TEST(ProcFsReaderLive, ProcessReapedAfterItsDirectoryWasOpened) {
    const auto& reader = ProcFsProcessReader::system();
    testing::TestChildProcess child;
    ASSERT_TRUE(child.waitUntilExecuted());
    ProcessReadStatus status{};
    const auto directory = reader.openProcess(child.pid(), status);
    ASSERT_TRUE(directory);
    // This first read must succeed, otherwise the gone further down could come from a directory
    // that never worked.
    ASSERT_EQ(reader.readProcess(*directory, child.pid()).status, ProcessReadStatus::present);

    ASSERT_EQ(::kill(child.pid(), SIGKILL), 0);
    // A killed child stays as a zombie with its directory until it is reaped. Reaping frees the
    // pid, so the next read must go through the directory already open: opening it again by pid
    // could find a new process.
    ASSERT_TRUE(child.reap());
    const auto after = reader.readProcess(*directory, child.pid());
    EXPECT_EQ(after.status, ProcessReadStatus::gone);
    EXPECT_FALSE(after.record);
}

}  // namespace
}  // namespace quelvara

namespace quelvara {
namespace {

// A child running as another user, after exec or without exec and not dumpable
// (the files of its /proc directory then show root, the directory itself not).
// The owner must give the same answer as the "Uid:" line in both.
class OtherUserChild {
public:
    // Forks the child and returns once it shows the state asked for, or after about 2 seconds of
    // waiting. It reports no failure itself, so the test has to check pid() and the values it
    // reads.
    OtherUserChild(std::uint32_t uid, bool exec) {
        pid_ = ::fork();
        if (pid_ == 0) {
            // The raw call changes only the calling thread, which is the whole child after fork.
            // _exit leaves without running the exit handlers and buffers copied from the test
            // process.
            if (::syscall(SYS_setresuid, uid, uid, uid) != 0) ::_exit(126);
            if (exec) ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
            ::prctl(PR_SET_DUMPABLE, 0);  // as a credential change does by default
            // pause returns after a handled signal, so it is called again and the child lives
            // until the destructor kills it.
            for (;;) ::pause();
        }
        for (int i = 0; i < 400; ++i) {  // until the new user shows in status
            int error = 0;
            ProcessReadStatus status{};
            const auto directory = ProcFsProcessReader::system().openProcess(pid_, status);
            const auto text = directory ? directory->readFile("status", error) : std::nullopt;
            const auto parsed = text ? parseProcStatus(*text) : std::nullopt;
            // The user changes before the new program starts, and in between the process is not
            // dumpable, so its files still show root. Waiting for the user alone could let the
            // test look at that moment. Two paths are accepted because /bin may be a link to
            // /usr/bin.
            const bool exeReady = !exec || ProcFsProcessReader::system().executablePath(pid_) == "/usr/bin/sleep" ||
                                  ProcFsProcessReader::system().executablePath(pid_) == "/bin/sleep";
            if (parsed && parsed->effectiveUID == uid && exeReady) break;
            ::usleep(5000);
        }
    }
    ~OtherUserChild() {
        // A failed fork leaves -1, and kill with -1 would signal every process this one may
        // signal, which for root is nearly the whole system.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);  // our own unreaped child
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

TEST(ProcFsReaderLive, DirectoryOwnerAgreesWithTheStatusUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a process as another user";
    const auto& reader = ProcFsProcessReader::system();
    // No account needs to exist for this id, but it must differ from 0 and 1000, which are used
    // below as the wrong users.
    constexpr std::uint32_t kOther = 4242;
    for (const bool exec : {true, false}) {
        OtherUserChild child(kOther, exec);
        ASSERT_GT(child.pid(), 0);
        ProcessReadStatus status{};
        const auto directory = reader.openProcess(child.pid(), status);
        ASSERT_TRUE(directory);
        int error = 0;
        EXPECT_EQ(directory->owner(error), kOther) << exec;
        struct stat file {};
        ASSERT_EQ(::stat(("/proc/" + std::to_string(child.pid()) + "/status").c_str(), &file), 0);
        EXPECT_EQ(file.st_uid, exec ? kOther : 0u) << "the files of a process that may not be dumped show root";
        EXPECT_EQ(reader.readProcess(*directory, child.pid(), kOther).status, ProcessReadStatus::present) << exec;
        // Root is the telling wrong answer: without exec the status file belongs to user 0, so a
        // check by the file's owner would accept the child as root's.
        EXPECT_EQ(reader.readProcess(*directory, child.pid(), 0u).status, ProcessReadStatus::otherUser) << exec;
        EXPECT_EQ(reader.readProcess(*directory, child.pid(), 1000u).status, ProcessReadStatus::otherUser) << exec;
    }
}

TEST(ProcFsReaderLive, KernelThreadsArePassedOverAfterStat) {
    const auto& reader = ProcFsProcessReader::system();
    int error = 0;
    ProcessReadStatus status{};
    const auto directory = reader.openProcess(2, status);  // kthreadd where the kernel runs one
    const auto text = directory ? directory->readFile("stat", error) : std::nullopt;
    const auto stat = text ? parseProcStat(*text) : std::nullopt;
    // In a container pid 2 may be absent or an ordinary process, so its own stat decides whether
    // the test applies.
    if (!stat || !isKernelThread(*stat)) GTEST_SKIP() << "pid 2 is no kernel thread here";
    const auto any = reader.readProcess(*directory, 2);
    EXPECT_EQ(any.status, ProcessReadStatus::unreadable);  // no executable, as before
    EXPECT_TRUE(any.kernelThread);
    EXPECT_EQ(reader.readProcess(*directory, 2, 0u).status, ProcessReadStatus::unreadable);
    // The user check wins over the missing executable: root's thread is otherUser for 1000 but
    // unreadable for 0.
    EXPECT_EQ(reader.readProcess(*directory, 2, 1000u).status, ProcessReadStatus::otherUser);
    EXPECT_FALSE(isKernelThread(*parseProcStat(statLine("12 (bash)"))));
}

// A kept stat reports the process gone once it is reaped, never another's values.
TEST(ProcFsReaderLive, KeptFilesFollowTheirProcess) {
    const auto& reader = ProcFsProcessReader::system();
    testing::TestChildProcess child;
    ASSERT_TRUE(child.waitUntilExecuted());
    ProcessReadStatus status{};
    auto directory = reader.openProcess(child.pid(), status);
    ASSERT_TRUE(directory);
    int error = 0;
    const auto stat = directory->openFile("stat", error);
    ASSERT_TRUE(stat);
    directory.reset();  // the kept file alone is enough
    std::string buffer;
    // The second round shows that a read starts at the beginning of the file again and that the
    // text left in the buffer does no harm.
    for (int round = 0; round < 2; ++round) {
        const ProcessStatRead read = ProcFsProcessReader::readStat(*stat, buffer);
        ASSERT_EQ(read.status, ProcessReadStatus::present);
        EXPECT_EQ(read.stat->pid, child.pid());
        EXPECT_EQ(read.stat->name, "sleep");
    }

    ASSERT_EQ(::kill(child.pid(), SIGKILL), 0);
    ASSERT_TRUE(child.reap());
    EXPECT_EQ(ProcFsProcessReader::readStat(*stat, buffer).status, ProcessReadStatus::gone);
}

// Files larger than the buffer, and the limit, read as with the plain read.
TEST(ProcessDirectoryRead, WholeFileIntoAReusedBuffer) {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/quelvara-read-XXXXXX";
    const std::filesystem::path root = ::mkdtemp(pattern);
    std::filesystem::create_directory(root / "7");
    std::string big;
    // The letters repeat every 26 bytes, so a lost or doubled block shows: dropping 4096 bytes
    // would shift the rest by 14 letters.
    for (int i = 0; i < 9000; ++i) big += static_cast<char>('a' + i % 26);
    std::ofstream(root / "7" / "status", std::ios::binary) << big;
    std::ofstream(root / "7" / "io", std::ios::binary) << "rchar: 1\n";
    int error = 0;
    auto directory = ProcessDirectory::open(root, 7, error);
    ASSERT_TRUE(directory);
    std::string buffer;
    // The long, short, then cut order is deliberate: 9 bytes after 9000 would expose an old tail
    // left in the buffer, and the second round starts from a buffer holding 5000.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(directory->readFileInto("status", buffer, error));
        EXPECT_EQ(buffer, big);
        ASSERT_TRUE(directory->readFileInto("io", buffer, error));
        EXPECT_EQ(buffer, "rchar: 1\n");
        // Reaching the limit is a success with the first 5000 bytes, not an error, so a caller
        // cannot tell a cut file from a whole one by the result.
        ASSERT_TRUE(directory->readFileInto("status", buffer, error, 5000));
        EXPECT_EQ(buffer, big.substr(0, 5000));
    }
    EXPECT_FALSE(directory->readFileInto("missing", buffer, error));
    EXPECT_EQ(error, ENOENT);
    // A failed read empties the buffer, so the text of the file before cannot be taken for this
    // one's.
    EXPECT_TRUE(buffer.empty());
    // A kept file is read again from its start, whole.
    const auto kept = directory->openFile("status", error);
    ASSERT_TRUE(kept);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(kept->readInto(buffer, error));
        EXPECT_EQ(buffer, big);
        ASSERT_TRUE(kept->readInto(buffer, error, 5000));
        EXPECT_EQ(buffer, big.substr(0, 5000));
    }
    EXPECT_FALSE(directory->openFile("missing", error));
    EXPECT_EQ(error, ENOENT);
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace quelvara

namespace quelvara {
namespace {

TEST(ProcStatmParse, ResidentAndSharedPages) {
    EXPECT_EQ(parseProcStatm("765 424 396 5 0 123 0\n"), (ProcStatm{424, 396}));
    EXPECT_EQ(parseProcStatm("0 0 0 0 0 0 0"), (ProcStatm{0, 0}));
    // Exactly seven numbers are required, so 3 or 8 fail. Shared pages above resident ones are
    // refused as well, because the private part is their difference (424 - 396 = 28 pages) and
    // would go below zero.
    for (const char* bad : {"", "1 2 3", "765 424 396 5 0 123 0 9", "765 396 424 5 0 123 0", "7 a 3 5 0 1 0",
                            "765 -4 3 5 0 123 0"}) {
        EXPECT_FALSE(parseProcStatm(bad)) << bad;
    }
}

TEST(ProcSwapsParse, AnAreaIsAnyLineAfterTheHeading) {
    const std::string heading = "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n";
    EXPECT_FALSE(listsSwapArea(heading));
    EXPECT_FALSE(listsSwapArea(""));
    EXPECT_FALSE(listsSwapArea(heading + "\n  \n"));
    // The area counts although 0 of it is used, since pages can move there at any time.
    EXPECT_TRUE(listsSwapArea(heading + "/dev/zram0  partition\t8388604\t0\t100\n"));
}

// Without a swap area the cheaper reading (owner and statm) gives the record the
// status line gives, for idle children of this test.
TEST(ProcFsReaderLive, WithoutSwapStatmGivesTheStatusRecord) {
    const auto& reader = ProcFsProcessReader::system();
    // Swapped pages do not appear in statm, so with swap the two readings may rightly differ.
    if (reader.swapAreaListed()) GTEST_SKIP() << "this machine has swap: status is read";
    testing::TestChildProcess first;
    testing::TestChildProcess second;
    for (const auto* child : {&first, &second}) {
        ASSERT_TRUE(child->waitUntilExecuted());
        ProcessReadStatus status{};
        const auto directory = reader.openProcess(child->pid(), status);
        ASSERT_TRUE(directory);
        // A child that has just started may still be mapping its libraries: compare
        // once two status reads around the cheap one agree.
        ProcessReadResult plain;
        ProcessReadResult cheap;
        bool settled = false;
        // The cheap read stands between two status reads; when those agree, the size held still
        // around it and the comparison is fair. The limit is 200 rounds of 10 ms, about 2 seconds.
        for (int i = 0; i < 200 && !settled; ++i) {
            plain = reader.readProcess(*directory, child->pid(), ::geteuid());
            cheap = reader.readProcess(*directory, child->pid(), ::geteuid(), nullptr, {.noSwapArea = true});
            const auto again = reader.readProcess(*directory, child->pid(), ::geteuid());
            ASSERT_EQ(plain.status, ProcessReadStatus::present);
            ASSERT_EQ(cheap.status, ProcessReadStatus::present);
            settled = again.record->residentBytes == plain.record->residentBytes;
            if (!settled) ::usleep(10'000);
        }
        ASSERT_TRUE(settled);
        EXPECT_EQ(cheap.record->residentBytes, plain.record->residentBytes);
        EXPECT_EQ(cheap.record->userID, plain.record->userID);
        EXPECT_EQ(cheap.record->identity, plain.record->identity);
        // The cheap reading must still turn away a process of another user.
        EXPECT_EQ(reader.readProcess(*directory, child->pid(), 4242u, nullptr, {.noSwapArea = true}).status,
                  ProcessReadStatus::otherUser);
    }
}

}  // namespace
}  // namespace quelvara
