/*
 * Checks how a process is identified from its pid and how a signal reaches exactly the process a
 * handle was opened on. Identity reads run first on a fixture tree with fixed answers, then on a
 * real child taken through running and zombie states. The signal tests use real children as well,
 * and the live tests share one order: wait for the child's exec, read or open it, end it, reap it.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/POSIXSignalSender.h"
#include "platform/SystemProcessIdentityReader.h"
#include "platform/TestChildProcess.h"

namespace quelvara {
namespace {

using testing::TestChildProcess;
const std::string kFixture = std::string(QUELVARA_FIXTURE_DIR) + "/proc-basic";

TEST(SystemProcessIdentityReader, AnswersPresentGoneOrUnreadableFromAProcTree) {
    // The 100 is the tick rate: pid 100 started at tick 12345, and 12345 / 100 = 123.45 s after
    // the boot time 1700000000 gives the start time expected below.
    const SystemProcessIdentityReader reader(std::make_shared<ProcFsProcessReader>(kFixture, 100));
    const auto python = reader.readTarget(100);
    ASSERT_EQ(python.status, ProcessIdentityRead::Status::present);
    EXPECT_EQ(python.target, (ProcessTerminationTarget{
                                 {100, dateFromSecondsSince1970(1700000123.45), "/usr/bin/python3"}, 1000, "python3"}));

    struct Case {
        std::int32_t pid;
        ProcessIdentityRead::Status status;
        const char* what;
    };
    const Case cases[] = {
        {300, ProcessIdentityRead::Status::gone, "zombie counts as exited"},
        {700, ProcessIdentityRead::Status::gone, "directory vanished"},
        {999, ProcessIdentityRead::Status::gone, "no such pid"},
        {400, ProcessIdentityRead::Status::unreadable, "no executable link: not taken for an exit"},
        {500, ProcessIdentityRead::Status::present, "another user's process is read; the checks refuse it"},
    };
    for (const auto& c : cases) {
        const auto read = reader.readTarget(c.pid);
        EXPECT_EQ(read.status, c.status) << c.what;
        // Only a present process comes with a target, so gone and unreadable leave the caller
        // nothing to act on.
        EXPECT_EQ(read.target.has_value(), c.status == ProcessIdentityRead::Status::present) << c.what;
    }
    // Without a tick rate no start time can be computed: unreadable, never gone.
    const SystemProcessIdentityReader broken(std::make_shared<ProcFsProcessReader>(kFixture, 0));
    EXPECT_EQ(broken.readTarget(100).status, ProcessIdentityRead::Status::unreadable);
}

TEST(SystemProcessIdentityReader, ReadsALiveChildAndTakesItsZombieForExited) {
    TestChildProcess child;
    // Before its exec the child may still show the test program's own path and name, and the
    // checks for "sleep" would fail at random.
    ASSERT_TRUE(child.waitUntilExecuted());
    const SystemProcessIdentityReader reader;
    const auto read = reader.readTarget(child.pid());
    ASSERT_EQ(read.status, ProcessIdentityRead::Status::present);
    EXPECT_EQ(read.target->identity.executablePath, child.executable());
    EXPECT_EQ(read.target->name, "sleep");
    EXPECT_EQ(read.target->userID, ::geteuid());
    EXPECT_EQ(reader.readTarget(child.pid()), read) << "the same start time on every read";

    ASSERT_EQ(::kill(child.pid(), SIGKILL), 0);  // our own unreaped child
    // The kill takes effect asynchronously, so this polls for up to 500 x 2 ms = 1 s. The child is
    // reaped only after the read below, since reaping would remove the zombie that the read is
    // about.
    for (int i = 0; i < 500 && child.running(); ++i) ::usleep(2000);
    EXPECT_EQ(reader.readTarget(child.pid()).status, ProcessIdentityRead::Status::gone) << "zombie";
    ASSERT_TRUE(child.reap());
}

TEST(POSIXSignalSender, RefusesPidsBelowTwoAndHandlesThatAreNotOpen) {
    POSIXSignalSender sender;
    // To kill(), -1 means every process that may be signalled and 0 the caller's own group, while
    // 1 is init; none may be a target.
    for (const std::int32_t pid : {-1, 0, 1}) {
        const ProcessHandle handle = sender.open(pid);
        EXPECT_FALSE(handle.isOpen()) << pid;
        EXPECT_EQ(handle.error(), EINVAL) << pid;
        EXPECT_EQ(sender.send(ProcessTerminationSignal::forced, handle), EINVAL) << pid;
        // A handle built by hand with such a pid is refused as well, so the sender does not rely
        // on open() having checked it.
        EXPECT_EQ(sender.send(ProcessTerminationSignal::forced, ProcessHandle::opened(pid, -1)), EINVAL) << pid;
    }
    EXPECT_EQ(sender.send(ProcessTerminationSignal::graceful, ProcessHandle()), EINVAL);  // pid 0
    // Pid 1234 passes the pid check, so the missing descriptor decides: the result is EBADF, not
    // the ESRCH stored in the handle.
    EXPECT_EQ(sender.send(ProcessTerminationSignal::graceful, ProcessHandle::failed(1234, ESRCH)), EBADF);
}

TEST(POSIXSignalSender, SignalsTheChildThroughItsPidfd) {
    struct Case {
        ProcessTerminationSignal signal;
        int expected;
    };
    // Each signal ends its child, so every pass starts a new one.
    for (const Case c : {Case{ProcessTerminationSignal::graceful, SIGTERM}, Case{ProcessTerminationSignal::forced, SIGKILL}}) {
        TestChildProcess child;
        ASSERT_TRUE(child.waitUntilExecuted());
        POSIXSignalSender sender;
        const ProcessHandle handle = sender.open(child.pid());
        ASSERT_TRUE(handle.isOpen()) << handle.error();
        EXPECT_EQ(sender.send(c.signal, handle), 0);
        // A result of 0 says only that the signal was accepted; the wait status proves which
        // signal ended the child.
        const auto status = child.reap();
        ASSERT_TRUE(status);
        EXPECT_TRUE(WIFSIGNALED(*status));
        EXPECT_EQ(WTERMSIG(*status), c.expected);
    }
}

TEST(POSIXSignalSender, AHandleNeverReachesAProcessThatReplacedTheOneItPinned) {
    TestChildProcess child;
    ASSERT_TRUE(child.waitUntilExecuted());
    POSIXSignalSender sender;
    ProcessHandle handle = sender.open(child.pid());
    ASSERT_TRUE(handle.isOpen());
    ASSERT_EQ(::kill(child.pid(), SIGKILL), 0);  // our own unreaped child
    // Reaping is essential here: a zombie still accepts signals, so ESRCH appears only once the
    // child has been waited for.
    ASSERT_TRUE(child.reap());
    // The pid is free now and may already name another process; the handle does not.
    EXPECT_EQ(sender.send(ProcessTerminationSignal::forced, handle), ESRCH);
    // The descriptor moves along, so the new handle still answers ESRCH rather than EBADF, and the
    // old one is left closed.
    ProcessHandle moved = std::move(handle);
    EXPECT_EQ(sender.send(ProcessTerminationSignal::forced, moved), ESRCH);
    EXPECT_FALSE(handle.isOpen());
}

}  // namespace
}  // namespace quelvara
