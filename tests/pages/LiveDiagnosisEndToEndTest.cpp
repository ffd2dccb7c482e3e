/*
 * Follows a request to end a process from the page's button to the real signal and on to the
 * recovery card. A test starts a child, feeds a sample that lists it, clicks through row, button
 * and confirmation, and then advances the executor until the exit check has an answer. Two clocks
 * run side by side: the store's scheduled work waits for the manual executor, while the child
 * needs real time to die. The child is reaped at the end, and its wait status tells which signal
 * ended it.
 */
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <chrono>
#include <filesystem>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "RowListTestSupport.h"
#include "app/DashboardPageRegistration.h"
#include "pages/live-diagnosis/LiveDiagnosisView.h"
#include "pages/live-diagnosis/LoadSourceList.h"
#include "pages/live-diagnosis/ProcessOperationPanel.h"
#include "pages/live-diagnosis/TerminationRecoveryCards.h"
#include "integration/SystemControllerSupport.h"
#include "platform/SystemProcessIdentityReader.h"
#include "platform/TestChildProcess.h"
#include "shell/AppTestSupport.h"
#include "shell/DashboardView.h"
#include "support/IdleMonitor.h"

namespace quelvara {
namespace {

using testing::findNamed;
using testing::TestChildProcess;

// The real window, offscreen, over a store with the system's reader and sender,
// against `sleep` children this test starts. Only those children are signalled:
// each is listed in the store's samples from a read of its own pid.
class LiveDiagnosisEndToEnd : public testing::InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        preferences = std::make_unique<AppPreferences>(defaults);
        // Built in the order of dependence: the store takes its interval from the preferences, the
        // adapter watches the store, and the view is given all three.
        store = std::make_unique<DashboardStore>(executor, std::nullopt, preferences->monitoringInterval(),
                                                 testing::systemControllerForOwnChildren(), &testing::makeIdleMonitor);
        adapter = std::make_unique<DashboardStoreAdapter>(store->observation());
        view = std::make_unique<DashboardView>(*store, *adapter, *preferences, makeDashboardPages(),
                                               DashboardSection::liveDiagnosis, [] {});
        view->resize(1440, 900);
        view->show();
        settle();
    }
    void TearDown() override {
        // The reverse of SetUp(): the view and adapter refer to the store and go before it, and
        // the store is shut down before it is destroyed.
        view.reset();
        adapter.reset();
        store->shutdown();
        store.reset();
        preferences.reset();
        InterfaceTest::TearDown();
    }

    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    LiveDiagnosisView* page() const { return findNamed<LiveDiagnosisView>(*view, "page-live-diagnosis"); }

    // A sample whose only process is the child, as the process reader lists it.
    void feed(const TestChildProcess& child, double at) {
        const SystemProcessIdentityReader reader;
        // Identity, user and name are read from the live process rather than invented, so the
        // sample describes the very process that will be signalled.
        const auto read = reader.readTarget(child.pid());
        ASSERT_TRUE(read.target) << "the child is not listed";
        ProcessMetric metric;
        metric.identity = read.target->identity;
        // The child is listed with this test as its parent and as the leader of its own process
        // group.
        metric.parentPID = static_cast<std::int32_t>(::getpid());
        metric.processGroupID = child.pid();
        metric.userID = read.target->userID;
        metric.name = read.target->name;
        metric.command = RedactedCommandSummary("sleep", std::nullopt);
        metric.cpuPercent = 30;
        SystemMetricSample sample;
        sample.timestamp = dateFromSecondsSince1970(at);
        // The readings 80 and 75 come back as the "before" values on the recovery card.
        sample.cpuUsage = SensorReading<double>::available(80, "cpu");
        sample.temperatureCelsius = SensorReading<double>::available(75, "zone");
        sample.thermalState = SystemThermalState::serious;
        sample.processMetrics = {metric};
        store->handle(sample);
        settle();
    }

    // Selects the child's source by its row and presses the end button, then
    // confirms in the window's confirmation.
    void endFromThePage(bool selectRow = true) {
        // The sample holds one process, so there is one source, and index 0 below is the child.
        ASSERT_EQ(store->allTasks().size(), 1u);
        // The second request in a test passes false: the source is still selected from the first,
        // and just the button and the confirmation are repeated.
        if (selectRow) {
            DashboardRowList& rows = *page()->sourceList()->rows();
            ASSERT_TRUE(rows.indexOf(store->allTasks()[0].id).isValid());
            testing::clickRow(rows, store->allTasks()[0].id);
            settle();
        }
        auto* end = findNamed<QPushButton>(*page(), "endTaskButton");
        ASSERT_TRUE(end->isEnabled()) << end->text().toStdString();
        // This click opens the confirmation; the request goes on with the confirm button in the
        // box.
        end->click();
        settle();
        QMessageBox* box = view->terminationConfirmation();
        ASSERT_NE(box, nullptr);
        findNamed<QPushButton>(*box, "confirmTerminationButton")->click();
        settle();
        // The manual executor runs nothing by itself, so the work queued by the confirmation waits
        // for this call. The second settle() lets the page show the outcome.
        executor.runPending();
        settle();
    }

    // Runs the store's scheduled exit checks in virtual time while the child gets real time.
    void runExitChecks(double virtualSeconds) {
        // Each round gives the child 10 ms of real time and the store 0.1 s of virtual time, so 3
        // virtual seconds take about 0.3 s. A plain advance(3) would let the checks run out before
        // the child had a chance to exit.
        for (double done = 0; done < virtualSeconds; done += 0.1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            executor.advance(Seconds(0.1));
            // Any phase other than verifying is an answer and ends the wait early; while there is
            // no status the loop goes on.
            if (store->terminationStatus() &&
                store->terminationStatus()->phase != DashboardTerminationPhase::verifying) {
                break;
            }
        }
        settle();
    }

    QString text(const char* name) const { return findNamed<QLabel>(*page(), name)->text(); }

    // Declared first, so it outlives the store, which was given it for its scheduled work.
    ManualExecutor executor;
    std::unique_ptr<AppPreferences> preferences;
    std::unique_ptr<DashboardStore> store;
    std::unique_ptr<DashboardStoreAdapter> adapter;
    std::unique_ptr<DashboardView> view;
};

TEST_F(LiveDiagnosisEndToEnd, EndsAChildFromThePageAndStartsTheRecoveryCheck) {
    TestChildProcess child;
    // Before the child has executed its program it still carries this test's name; the sample must
    // show "sleep".
    ASSERT_TRUE(child.waitUntilExecuted());
    feed(child, 1'700'000'000);
    ASSERT_NE(page(), nullptr);

    endFromThePage();
    ASSERT_TRUE(store->terminationStatus());
    runExitChecks(3);
    ASSERT_EQ(store->terminationStatus()->phase, DashboardTerminationPhase::exited);
    EXPECT_EQ(text("terminationResult-title"), QStringLiteral("进程已结束"));
    EXPECT_EQ(text("terminationResult-target"), QStringLiteral("sleep · PID %1").arg(child.pid()));
    EXPECT_EQ(store->recoveryState(), DashboardRecoveryState::recovering);
    RecoveryVerificationCard* recovery = page()->operationPanel()->recoveryCard();
    EXPECT_EQ(recovery->statusLabel()->text(), QStringLiteral("正在验证结束该进程后的整机变化 · 剩余约 2 分 0 秒"));
    EXPECT_EQ(recovery->targetLabel()->text(), QStringLiteral("sleep · PID %1 · 最近一次操作").arg(child.pid()));
    // Before and after are equal because no sample has arrived since the process ended.
    EXPECT_EQ(recovery->rowValue(0), QStringLiteral("80% → 80%"));
    auto* end = findNamed<QPushButton>(*page(), "endTaskButton");
    EXPECT_EQ(end->text(), QStringLiteral("进程已结束"));
    EXPECT_FALSE(end->isEnabled());

    // An ended child stays in the process table until its parent waits for it. The store reported
    // the exit before this call, so it did not depend on the reaping.
    const auto status = child.reap();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);

    // The countdown moves with the next sample only.
    SystemMetricSample later;
    // Two seconds after the first sample, so the remaining 2 min 0 s become 1 min 58 s.
    later.timestamp = dateFromSecondsSince1970(1'700'000'002);
    later.cpuUsage = SensorReading<double>::available(40, "cpu");
    // Handed to the store directly: feed() would read the child again, and it is gone. The sample
    // has no process and no temperature, which is why the second row ends in "不可用".
    store->handle(later);
    settle();
    EXPECT_EQ(recovery->statusLabel()->text(), QStringLiteral("正在验证结束该进程后的整机变化 · 剩余约 1 分 58 秒"));
    EXPECT_EQ(recovery->rowValue(0), QStringLiteral("80% → 40%"));
    EXPECT_EQ(recovery->rowValue(1), QStringLiteral("75.0°C → 不可用"));
}

TEST_F(LiveDiagnosisEndToEnd, AChildIgnoringTheRequestIsStillRunningThenForcedToEnd) {
    TestChildProcess child(TestChildProcess::Termination::ignored);
    ASSERT_TRUE(child.waitUntilExecuted());
    feed(child, 1'700'000'000);

    endFromThePage();
    runExitChecks(3);
    ASSERT_TRUE(store->terminationStatus());
    // The ignored request is not reported as a success: the child runs on, and the same button now
    // offers the forced end.
    ASSERT_EQ(store->terminationStatus()->phase, DashboardTerminationPhase::unresponsive);
    EXPECT_TRUE(child.running());
    EXPECT_EQ(text("terminationResult-title"), QStringLiteral("进程仍在运行"));
    auto* end = findNamed<QPushButton>(*page(), "endTaskButton");
    EXPECT_EQ(end->text(), QStringLiteral("强制结束"));
    EXPECT_EQ(page()->operationPanel()->recoveryCard()->statusLabel()->text(),
              QStringLiteral("进程仍在运行；如需继续，可再次确认强制结束。"));

    endFromThePage(false);
    // Checked before the exit checks run, to show that the second confirmation replaced the first
    // request with a forced one.
    EXPECT_EQ(store->terminationStatus()->mode, ProcessTerminationSignal::forced);
    runExitChecks(3);
    EXPECT_EQ(store->terminationStatus()->phase, DashboardTerminationPhase::exited);
    EXPECT_EQ(text("terminationResult-title"), QStringLiteral("进程已结束"));
    const auto status = child.reap();
    ASSERT_TRUE(status);
    // SIGKILL cannot be ignored, so it ends even this child; the wait status shows that it was
    // this signal and not the earlier one.
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
}

}  // namespace
}  // namespace quelvara
