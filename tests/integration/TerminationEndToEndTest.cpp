/*
 * Drives the composed termination controller against real processes, so that reading a process,
 * checking its identity and sending the signal run together. The tests with a child wait until it
 * has executed, read a target for its pid through the controller's own reader, and pass that
 * target, sometimes altered, to terminate. Polling then shows whether the process is gone, and the
 * status from reaping shows which signal ended it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/CompositionRoot.h"
#include "diagnosis/ProcessTerminationController.h"
#include "platform/TestChildProcess.h"
#include "SystemControllerSupport.h"
#include "support/ManualExecutor.h"

namespace quelvara {
namespace {

using testing::TestChildProcess;

// The real reader and sender against children this test starts, as the
// program would run them: the target comes from a read of the listed process.
class TerminationEndToEnd : public ::testing::Test {
protected:
    ProcessTerminationController controller = testing::systemControllerForOwnChildren();

    ProcessTerminationTarget listed(const TestChildProcess& child) {
        // A failed expectation does not stop the test, so a read without a target falls back to a
        // default one instead of dereferencing an empty optional.
        const auto read = controller.identityReader().readTarget(child.pid());
        EXPECT_EQ(read.status, ProcessIdentityRead::Status::present);
        return read.target.value_or(ProcessTerminationTarget{});
    }

    // Polls the non-blocking check in real time, as the scheduled waits would.
    bool goneWithin(const ProcessTerminationTarget& target, std::chrono::milliseconds limit) {
        // The steady clock is not moved by changes to the system time, so the limit holds. There
        // is no check after the deadline: a process that ends during the last sleep still gives
        // false.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!controller.isStillRunning(target)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

TEST_F(TerminationEndToEnd, AChildThatHonoursSIGTERMEndsOnTheGracefulRequest) {
    TestChildProcess child;
    // Until it executes its program, a new child can still show this test's executable, and a
    // target read then would not match the later process.
    ASSERT_TRUE(child.waitUntilExecuted());
    const auto target = listed(child);
    EXPECT_TRUE(controller.isStillRunning(target));
    EXPECT_EQ(controller.terminate(target, ProcessTerminationSignal::graceful),
              ProcessTerminationResult::signalSent(ProcessTerminationSignal::graceful));
    // The child has not been reaped here, so its pid is still taken while this polls; the reap
    // below is what frees it.
    EXPECT_TRUE(goneWithin(target, std::chrono::seconds(5))) << "its zombie counts as exited";
    const auto status = child.reap();
    ASSERT_TRUE(status);
    // WTERMSIG means something only when WIFSIGNALED holds, so the order of the two matters.
    // Together they tell death by SIGTERM from an ordinary exit.
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
    EXPECT_EQ(controller.terminate(target, ProcessTerminationSignal::graceful),
              ProcessTerminationResult::rejected(ProcessTerminationRejection::alreadyExited));
}

TEST_F(TerminationEndToEnd, AChildIgnoringSIGTERMStaysUntilTheForcedSignal) {
    TestChildProcess child(TestChildProcess::Termination::ignored);
    ASSERT_TRUE(child.waitUntilExecuted());
    const auto target = listed(child);
    EXPECT_EQ(controller.terminate(target, ProcessTerminationSignal::graceful),
              ProcessTerminationResult::signalSent(ProcessTerminationSignal::graceful));

    // The scheduled exit wait, on virtual time against the real process.
    ManualExecutor executor;
    // Starts empty, so a callback that never ran fails the comparison with true below.
    std::optional<bool> stillRunning;
    controller.waitForExit(target, executor, [&](bool still) { stillRunning = still; });
    executor.advance(Seconds(2.0));
    EXPECT_EQ(stillRunning, true) << "unresponsive";
    EXPECT_TRUE(child.running());

    // SIGKILL cannot be ignored or caught, so the child that outlived SIGTERM must end now.
    EXPECT_EQ(controller.terminate(target, ProcessTerminationSignal::forced),
              ProcessTerminationResult::signalSent(ProcessTerminationSignal::forced));
    EXPECT_TRUE(goneWithin(target, std::chrono::seconds(5)));
    const auto status = child.reap();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
}

TEST_F(TerminationEndToEnd, AnotherIdentityOnTheSamePidIsNeverSignalled) {
    TestChildProcess child;
    ASSERT_TRUE(child.waitUntilExecuted());
    const auto real = listed(child);

    auto otherStart = real;  // what a reused pid looks like: same pid, another start time
    otherStart.identity.startTime += Seconds(1);
    // Each copy differs from the real target in one field only, which ties each refusal below to
    // that field.
    auto otherExecutable = real;
    otherExecutable.identity.executablePath = "/usr/bin/other";
    auto otherUser = real;
    otherUser.userID = real.userID + 1;

    EXPECT_EQ(controller.terminate(otherStart, ProcessTerminationSignal::forced),
              ProcessTerminationResult::rejected(ProcessTerminationRejection::identityChanged));
    EXPECT_EQ(controller.terminate(otherExecutable, ProcessTerminationSignal::forced),
              ProcessTerminationResult::rejected(ProcessTerminationRejection::executableChanged));
    EXPECT_EQ(controller.terminate(otherUser, ProcessTerminationSignal::forced),
              ProcessTerminationResult::rejected(ProcessTerminationRejection::notOwnedByCurrentUser));
    // The pid is alive, yet the answer is false: the process with the other start time is not the
    // one running.
    EXPECT_FALSE(controller.isStillRunning(otherStart));

    // A signal takes effect asynchronously. The pause gives a wrongly sent SIGKILL time to end the
    // child before it is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(child.running()) << "nothing was sent";
}

TEST_F(TerminationEndToEnd, TheProgramNeverEndsItself) {
    // A true read of this process, so the refusal comes from the target being the program itself
    // and not from a mismatched identity.
    const auto read = controller.identityReader().readTarget(static_cast<std::int32_t>(::getpid()));
    ASSERT_EQ(read.status, ProcessIdentityRead::Status::present);
    EXPECT_EQ(controller.terminate(*read.target, ProcessTerminationSignal::forced),
              ProcessTerminationResult::rejected(ProcessTerminationRejection::isSelf));
}

}  // namespace
}  // namespace quelvara
