/*
 * Checks how the controller decides whether a process may be ended, how it sends the signal, and
 * how it waits for the exit. A test builds a remembered process with target(), scripts the fake
 * reader with what the pid looks like now, and compares the controller's verdict with what the
 * fake sender was asked to do. Reader and sender write to one shared log, which makes the order of
 * their calls visible. Exit waits run on a ManualExecutor, so time passes only when a test
 * advances it, and a single scripted answer is expected to serve repeated reads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "diagnosis/DiagnosisTestSupport.h"
#include "diagnosis/ProcessTerminationController.h"
#include "diagnosis/TextOrder.h"
#include "diagnosis/TerminationFakes.h"
#include "support/ManualExecutor.h"

namespace quelvara {
namespace {

using testing::EventLog;
using testing::FakeIdentityReader;
using testing::FakeSignalSender;
using R = ProcessTerminationRejection;

constexpr std::uint32_t kUser = 1000;
// Differs from the default pid 321 of target(), so the self check is met only by rows that pass
// kSelf on purpose.
constexpr std::int32_t kSelf = 4242;

// Two calls without arguments describe the same process, so a test overrides just the field it is
// about. The half second in the start time is exact in a double, which the one-ulp row below
// builds on.
ProcessTerminationTarget target(std::int32_t pid = 321, std::string name = "node",
                                std::string exe = "/usr/bin/node", double start = 1'700'000'000.5,
                                std::uint32_t user = kUser) {
    // The inner braces fill the identity (pid, start time, executable); owner and name stand
    // outside it, which is why a rename alone does not change the identity.
    return {{pid, dateFromSecondsSince1970(start), std::move(exe)}, user, std::move(name)};
}

class ControllerTest : public testing::DiagnosisTextTest {
protected:
    // Members are initialised in declaration order: the log must come before the two fakes that
    // take it, and both fakes before the controller. The controller shares the fakes, so answers
    // and errors set later in a test still reach it.
    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
    std::shared_ptr<FakeIdentityReader> reader = std::make_shared<FakeIdentityReader>(log);
    std::shared_ptr<FakeSignalSender> sender = std::make_shared<FakeSignalSender>(log);
    ProcessTerminationController controller{reader, sender, kUser, kSelf};
};

TEST(ProtectedLists, OneDefinitionWithTheLinuxSessionAndSystemEntries) {
    const auto& names = ProcessTerminationController::protectedProcessNames();
    for (const char* name : {"kernel_task", "launchd", "loginwindow", "securityagent", "systemuiserver",
                             "windowserver", "systemd", "xorg", "xwayland", "gnome-shell", "kwin_wayland",
                             "plasmashell", "xfce4-session", "dbus-daemon", "pipewire"}) {
        EXPECT_TRUE(names.contains(name)) << name;
    }
    for (const auto& name : names) {
        // A kernel short name has at most 15 bytes; the listing shows a cut one whole.
        if (name.size() > 15) {
            // For example "gnome-session-binary" has 20 bytes, so the list must also hold
            // "gnome-session-b", the 15 bytes a cut listing would show.
            EXPECT_TRUE(names.contains(name.substr(0, 15))) << name;
        }
        // Matching ignores the case of the name asked about, as "WindowServer" shows below, so an
        // entry with a capital letter could be missed.
        EXPECT_EQ(name, lowercased(name)) << name;
    }
    EXPECT_TRUE(names.contains("gnome-session-binary"));
    const auto prefixes = ProcessTerminationController::systemServicePathPrefixes();
    const std::vector<std::string_view> expected = {"/usr/libexec/",     "/System/Library/", "/Library/Apple/System/",
                                                    "/usr/lib/systemd/", "/lib/systemd/",    "/usr/sbin/",
                                                    "/sbin/"};
    // The form with four iterators also compares the lengths, so an added, missing or reordered
    // prefix fails here.
    EXPECT_TRUE(std::equal(prefixes.begin(), prefixes.end(), expected.begin(), expected.end()));
    EXPECT_TRUE(ProcessTerminationController::isProtectedName("WindowServer"));
    EXPECT_TRUE(ProcessTerminationController::isProtectedName("Xwayland"));
    EXPECT_FALSE(ProcessTerminationController::isProtectedName("launchctl"));
    // The whole name has to match: an entry "systemd" does not cover names that merely begin with
    // it.
    EXPECT_FALSE(ProcessTerminationController::isProtectedName("systemd-"));
    EXPECT_TRUE(ProcessTerminationController::isSystemPath("/System/Library/CoreServices/x"));
    // Paths keep their case, unlike names, because they are matched as written.
    EXPECT_FALSE(ProcessTerminationController::isSystemPath("/system/library/x"));
    // The slash that ends each prefix keeps a sibling directory such as /usr/sbinx out.
    EXPECT_FALSE(ProcessTerminationController::isSystemPath("/usr/sbinx"));
}

// Several rows break two rules at once, and the expected value shows which check comes first. The
// remembered data is judged first: owner, critical pid, self, protected name or path. Then comes
// the state of the read, and last the fresh owner, protection, identity and executable.
TEST_F(ControllerTest, ChecksRunInOrderAndAnyRejectionSendsNothing) {
    const auto fresh = [](ProcessTerminationTarget t) { return ProcessIdentityRead::present(std::move(t)); };
    struct Case {
        const char* what;
        ProcessTerminationTarget remembered;
        ProcessIdentityRead current;
        // Empty means that the checks pass and the signal goes out.
        std::optional<R> expected;
    };
    // Start times are compared exactly. At 1.7e9 seconds one ulp is about 0.24 microseconds, and
    // even that shift counts as another process. A new name alone passes as long as it is not a
    // protected one.
    const std::vector<Case> cases = {
        {"another user's pid 1 is not ours before it is critical", target(1, "init", "/x", 1, 0),
         fresh(target(1)), R::notOwnedByCurrentUser},
        {"pid 0", target(0), fresh(target(0)), R::systemCritical},
        {"pid 1", target(1), fresh(target(1)), R::systemCritical},
        {"the program itself", target(kSelf), fresh(target(kSelf)), R::isSelf},
        {"protected name in any case", target(321, "WindowServer"), fresh(target()), R::protectedProcess},
        {"Linux session process", target(321, "gnome-shell"), fresh(target()), R::protectedProcess},
        {"system path", target(321, "node", "/System/Library/x"), fresh(target()), R::protectedProcess},
        {"Linux system path", target(321, "node", "/usr/lib/systemd/systemd-oomd"), fresh(target()),
         R::protectedProcess},
        {"protected remembered name wins over a gone process", target(321, "systemd"), ProcessIdentityRead::gone(),
         R::protectedProcess},
        {"gone", target(), ProcessIdentityRead::gone(), R::alreadyExited},
        {"unreadable is not gone", target(), ProcessIdentityRead::unreadable(EACCES), R::identityUnreadable},
        {"fresh owner differs", target(), fresh(target(321, "node", "/usr/bin/node", 1'700'000'000.5, 0)),
         R::notOwnedByCurrentUser},
        {"fresh name protected", target(), fresh(target(321, "Xorg")), R::protectedProcess},
        {"fresh path a system path", target(), fresh(target(321, "node", "/usr/sbin/node")), R::protectedProcess},
        {"fresh pid differs", target(), fresh(target(322)), R::identityChanged},
        {"pid reused: other start time", target(), fresh(target(321, "node", "/usr/bin/node", 1'700'000'100.0)),
         R::identityChanged},
        {"start time off by one ulp", target(),
         fresh(target(321, "node", "/usr/bin/node", std::nextafter(1'700'000'000.5, 2e9))), R::identityChanged},
        {"executable replaced", target(), fresh(target(321, "node", "/usr/bin/node2")), R::executableChanged},
        {"renamed process still passes", target(), fresh(target(321, "node-renamed")), std::nullopt},
        {"lower-case prefix is no system path", target(321, "node", "/system/library/node"),
         fresh(target(321, "node", "/system/library/node")), std::nullopt},
    };
    for (const auto& c : cases) {
        // The same pair is judged twice, directly and then through terminate(), so the pure check
        // and the path that really sends cannot drift apart.
        EXPECT_EQ(controller.evaluateSafety(c.remembered, c.current), c.expected) << c.what;

        // The sender is shared by all rows, so the count must restart for the expected 0 or 1 to
        // belong to this row.
        sender->sends = 0;
        // The answer is filed under the remembered pid, which is the one the controller asks for.
        // In the row with pid 322, a read of 321 therefore returns a record that says 322.
        reader->answer(c.remembered.identity.pid, {c.current});
        const auto result = controller.terminate(c.remembered, ProcessTerminationSignal::graceful);
        if (c.expected) {
            EXPECT_EQ(result, ProcessTerminationResult::rejected(*c.expected)) << c.what;
            EXPECT_EQ(sender->sends, 0) << c.what;
        } else {
            EXPECT_EQ(result, ProcessTerminationResult::signalSent(ProcessTerminationSignal::graceful)) << c.what;
            EXPECT_EQ(sender->sends, 1) << c.what;
        }
    }
}

// Covers the decision whether to offer ending a process at all, made from the listed data alone.
TEST_F(ControllerTest, OnlyListedProcessesPassingTheReadFreeChecksAreOffered) {
    struct Case {
        const char* what;
        ProcessMetric process;
        bool offered;
    };
    const auto metric = [](std::int32_t pid, std::string name, std::string exe, std::uint32_t user = kUser) {
        ProcessMetric m;
        m.identity = {pid, dateFromSecondsSince1970(5.0), std::move(exe)};
        m.name = std::move(name);
        m.userID = user;
        return m;
    };
    const Case cases[] = {
        {"ordinary", metric(321, "node", "/usr/bin/node"), true},
        {"another user", metric(321, "node", "/usr/bin/node", 0), false},
        {"pid 1", metric(1, "node", "/usr/bin/node"), false},
        {"itself", metric(kSelf, "quelvara", "/usr/bin/quelvara"), false},
        {"protected", metric(321, "PipeWire", "/usr/bin/pipewire"), false},
        {"system path", metric(321, "sshd", "/usr/sbin/sshd"), false},
    };
    for (const auto& c : cases) {
        // The conversion must carry the identity over unchanged, since a later terminate()
        // compares it with a fresh read.
        const auto offered = ProcessTerminationTarget::from(c.process);
        EXPECT_EQ(offered.identity, c.process.identity);
        EXPECT_EQ(controller.mayOffer(offered), c.offered) << c.what;
    }
    // Offering is decided without asking the reader, so a long process list costs no identity
    // reads.
    EXPECT_EQ(reader->reads, 0);
}

// If the read came before the open, the pid could be reused in between, and the signal would reach
// a process that was not checked.
TEST_F(ControllerTest, ThePidIsPinnedBeforeItIsReadAndSignalledThroughThePin) {
    reader->answer(321, {ProcessIdentityRead::present(target())});
    EXPECT_EQ(controller.terminate(target(), ProcessTerminationSignal::forced),
              ProcessTerminationResult::signalSent(ProcessTerminationSignal::forced));
    // The whole log is compared, so an additional read or a second signal fails the test as well
    // as a wrong order.
    EXPECT_EQ(*log, (EventLog{"open 321", "read 321", "send KILL 321"}));
}

TEST_F(ControllerTest, SenderAndPinFailuresBecomeFailedResultsWithoutRetry) {
    reader->answer(321, {ProcessIdentityRead::present(target())});
    // Each error number must come back unchanged in the result, because the message text is chosen
    // from it.
    for (const int error : {ESRCH, EPERM, EACCES, EINVAL}) {
        sender->sends = 0;
        sender->sendError = error;
        EXPECT_EQ(controller.terminate(target(), ProcessTerminationSignal::graceful),
                  ProcessTerminationResult::failed(error));
        EXPECT_EQ(sender->sends, 1) << "no retry, no escalation";
    }
    // A pin that cannot be opened never falls back to a plain pid signal.
    sender->sendError = 0;
    // ENOSYS is what a system call reports when the kernel does not provide it.
    sender->openError = ENOSYS;
    sender->sends = 0;
    EXPECT_EQ(controller.terminate(target(), ProcessTerminationSignal::graceful),
              ProcessTerminationResult::failed(ENOSYS));
    EXPECT_EQ(sender->sends, 0);
    // Rejections still come first.
    reader->answer(321, {ProcessIdentityRead::gone()});
    // The open still fails with ENOSYS here, yet the result is the rejection. So a failed open
    // does not end the call early: the identity is read and judged before the open error is
    // reported.
    EXPECT_EQ(controller.terminate(target(), ProcessTerminationSignal::graceful),
              ProcessTerminationResult::rejected(R::alreadyExited));
}

TEST_F(ControllerTest, EveryResultHasItsText) {
    using Res = ProcessTerminationResult;
    struct Case {
        Res result;
        const char* chinese;
        const char* english;
    };
    // Different outcomes may share a text: a changed identity and a changed executable read the
    // same, and so do EPERM and EACCES. ESRCH gets its own text, and EINVAL falls to the general
    // one, which shows its number, 22.
    const Case cases[] = {
        {Res::signalSent(ProcessTerminationSignal::graceful), "已发送正常结束请求。", "Sent a request to quit normally."},
        {Res::signalSent(ProcessTerminationSignal::forced), "已发送强制结束请求。", "Sent a request to force quit."},
        {Res::rejected(R::notOwnedByCurrentUser), "安全校验未通过：该进程不属于当前用户。",
         "Safety check failed: this process does not belong to the current user."},
        {Res::rejected(R::isSelf), "安全校验未通过：Quelvara 不能结束自身。",
         "Safety check failed: Quelvara cannot end itself."},
        {Res::rejected(R::systemCritical), "安全校验未通过：系统关键进程不可结束。",
         "Safety check failed: critical system processes cannot be ended."},
        {Res::rejected(R::protectedProcess), "安全校验未通过：该进程受保护。",
         "Safety check failed: this process is protected."},
        {Res::rejected(R::alreadyExited), "任务已经结束，无需再次操作。",
         "The task has already ended; nothing more to do."},
        {Res::rejected(R::identityChanged), "任务身份已经变化，为避免误伤未发送结束信号。",
         "The task's identity has changed; no signal was sent, to avoid ending the wrong process."},
        {Res::rejected(R::executableChanged), "任务身份已经变化，为避免误伤未发送结束信号。",
         "The task's identity has changed; no signal was sent, to avoid ending the wrong process."},
        {Res::rejected(R::identityUnreadable), "无法读取任务的当前身份，为避免误伤未发送结束信号。",
         "The task's current identity could not be read; no signal was sent, to avoid ending the wrong process."},
        {Res::failed(EPERM), "没有权限结束该任务，未进行重试。", "Not permitted to end this task; not retried."},
        {Res::failed(EACCES), "没有权限结束该任务，未进行重试。", "Not permitted to end this task; not retried."},
        {Res::failed(ESRCH), "任务已经结束，未进行重试。", "The task has already ended; not retried."},
        {Res::failed(EINVAL), "结束任务失败（系统错误 22），未进行重试。",
         "Could not end the task (system error 22); not retried."},
    };
    for (const auto& c : cases) {
        // The results were built before a language was chosen, so message() has to look up the
        // language when it is called rather than keep a finished text.
        chooseLanguage("zh-Hans");
        EXPECT_EQ(c.result.message(), c.chinese);
        chooseLanguage("en");
        EXPECT_EQ(c.result.message(), c.english);
    }
}

// False means that the original process is known to be gone, including when its pid now belongs to
// another one. An unreadable process counts as running, because a failed read proves no exit.
TEST_F(ControllerTest, StillRunningOnlyWhileTheSameProcessIsThereAndUnreadableIsNoExit) {
    struct Case {
        const char* what;
        ProcessIdentityRead read;
        bool expected;
    };
    // Start time, executable and owner are each changed alone, so each one is shown to be enough
    // to tell the processes apart; the name is not.
    const Case cases[] = {
        {"same process", ProcessIdentityRead::present(target()), true},
        {"renamed only", ProcessIdentityRead::present(target(321, "other")), true},
        {"gone or zombie", ProcessIdentityRead::gone(), false},
        {"unreadable", ProcessIdentityRead::unreadable(EACCES), true},
        {"pid reused", ProcessIdentityRead::present(target(321, "node", "/usr/bin/node", 5.0)), false},
        {"other executable", ProcessIdentityRead::present(target(321, "node", "/bin/sh")), false},
        {"other owner", ProcessIdentityRead::present(target(321, "node", "/usr/bin/node", 1'700'000'000.5, 7)), false},
    };
    for (const auto& c : cases) {
        reader->answer(321, {c.read});
        EXPECT_EQ(controller.isStillRunning(target()), c.expected) << c.what;
    }
}

TEST_F(ControllerTest, ExitWaitPollsOnTheExecutorAtTheScheduledDelays) {
    ManualExecutor executor;
    reader->answer(321, {ProcessIdentityRead::present(target())});
    std::vector<double> readTimes;
    std::optional<bool> outcome;
    // Notes the virtual time of each read and passes the call on. It holds references only, so the
    // reader, the executor and the vector must outlive the controller that uses it; the locals are
    // declared before that controller for this reason.
    struct TimedReader final : ProcessIdentityReading {
        const ProcessIdentityReading& inner;
        const ManualExecutor& clock;
        std::vector<double>& times;
        TimedReader(const ProcessIdentityReading& i, const ManualExecutor& c, std::vector<double>& t)
            : inner(i), clock(c), times(t) {}
        ProcessIdentityRead readTarget(std::int32_t pid) const override {
            times.push_back(clock.now());
            return inner.readTarget(pid);
        }
    };
    const ProcessTerminationController timed(std::make_shared<TimedReader>(*reader, executor, readTimes), sender, kUser,
                                             kSelf);
    // Five waits plus the immediate first read give the six reads expected below.
    EXPECT_EQ(timed.exitVerificationIntervals().size(), 5u);
    timed.waitForExit(target(), executor, [&](bool still) { outcome = still; });
    EXPECT_FALSE(outcome);  // never blocks: the rest is scheduled
    // Stops just short of the last read at 2.0 seconds; the next step goes to 2.01 and passes it.
    executor.advance(Seconds(1.99));
    // Tested as a boolean, an optional tells whether it holds a value, so this means "no verdict
    // yet", not "exited".
    EXPECT_FALSE(outcome);
    executor.advance(Seconds(0.02));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(*outcome);
    ASSERT_EQ(readTimes.size(), 6u);
    const double expected[] = {0, 0.1, 0.25, 0.5, 1.0, 2.0};
    // The times are sums of fractions such as 0.1 that a double cannot hold exactly, hence the
    // small tolerance.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(readTimes[i], expected[i], 1e-9) << i;
    EXPECT_EQ(executor.delayedCount(), 0u);
}

TEST_F(ControllerTest, ExitWaitEndsAtTheFirstReadThatFindsTheProcessGone) {
    ManualExecutor executor;
    std::optional<bool> outcome;

    reader->answer(321, {ProcessIdentityRead::gone()});
    controller.waitForExit(target(), executor, [&](bool still) { outcome = still; });
    EXPECT_EQ(outcome, false) << "already gone: at once, no wait";
    EXPECT_EQ(executor.delayedCount(), 0u);

    outcome.reset();
    reader->reads = 0;
    // The three answers are used up by the reads at 0, 0.1 and 0.25 seconds. Advancing to 0.2
    // covers the first two, and advancing to 0.3 brings the one that finds the process gone.
    reader->answer(321, {ProcessIdentityRead::present(target()), ProcessIdentityRead::unreadable(EIO),
                         ProcessIdentityRead::gone()});
    controller.waitForExit(target(), executor, [&](bool still) { outcome = still; });
    executor.advance(Seconds(0.2));
    EXPECT_FALSE(outcome) << "an unreadable read is no exit";
    executor.advance(Seconds(0.1));
    EXPECT_EQ(outcome, false);
    EXPECT_EQ(reader->reads, 3);
    // Runs well past the remaining delays to show that the verdict ended the polling.
    executor.advance(Seconds(5));
    EXPECT_EQ(reader->reads, 3);
}

TEST_F(ControllerTest, CancelledOrIntervalFreeWaitsReportStillRunning) {
    ManualExecutor executor;
    reader->answer(321, {ProcessIdentityRead::present(target())});
    // A second callback with the same value would not show in the outcome, so the calls are
    // counted too.
    int calls = 0;
    std::optional<bool> outcome;
    const auto cancel = controller.waitForExit(target(), executor, [&](bool still) {
        ++calls;
        outcome = still;
    });
    executor.advance(Seconds(0.3));
    // Cancelling reports at once, inside the call, that the process still runs. Neither the time
    // that follows nor a second cancel may report again.
    cancel();
    EXPECT_EQ(outcome, true);
    executor.advance(Seconds(5));
    cancel();
    EXPECT_EQ(calls, 1);

    const ProcessTerminationController immediate(reader, sender, kUser, kSelf, {});
    // The outcome is still true from the cancelled wait; without the reset the last check would
    // pass even if the callback did not run.
    outcome.reset();
    immediate.waitForExit(target(), executor, [&](bool still) { outcome = still; });
    EXPECT_EQ(outcome, true);
}

}  // namespace
}  // namespace quelvara
