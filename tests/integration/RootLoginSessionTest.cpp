#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/CompositionRoot.h"
#include "diagnosis/StoreTestSupport.h"
#include "diagnosis/ProcessTerminationController.h"
#include "diagnosis/TaskClassification.h"
#include "platform/POSIXSignalSender.h"
#include "platform/SystemProcessIdentityReader.h"
#include "platform/TestChildProcess.h"

namespace quelvara::storetest {
namespace {

using R = ProcessTerminationRejection;

// The login uid comes first, then the session id. Each of the other two differs from kOwn in just
// one field, so a comparison that looked at only one of them would fail a case below.
const LoginSession kOwn{1000, 3};
const LoginSession kOtherLogin{1000, 4};
const LoginSession kSameUIDOtherSession{1001, 3};
constexpr char kProtectedText[] = "这是受保护的系统进程，Quelvara 不提供结束操作。";

// User 0 is what brings the process under the rule; the session is then the only thing that varies
// between the cases.
ProcessMetric rootProcess(std::int32_t pid, std::string name, std::optional<LoginSession> session) {
    ProcessMetric metric = lineage(pid, std::move(name), 40);
    metric.userID = 0;
    metric.loginSession = session;
    return metric;
}

// The fake table serves both as the reader of identities and as the sender of signals, so a test
// can change what is read and then see in sent() what was signalled.
ProcessTerminationController rootController(std::shared_ptr<FakeProcessTable> kernel,
                                            std::optional<RootLoginSession> rule, std::uint32_t user = 0) {
    return ProcessTerminationController(kernel, kernel, user, kSelfPID,
                                        ProcessTerminationController::defaultExitVerificationIntervals(), rule);
}

TEST(RootLoginSession, UnderRootOnlyProcessesOfTheProgramsOwnSessionAreOffered) {
    auto kernel = std::make_shared<FakeProcessTable>();
    struct Case {
        std::optional<LoginSession> own;  // the program's own session
        std::optional<LoginSession> process;
        std::optional<R> rejection;
        const char* what;
    };
    // Two missing sessions do not count as equal: when the program has none, even a process
    // without one is refused.
    const Case cases[] = {
        {kOwn, kOwn, std::nullopt, "a command the user started with sudo in this login"},
        {kOwn, std::nullopt, R::protectedProcess, "a daemon of the init system: no session"},
        {kOwn, kOtherLogin, R::protectedProcess, "another login of the same user"},
        {kOwn, kSameUIDOtherSession, R::protectedProcess, "same session number, other login uid"},
        {std::nullopt, std::nullopt, R::protectedProcess, "the program has no session: nothing is its own"},
        {std::nullopt, kOwn, R::protectedProcess, "the program has no session: nothing is its own"},
    };
    for (const auto& c : cases) {
        // Nothing is added to the table here, so the verdict rests on the listed target and the
        // rule. Asking about the session directly has to give the same answer.
        const auto controller = rootController(kernel, RootLoginSession{c.own});
        const auto target = ProcessTerminationTarget::from(rootProcess(300, "containerd", c.process));
        EXPECT_EQ(controller.rejectionOfListed(target), c.rejection) << c.what;
        EXPECT_EQ(controller.isOutsideOwnLoginSession(c.process), c.rejection.has_value()) << c.what;
    }
    // The rule is about root only: another user's listing is never narrowed by it.
    const auto user = rootController(kernel, RootLoginSession{kOwn}, kUser);
    // Without a session this process would be refused under root; the same rule with user kUser
    // lets it through.
    ProcessMetric mine = rootProcess(301, "node", std::nullopt);
    mine.userID = kUser;
    EXPECT_TRUE(user.mayOffer(ProcessTerminationTarget::from(mine)));
}

TEST(RootLoginSession, AProcessThatLeftTheSessionSinceItWasListedIsNotSignalled) {
    auto kernel = std::make_shared<FakeProcessTable>();
    const auto controller = rootController(kernel, RootLoginSession{kOwn});
    // The listing says kOwn while the table now says kOtherLogin under the same pid. The
    // controller must go by the state it reads at the time of the signal, not by the listed one.
    const ProcessMetric listed = rootProcess(310, "make", kOwn);
    ProcessMetric now = listed;
    now.loginSession = kOtherLogin;
    kernel->add(now);
    EXPECT_EQ(controller.terminate(ProcessTerminationTarget::from(listed), ProcessTerminationSignal::graceful),
              ProcessTerminationResult::rejected(R::protectedProcess));
    // The refusal has to come before any signal, not merely be reported after one.
    EXPECT_TRUE(kernel->sent().empty());

    // With the listed state back in the table the same request succeeds, so the session alone
    // caused the refusal.
    kernel->add(listed);
    EXPECT_EQ(controller.terminate(ProcessTerminationTarget::from(listed), ProcessTerminationSignal::graceful),
              ProcessTerminationResult::signalSent(ProcessTerminationSignal::graceful));
}

class RootLoginSessionStore : public StoreTest {};

TEST_F(RootLoginSessionStore, DaemonsAreListedWithTheProtectedTextButNeverOffered) {
    auto controller = rootController(kernel, RootLoginSession{kOwn});
    DashboardStore root(executor, makeScriptedMonitor(script, Seconds(2)), MonitoringInterval::twoSeconds,
                        controller, [script = script](Seconds interval) { return makeScriptedMonitor(script, interval); });
    // All three run as root and differ in session only: 400 in the program's own, 401 in none, 402
    // in another login.
    const ProcessMetric mine = rootProcess(400, "make", kOwn);
    const ProcessMetric daemon = rootProcess(401, "dockerd", std::nullopt);
    const ProcessMetric otherLogin = rootProcess(402, "polkitd", kOtherLogin);
    root.handle(hotSampleAt(0, {mine, daemon, otherLogin}));

    ASSERT_EQ(root.allTasks().size(), 3u) << "all three are listed";
    for (const DashboardTask& task : root.allTasks()) {
        const bool own = task.targetProcess.pid == 400;
        // Targets are looked up by the id of the tree node, not by pid. The offered target,
        // canTerminate and the impact text must agree for each task.
        const std::string node = task.processTree.at(0).id;
        EXPECT_EQ(root.processTerminationTargets().contains(node), own) << task.application;
        EXPECT_EQ(task.canTerminate, own) << task.application;
        if (!own) {
            EXPECT_EQ(task.terminationImpact, kProtectedText) << task.application;
        }
    }
    // The classification alone says the same with the controller.
    EXPECT_EQ(TaskClassification::protectionMessage(daemon, &controller), kProtectedText);
    EXPECT_EQ(TaskClassification::protectionMessage(mine, &controller), std::nullopt);
    // Without a controller the same daemon gets no message, so the text above comes from the
    // session rule and not from its name or user.
    EXPECT_EQ(TaskClassification::protectionMessage(daemon), std::nullopt) << "without the rule";
    root.shutdown();
}

// A child this test starts itself that opens a login session of its own (it writes its login
// uid, as a login does, and the kernel gives it a new session), then runs sleep.
class SessionLeaderChild {
public:
    // The path is resolved first because /proc/<pid>/exe names the real file, while /bin/sleep may
    // be a link. Path and uid text are both built before the fork, so the child allocates nothing
    // between fork and exec.
    SessionLeaderChild() {
        sleepPath_ = std::filesystem::canonical("/bin/sleep").string();
        const std::string uid = std::to_string(::getuid());
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open("/proc/self/loginuid", O_WRONLY | O_CLOEXEC);
            // A refused open or a short write ends the child with _exit, which skips the exit
            // handlers copied from the test. The parent sees an ended child and can skip the test.
            if (fd < 0 || ::write(fd, uid.data(), uid.size()) != static_cast<ssize_t>(uid.size())) ::_exit(3);
            ::close(fd);
            ::execl(sleepPath_.c_str(), "sleep", "30", static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    // Covers a child still sleeping when a test stops early. After a reap the pid may be another
    // process's and must not be signalled.
    ~SessionLeaderChild() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);  // our own unreaped child
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    // True once it runs sleep; false when it could not open a session (and has exited).
    bool waitUntilExecuted() {
        const auto link = "/proc/" + std::to_string(pid_) + "/exe";
        // Up to 400 tries 5 ms apart, about two seconds. Until exec the link names the test
        // program, and a link that cannot be read gives an empty path, so neither matches. On a
        // timeout the child stays unreaped and is left to the destructor.
        for (int i = 0; i < 400; ++i) {
            std::error_code error;
            if (std::filesystem::read_symlink(link, error).string() == sleepPath_) return true;
            int status = 0;
            // With WNOHANG the call returns 0 while the child runs and its pid once it has ended,
            // here before ever reaching sleep.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Polls for about five seconds (1000 times 5 ms) instead of blocking, so a child that was
    // never signalled gives an empty result rather than a hanging test.
    std::optional<int> reap() {
        int status = 0;
        for (int i = 0; i < 1000; ++i) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    }

private:
    std::string sleepPath_;
    pid_t pid_ = -1;
    bool reaped_ = false;
};

TEST(RootLoginSession, RealChildrenInsideAndOutsideTheProgramsSession) {
    if (::geteuid() != 0) GTEST_SKIP() << "the rule holds under root only";
    testing::TestChildProcess plain;  // in the test's own session (or none, like the test)
    SessionLeaderChild leader;
    ASSERT_TRUE(plain.waitUntilExecuted());
    if (!leader.waitUntilExecuted()) GTEST_SKIP() << "this kernel does not let a child open a login session";

    auto reader = std::make_shared<SystemProcessIdentityReader>();
    const auto plainRead = reader->readTarget(plain.pid());
    const auto leaderRead = reader->readTarget(leader.pid());
    ASSERT_TRUE(plainRead.target && leaderRead.target);
    ASSERT_TRUE(leaderRead.target->loginSession) << "the kernel gave it a session";
    // One of the two may be empty: the plain child has no session when the test itself has none.
    EXPECT_NE(leaderRead.target->loginSession, plainRead.target->loginSession);

    // Seen from a program in the leader's session: the leader is its own, the plain child is not.
    const ProcessTerminationController inLeadersSession(reader, std::make_shared<POSIXSignalSender>(), 0,
                                                        static_cast<std::int32_t>(::getpid()),
                                                        ProcessTerminationController::defaultExitVerificationIntervals(),
                                                        RootLoginSession{leaderRead.target->loginSession});
    EXPECT_TRUE(inLeadersSession.mayOffer(*leaderRead.target));
    EXPECT_FALSE(inLeadersSession.mayOffer(*plainRead.target));
    EXPECT_EQ(inLeadersSession.terminate(*plainRead.target, ProcessTerminationSignal::graceful),
              ProcessTerminationResult::rejected(R::protectedProcess));
    // Checked before the leader is signalled, while a signal wrongly sent to the plain child could
    // already have ended it.
    EXPECT_TRUE(plain.running()) << "no signal reached it";
    EXPECT_EQ(inLeadersSession.terminate(*leaderRead.target, ProcessTerminationSignal::graceful),
              ProcessTerminationResult::signalSent(ProcessTerminationSignal::graceful));
    const auto status = leader.reap();
    ASSERT_TRUE(status);
    // SIGTERM as the cause shows that the controller's graceful signal ended the leader.
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);

    // The program as it starts: its own session is read from itself, and the leader's is another.
    const ProcessTerminationController program = makeSystemTerminationController();
    ASSERT_TRUE(program.rootLoginSession());
    // Both sides are empty when the test runs outside any login. The leader is refused then as
    // well, as a program without a session owns nothing.
    EXPECT_EQ(program.rootLoginSession()->session, plainRead.target->loginSession) << "children share it";
    EXPECT_FALSE(program.mayOffer(*leaderRead.target));
}

}  // namespace
}  // namespace quelvara::storetest
