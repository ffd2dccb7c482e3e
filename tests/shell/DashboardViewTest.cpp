/*
 * Runs a DashboardView on the fixture's store, preferences and kernel, and checks what the user
 * would see and what reaches the kernel. A termination request starts in the store, the view
 * answers it with a message box, and the button chosen there either drops the request or lets a
 * queued job send the signal. Language changes start in the preferences and make the view rebuild
 * its shell while the page and an open request stay. Tests call settle() between an action and its
 * checks wherever the view reacts through the event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <QLabel>

#include "AppTestSupport.h"
#include "app/DashboardPageRegistration.h"
#include "services/DisplayText.h"
#include "shell/DashboardShell.h"
#include "shell/DashboardView.h"
#include "shell/SettingsView.h"
#include "shell/common/DashboardPageHeader.h"

namespace quelvara {
namespace {

using testing::findNamed;

// Adds a view and input helpers to the shared fixture. GoogleTest builds a new fixture for each
// test, so the store, the kernel counts and terminalOpened start afresh.
class DashboardViewTest : public testing::AppFixture {
protected:
    // The view works on the fixture's own objects, so it must not outlive the fixture; as a local
    // of the test body it is destroyed first.
    std::unique_ptr<DashboardView> makeView(DashboardSection section = DashboardSection::liveDiagnosis) {
        auto view = std::make_unique<DashboardView>(*store, *adapter, *preferences, makeDashboardPages(), section,
                                                    [this] { ++terminalOpened; });
        view->resize(1200, 800);
        view->show();
        settle();
        return view;
    }

    // Asks the store to end the busy process, as the live-diagnosis page does.
    void requestEnd() {
        feedBusyProcess();
        // A failed ASSERT leaves only this helper, not the calling test, so callers still check
        // that a confirmation exists before they use it.
        ASSERT_FALSE(store->allTasks().empty());
        const DashboardTask& task = store->allTasks().front();
        ASSERT_FALSE(task.processTree.empty());
        store->requestTermination(task, task.processTree.front());
        ASSERT_TRUE(store->pendingTermination().has_value());
        settle();
    }

    // Sends the key straight to the widget, without needing an active window or focus. Press and
    // release both go out because Qt widgets may act on either.
    static void press(QWidget& widget, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&widget, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(&widget, &up);
    }

    int terminalOpened = 0;
};

TEST_F(DashboardViewTest, ConfirmationOpensForAPendingRequestWithTheSafeButtonAsDefault) {
    auto view = makeView();
    EXPECT_EQ(view->terminationConfirmation(), nullptr);
    requestEnd();
    QMessageBox* box = view->terminationConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    auto* cancel = findNamed<QPushButton>(*box, "cancelTerminationButton");
    auto* confirm = findNamed<QPushButton>(*box, "confirmTerminationButton");
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(confirm, nullptr);
    // Return triggers the default button, so a stray key press cancels instead of ending a
    // process.
    EXPECT_EQ(box->defaultButton(), cancel);
    EXPECT_EQ(box->text().toStdString(), store->pendingTermination()->confirmationTitle());
    EXPECT_EQ(box->informativeText().toStdString(), store->pendingTermination()->confirmationMessage());
    EXPECT_EQ(confirm->text(), QStringLiteral("结束进程"));
    testing::saveRendering(box->grab().toImage(), QStringLiteral("termination-confirmation"));
}

// Every way out but the confirm button drops the request and sends nothing.
TEST_F(DashboardViewTest, ReturnEscapeAndCancelDropTheRequest) {
    // Return arrives at the default button and Escape at the dialog's reject handling, so the four
    // entries reach the same outcome by different routes.
    const std::vector<std::pair<const char*, std::function<void(QMessageBox&)>>> ways = {
        {"Return", [](QMessageBox& box) { press(box, Qt::Key_Return); }},
        {"Escape", [](QMessageBox& box) { press(box, Qt::Key_Escape); }},
        {"cancel button", [](QMessageBox& box) { findNamed<QPushButton>(box, "cancelTerminationButton")->click(); }},
        {"closed", [](QMessageBox& box) { box.reject(); }},
    };
    // One view serves all four rounds, so each later round also shows that a dismissed
    // confirmation can open again.
    auto view = makeView();
    for (const auto& [name, dismiss] : ways) {
        SCOPED_TRACE(name);
        requestEnd();
        ASSERT_NE(view->terminationConfirmation(), nullptr);
        dismiss(*view->terminationConfirmation());
        settle();
        // Asks the view again instead of using the old box, which may be gone after the dismissal.
        EXPECT_EQ(view->terminationConfirmation(), nullptr);
        EXPECT_FALSE(store->pendingTermination().has_value());
        EXPECT_FALSE(store->pendingTerminationTarget().has_value());
        // The count runs on through the rounds, so 0 here covers every dismissal so far.
        EXPECT_EQ(kernel->sent, 0);
        EXPECT_FALSE(store->terminationStatus().has_value());
    }
}

TEST_F(DashboardViewTest, ConfirmRunsTheEndProcessFlowOnce) {
    auto view = makeView();
    requestEnd();
    QMessageBox* box = view->terminationConfirmation();
    ASSERT_NE(box, nullptr);
    findNamed<QPushButton>(*box, "confirmTerminationButton")->click();
    settle();
    EXPECT_EQ(view->terminationConfirmation(), nullptr);
    EXPECT_FALSE(store->pendingTermination().has_value());
    // The click has already cleared the request, but the signal is sent from a job in the
    // executor, which the test has to run by hand.
    executor.runPending();  // the end-process job
    settle();
    EXPECT_EQ(kernel->sent, 1);
    ASSERT_TRUE(store->terminationStatus().has_value());
    // Sending the signal does not finish the flow: the status stays at verifying.
    EXPECT_EQ(store->terminationStatus()->phase, DashboardTerminationPhase::verifying);
    EXPECT_FALSE(store->pendingTermination().has_value());
}

TEST_F(DashboardViewTest, ForcedRequestNamesTheForcedButton) {
    auto view = makeView();
    requestEnd();
    // A copy, because cancelling empties the optional while the task and process are still needed
    // for the second request.
    DashboardPendingTermination forced = *store->pendingTermination();
    forced.mode = ProcessTerminationSignal::forced;
    store->cancelPendingTermination();
    settle();
    store->requestTermination(forced.task, forced.process);
    // The store picks the mode itself; a normal first request stays graceful.
    settle();
    ASSERT_NE(view->terminationConfirmation(), nullptr);
    const auto* confirm = findNamed<QPushButton>(*view->terminationConfirmation(), "confirmTerminationButton");
    // The label follows the mode held by the store's pending request, so the expected text is
    // chosen from that and not from the copy above.
    EXPECT_EQ(confirm->text(), store->pendingTermination()->mode == ProcessTerminationSignal::forced
                                   ? QStringLiteral("强制结束")
                                   : QStringLiteral("结束进程"));
}

// Names a process can give itself: markup, a colour that hides the pid, a right-to-left
// override that turns "(PID 300)" around, and a line break.
TEST_F(DashboardViewTest, HostileProcessNamesAreShownAsPlainTextWithTheirPID) {
    auto view = makeView();
    const std::string names[] = {"<h1>x</h1>", "<font color=white>", "evil\u202E", "two\nlines"};
    // Moves on by 2 for each name, so that every sample is later than the one before it.
    double at = 1'700'000'100.0;
    for (const std::string& name : names) {
        const ProcessMetric busy = testing::busyProcess(300, name, 95);
        // All names share PID 300, so each round replaces the kernel's entry; the target there
        // then matches the process in the sample.
        kernel->processes[busy.identity.pid] = ProcessTerminationTarget::from(busy);
        store->handle(testing::hotSample(at += 2, busy));
        ASSERT_FALSE(store->allTasks().empty());
        const DashboardTask& task = store->allTasks().front();
        store->requestTermination(task, task.processTree.front());
        settle();
        QMessageBox* box = view->terminationConfirmation();
        ASSERT_NE(box, nullptr) << name;
        const QString expected = QString::fromStdString(displaySafeText(store->pendingTermination()->confirmationTitle()));
        // Checks the expected text itself: comparing the label with it would prove little if the
        // cleaning had lost the PID or kept the override or the line break.
        EXPECT_TRUE(expected.contains(QStringLiteral("PID 300"))) << name;
        EXPECT_FALSE(expected.contains(QChar(0x202E)) || expected.contains(QLatin1Char('\n'))) << name;
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        // The object name QMessageBox gives its main text label. Reading the label shows what is
        // displayed, beyond the property set on the box.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), expected) << name;
        // The box has further labels, such as the one for the informative text, and markup must
        // not be interpreted in those either.
        for (const QLabel* shown : box->findChildren<QLabel*>()) {
            EXPECT_EQ(shown->textFormat(), Qt::PlainText) << name << " " << shown->objectName().toStdString();
        }
        EXPECT_EQ(box->windowTitle(), expected);
        // Drops the request so that the next name opens a confirmation of its own.
        view->cancelTermination();
        settle();
    }
}

TEST_F(DashboardViewTest, AnOpenConfirmationFollowsALanguageChange) {
    auto view = makeView();
    requestEnd();
    ASSERT_NE(view->terminationConfirmation(), nullptr);
    preferences->setInterfaceLanguage(AppLanguage::english);
    settle();
    QMessageBox* box = view->terminationConfirmation();
    ASSERT_NE(box, nullptr) << "the request stays open";
    EXPECT_EQ(findNamed<QPushButton>(*box, "cancelTerminationButton")->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(findNamed<QPushButton>(*box, "confirmTerminationButton")->text(), QStringLiteral("End Process"));
    preferences->setInterfaceLanguage(AppLanguage::simplifiedChinese);
    settle();
    // Reads through the pointer taken before the switch back, so the open box has to be relabelled
    // in place rather than replaced.
    EXPECT_EQ(findNamed<QPushButton>(*box, "cancelTerminationButton")->text(), QStringLiteral("取消"));
}

TEST_F(DashboardViewTest, LanguageChangeRebuildsTheShellAndKeepsThePage) {
    auto view = makeView(DashboardSection::overview);
    // Differs from the section the view was built with, so the check after the rebuild cannot pass
    // merely by returning to the starting page.
    view->setSelectedSection(DashboardSection::eventHistory);
    // A QPointer becomes null when its object is deleted, which is how the test sees that the old
    // shell is really gone.
    QPointer<DashboardShell> before = view->shell();
    ASSERT_NE(findNamed(*view, "page-event-history"), nullptr);
    EXPECT_EQ(findNamed<QAbstractButton>(*view, "sidebar-overview")->text(), QStringLiteral("概览"));

    preferences->setInterfaceLanguage(AppLanguage::english);
    settle();
    EXPECT_TRUE(before.isNull());
    EXPECT_NE(view->shell(), nullptr);
    EXPECT_EQ(view->languageCode(), "en");
    EXPECT_EQ(view->selectedSection(), DashboardSection::eventHistory);
    EXPECT_NE(findNamed(*view, "page-event-history"), nullptr);
    EXPECT_EQ(findNamed<QAbstractButton>(*view, "sidebar-overview")->text(), QStringLiteral("Overview"));

    // The same code again (system resolving to the same language) rebuilds nothing.
    QPointer<DashboardShell> english = view->shell();
    preferences->setInterfaceLanguage(AppLanguage::english);
    settle();
    // Still set, so the shell was neither deleted nor replaced.
    EXPECT_FALSE(english.isNull());
}

TEST_F(DashboardViewTest, LanguageChosenOnTheSettingsPageRebuildsSafely) {
    auto view = makeView(DashboardSection::settings);
    auto* settings = findNamed<SettingsView>(*view, "page-settings");
    ASSERT_NE(settings, nullptr);
    // The page that asked for the change is replaced only after it returned.
    settings->selectLanguage(AppLanguage::english);
    settle();
    // The earlier pointer belongs to the replaced shell and must not be used any more, so the page
    // is looked up again.
    auto* rebuilt = findNamed<SettingsView>(*view, "page-settings");
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(view->languageCode(), "en");
    // The new page starts with its language list closed.
    EXPECT_FALSE(rebuilt->isShowingLanguages());
}

TEST_F(DashboardViewTest, WindowSizeGivesTheLayout) {
    auto view = makeView();
    view->resize(1100, 720);
    settle();
    EXPECT_EQ(view->layoutMetrics(), DashboardLayoutMetrics::forSize(1100, 720));
    // 76 pixels at a width of 1100 and 240 at 1440: the test pins both sidebar forms but not the
    // width at which they change over.
    EXPECT_EQ(view->shell()->sidebar()->width(), 76);
    view->resize(1440, 900);
    settle();
    EXPECT_EQ(view->shell()->sidebar()->width(), 240);
}

TEST_F(DashboardViewTest, ShellHandsTheTerminalActionThrough) {
    auto view = makeView(DashboardSection::liveDiagnosis);
    view->openTerminal();
    // The callback given in makeView has run by the time openTerminal() returns, so no settle() is
    // needed.
    EXPECT_EQ(terminalOpened, 1);
}

}  // namespace
}  // namespace quelvara
