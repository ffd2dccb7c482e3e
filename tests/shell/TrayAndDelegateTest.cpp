/*
 * Exercises the tray's label and panel, and the application delegate that joins them to the
 * dashboard window. The tray tests hand a TrayPresentation straight to the widgets and read back
 * texts, visibility and accessible names. The delegate tests build a whole delegate over a fake
 * kernel and an idle monitor, call finishStartUp() before anything else, and then look at the
 * window, icon and panel. Command line, tray host and clock come in through Options, so a test can
 * set them without depending on the desktop it runs on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <chrono>

#include <QElapsedTimer>
#include <QTextDocument>

#include "services/DisplayText.h"
#include "AppTestSupport.h"
#include "FakeTerminal.h"
#include "app/DashboardPageRegistration.h"
#include "shell/DashboardShell.h"
#include "shell/DashboardView.h"
#include "shell/QuelvaraAppDelegate.h"
#include "shell/QuelvaraTray.h"
#include "shell/common/OneLineLabel.h"

namespace quelvara {
namespace {

using testing::findNamed;

// Without a spoken form the accessible name uses the value, as in "CPU 62%"; with one it uses that
// instead, as in "温度 71 摄氏度".
TrayPresentationMetric metric(const char* id, const char* title, const char* value,
                                 std::optional<std::string> spoken = std::nullopt) {
    return {id, title, value, std::move(spoken)};
}

// No task, status message or remaining count is set, so each test adds the ones it is about. The
// texts do not follow the state: a normal presentation carries the same high-load headline.
TrayPresentation presentation(TrayPresentationState state) {
    TrayPresentation p;
    p.state = state;
    p.menuTitle = "62% · 71°";
    p.headline = "高负载";
    p.durationText = "已持续 3 分钟";
    p.symbolName = "exclamationmark.triangle.fill";
    p.cpu = metric("cpu", "CPU", "62%");
    p.temperature = metric("temperature", "温度", "71°", "71 摄氏度");
    p.fan = metric("fan", "风扇", "2400");
    return p;
}

class TrayTest : public testing::InterfaceTest {
protected:
    static QString text(const QWidget& root, const char* name) {
        // A missing label gives an empty text, so a comparison with a real text fails instead of
        // dereferencing null.
        const auto* label = findNamed<QLabel>(root, name);
        return label ? label->text() : QString();
    }
    static bool shown(const QWidget& root, const char* name) {
        const auto* widget = findNamed(root, name);
        // isHidden() tells whether the widget itself was hidden, whereas isVisible() would be
        // false for every child of a panel that was never shown. A missing widget counts as not
        // shown, so an expected false does not prove that the widget exists.
        return widget && !widget->isHidden();
    }
};

TEST_F(TrayTest, LabelMarkAndAccessibilityText) {
    struct Case {
        TrayPresentationState state;
        QuelvaraMarkPalette palette;
        const char* spoken;
    };
    // The mark turns to full colour for highLoad and actionRecommended. Of these states only
    // normal puts a status word before the menu title, and collecting speaks the title alone,
    // without the program's name.
    for (const Case& c : {Case{TrayPresentationState::collecting, QuelvaraMarkPalette::template_, "62% · 71°"},
                          Case{TrayPresentationState::normal, QuelvaraMarkPalette::template_,
                               "Quelvara 正常 · 62% · 71°"},
                          Case{TrayPresentationState::observing, QuelvaraMarkPalette::template_,
                               "Quelvara 62% · 71°"},
                          Case{TrayPresentationState::highLoad, QuelvaraMarkPalette::fullColor,
                               "Quelvara 62% · 71°"},
                          Case{TrayPresentationState::actionRecommended, QuelvaraMarkPalette::fullColor,
                               "Quelvara 62% · 71°"}}) {
        const QuelvaraTrayLabel label(presentation(c.state));
        EXPECT_EQ(label.markPalette(), c.palette);
        EXPECT_EQ(label.accessibilityText(), QString::fromUtf8(c.spoken));
        EXPECT_FALSE(label.icon().isNull());
    }
    chooseLanguage("en");
    EXPECT_EQ(QuelvaraTrayLabel(presentation(TrayPresentationState::normal)).accessibilityText(),
              QStringLiteral("Quelvara Normal · 62% · 71°"));
}

TEST_F(TrayTest, ASourceNamedWithMarkupOrControlsIsShownAsPlainText) {
    auto high = presentation(TrayPresentationState::highLoad);
    // At 101 characters this is the one name too long for the card, and its tags and ampersand
    // also try the escaping in the tooltip.
    const std::string longName = "<b>" + std::string(80, 'w') + "</b> & <i>more</i>";
    for (const std::string& name : {std::string("<h1>x</h1>"), std::string("<font color=white>hidden"),
                                   std::string("a\u202Eb"), std::string("tab\there"), longName}) {
        high.primaryTask = TrayPresentationTask{name, "95%", "4 分钟"};
        QuelvaraTrayPanel panel(high, {}, {});
        // The labels get their final widths when the shown panel is laid out, and the elision and
        // geometry checks below depend on those widths.
        panel.show();
        QApplication::processEvents();
        // The expected text comes from displaySafeText itself, so the loop checks that the panel
        // shows its result unchanged, not which characters it replaces.
        const QString expected = QString::fromStdString(displaySafeText(name));
        const QWidget* card = findNamed(panel, "tray-primary-task");
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->accessibleName(), expected) << name;
        const OneLineLabel* shownName = nullptr;
        for (const QLabel* label : card->findChildren<QLabel*>()) {
            // With Qt's default AutoText format a name such as <h1>x</h1> would be drawn as rich
            // text.
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
            // text() keeps the whole name even when the label draws a shortened one, so the match
            // also works for the long name. The cast gives null for a plain QLabel, and the
            // assertion after the loop then fails.
            if (label->text() == expected) shownName = qobject_cast<const OneLineLabel*>(label);
        }
        ASSERT_NE(shownName, nullptr) << name;
        // Cut only when too long for the card; then the tooltip, as rendered, reads exactly as the name.
        EXPECT_EQ(shownName->isElided(), name == longName) << name;
        if (name != longName) {
            EXPECT_TRUE(shownName->elisionToolTip().isEmpty()) << name;
            continue;
        }
        EXPECT_LE(shownName->geometry().right(), card->width());
        // Qt draws a tooltip as rich text when it looks like markup, so the name has to be escaped
        // in it. Read as HTML and turned back into plain text, it equals the name only if <b>
        // arrives as characters and not as a tag.
        QTextDocument rendered;
        rendered.setHtml(shownName->elisionToolTip());
        EXPECT_EQ(rendered.toPlainText(), expected) << name;
    }
}

TEST_F(TrayTest, PanelShowsTheTaskCardOnlyWhenTheLoadIsHigh) {
    auto high = presentation(TrayPresentationState::highLoad);
    // With a message present, a hidden status line can only come from the state.
    high.statusMessage = "不会显示";
    high.primaryTask = TrayPresentationTask{"cc1plus", "95%", "4 分钟"};
    QuelvaraTrayPanel panel(high, {}, {});
    for (const char* id : {"tray-status", "tray-metric-cpu", "tray-metric-temperature", "tray-metric-fan",
                           "tray-open-dashboard", "tray-quit", "tray-primary-task",
                           "tray-remaining-task-count"}) {
        EXPECT_NE(findNamed(panel, id), nullptr) << id;
    }
    EXPECT_EQ(panel.width(), QuelvaraTrayPanel::kWidth);
    EXPECT_TRUE(shown(panel, "tray-primary-task"));
    EXPECT_FALSE(shown(panel, "tray-status-line"));
    EXPECT_FALSE(shown(panel, "tray-remaining-task-count"));  // none remaining
    EXPECT_EQ(findNamed(panel, "tray-metric-temperature")->accessibleName(), QStringLiteral("温度 71 摄氏度"));
    EXPECT_EQ(findNamed(panel, "tray-metric-cpu")->accessibleName(), QStringLiteral("CPU 62%"));
    EXPECT_EQ(panel.openDashboardButton()->text(), QStringLiteral("打开仪表盘"));
    EXPECT_EQ(panel.quitButton()->text(), QStringLiteral("退出"));

    high.state = TrayPresentationState::actionRecommended;
    high.remainingAttentionTaskCount = 2;
    panel.setPresentation(high);
    EXPECT_TRUE(shown(panel, "tray-remaining-task-count"));
    EXPECT_EQ(text(panel, "tray-remaining-task-count"), QStringLiteral("另有 2 个需关注任务"));

    panel.adjustSize();
    testing::saveRendering(panel.grab().toImage(), QStringLiteral("tray-panel-action"));

    // High load without a task shows no attention section at all.
    high.primaryTask.reset();
    // The state is still actionRecommended, and the message and the count of 2 are still set; only
    // the task is gone. The card therefore follows the task, and a missing task does not bring the
    // status line back.
    panel.setPresentation(high);
    EXPECT_FALSE(shown(panel, "tray-primary-task"));
    EXPECT_FALSE(shown(panel, "tray-status-line"));
}

TEST_F(TrayTest, PanelStatusLineOutsideHighLoad) {
    auto normal = presentation(TrayPresentationState::normal);
    normal.statusMessage = "设备整体状态正常";
    QuelvaraTrayPanel panel(normal, {}, {});
    EXPECT_TRUE(shown(panel, "tray-status-line"));
    panel.adjustSize();
    testing::saveRendering(panel.grab().toImage(), QStringLiteral("tray-panel-normal"));
    EXPECT_FALSE(shown(panel, "tray-primary-task"));

    normal.state = TrayPresentationState::observing;
    normal.statusMessage.reset();
    // Outside high load the status line depends on the message: once that is reset, the line is
    // hidden again.
    panel.setPresentation(normal);
    EXPECT_FALSE(shown(panel, "tray-status-line"));
}

TEST(TrayColours, StateColoursAndBackgrounds) {
    EXPECT_EQ(trayStateColor(TrayPresentationState::collecting), DashboardPalette::secondaryText);
    EXPECT_EQ(trayStateColor(TrayPresentationState::actionRecommended), DashboardPalette::danger);
    EXPECT_EQ(traySectionBackground(TrayPresentationState::normal, false), DashboardPalette::successFill.color());
    EXPECT_EQ(traySectionBackground(TrayPresentationState::normal, true), DashboardPalette::success.color(0.22));
    EXPECT_EQ(traySectionBackground(TrayPresentationState::collecting, true).alpha(), 26);
}

TEST_F(TrayTest, ReturnInThePanelOpensTheDashboard) {
    int opened = 0;
    int quit = 0;
    QuelvaraTrayPanel panel(presentation(TrayPresentationState::observing), [&] { ++opened; }, [&] { ++quit; });
    // sendEvent delivers the key to the panel at once, without focus or a running event loop, so
    // the counter can be read right after it.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&panel, &enter);
    EXPECT_EQ(opened, 1);
    panel.quitButton()->click();
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(opened, 1);
}

class DelegateTest : public testing::InterfaceTest {
protected:
    // Start-up makes no tray icon with these options. The kernel is passed twice because the
    // controller takes it in two roles, and each call replaces the fixture's kernel. Tests that
    // need a tray or another option build the delegate themselves.
    std::unique_ptr<QuelvaraAppDelegate> makeDelegate(std::vector<std::string> arguments) {
        kernel = std::make_shared<testing::FakeKernel>();
        QuelvaraAppDelegate::Options options;
        options.arguments = std::move(arguments);
        options.allowTray = false;
        return std::make_unique<QuelvaraAppDelegate>(
            executor, defaults, ProcessTerminationController(kernel, kernel, testing::kUser, 4242),
            &testing::makeIdleMonitor, makeDashboardPages(), std::move(options));
    }

    // No test here drains the executor, so jobs posted to it stay queued and do not run.
    ManualExecutor executor;
    std::shared_ptr<testing::FakeKernel> kernel;
};

TEST_F(DelegateTest, ATrayHostThatStartsLaterGetsTheIconAndClosingTheWindowNoLongerQuits) {
    defaults->setBoolean("monitorAtLaunch", false);
    kernel = std::make_shared<testing::FakeKernel>();
    bool hostRunning = false;
    QuelvaraAppDelegate::Options options;
    options.arguments = {"quelvara"};
    // The delegate asks again while no host answers, so changing the captured flag is enough to
    // let one appear.
    options.trayAvailable = [&] { return hostRunning; };
    options.trayWatchIntervalMs = 10;
    QuelvaraAppDelegate delegate(executor, defaults, ProcessTerminationController(kernel, kernel, testing::kUser, 4242),
                                 &testing::makeIdleMonitor, makeDashboardPages(), std::move(options));
    delegate.finishStartUp();
    EXPECT_EQ(delegate.trayIcon(), nullptr);
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    EXPECT_TRUE(delegate.isWatchingForTray());

    hostRunning = true;
    // The five-second bound ends the wait when no icon comes; otherwise the loop stops at the
    // first check after it appears.
    QElapsedTimer timer;
    timer.start();
    while (!delegate.trayIcon() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_NE(delegate.trayIcon(), nullptr);
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    EXPECT_FALSE(delegate.isWatchingForTray()) << "found once, no more asking";
    EXPECT_NE(delegate.trayPanel(), nullptr);
    // The flag belongs to QApplication and outlives the delegate, so a false left here would carry
    // over into later tests of the same process.
    QApplication::setQuitOnLastWindowClosed(true);
}

// The click on the tray item that closes the open panel reaches the program after the panel
// has closed itself: within 250 ms of closing, a click does not open it again.
TEST_F(DelegateTest, TheTrayClickThatClosedThePanelDoesNotReopenIt) {
    defaults->setBoolean("monitorAtLaunch", false);
    kernel = std::make_shared<testing::FakeKernel>();
    // A clock moved by hand and read through monotonicNow, so that 250 and 251 ms can be told
    // apart whatever the speed of the machine.
    auto now = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
    QuelvaraAppDelegate::Options options;
    options.arguments = {"quelvara"};
    options.trayAvailable = [] { return true; };
    options.monotonicNow = [&] { return now; };
    QuelvaraAppDelegate delegate(executor, defaults, ProcessTerminationController(kernel, kernel, testing::kUser, 4242),
                                 &testing::makeIdleMonitor, makeDashboardPages(), std::move(options));
    delegate.finishStartUp();
    ASSERT_NE(delegate.trayIcon(), nullptr);
    const auto click = [&] { emit delegate.trayIcon()->activated(QSystemTrayIcon::Trigger); };

    click();
    ASSERT_NE(delegate.trayPanel(), nullptr);
    EXPECT_TRUE(delegate.trayPanel()->isVisible()) << "the first click opens the panel";
    click();
    EXPECT_FALSE(delegate.trayPanel()->isVisible()) << "a click on the open panel's item closes it";

    using std::chrono::milliseconds;
    const struct {
        milliseconds sinceClosing;
        bool opens;
    } cases[] = {{milliseconds(0), false}, {milliseconds(250), false}, {milliseconds(251), true}, {milliseconds(5000), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sinceClosing.count());
        // Ten seconds clear the waiting time left by the previous round. After the 250 ms round
        // the panel is still closed and needs the click below; after the 251 ms round it is
        // already open and a click would close it.
        now += std::chrono::seconds(10);
        if (!delegate.trayPanel()->isVisible()) click();
        ASSERT_TRUE(delegate.trayPanel()->isVisible());
        // Closed from outside, as a press elsewhere closes a popup.
        delegate.trayPanel()->hide();
        now += c.sinceClosing;
        click();
        EXPECT_EQ(delegate.trayPanel()->isVisible(), c.opens);
    }
    delegate.shutDown();
    QApplication::setQuitOnLastWindowClosed(true);
}

// A size far beyond the screen gives a window within its available area (or the
// minimum, on a screen smaller than that) that starts on the screen, its title bar
// inside the area.
TEST_F(DelegateTest, AWindowLargerThanTheScreenIsKeptOnIt) {
    defaults->setBoolean("monitorAtLaunch", false);
    auto delegate = makeDelegate({"quelvara", "--dashboard-size", "100000", "100000"});
    delegate->finishStartUp();
    DashboardView* window = delegate->dashboardWindow();
    ASSERT_NE(window, nullptr);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // An available area of 800 by 800 gives a window of 960 by 800: the width is raised to the
    // minimum and the height is the area's.
    EXPECT_EQ(window->size(), QSize(std::max(area.width(), 960), std::max(area.height(), 640)));
    EXPECT_TRUE(area.contains(window->frameGeometry().topLeft())) << window->frameGeometry().x() << ","
                                                                  << window->frameGeometry().y();
    // On an area below the minimum size the window cannot fit, so there only its top left corner
    // is checked.
    if (area.width() >= 960 && area.height() >= 640) {
        EXPECT_TRUE(area.contains(window->frameGeometry()));
    }
    delegate->shutDown();
}

TEST_F(DelegateTest, OneWindowShownAgainOnThePageItHad) {
    defaults->setBoolean("monitorAtLaunch", false);
    auto delegate = makeDelegate({"quelvara", "--dashboard-page", "settings", "--dashboard-size", "1200", "800"});
    delegate->finishStartUp();
    EXPECT_FALSE(delegate->store().isMonitoring());
    // Without a tray item the window is the only way back in, so closing it quits.
    EXPECT_EQ(delegate->trayIcon(), nullptr);
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    DashboardView* window = delegate->dashboardWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelvara"));
    // The size asked for, within the offscreen platform's screen (never below the minimum).
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window->size(), QSize(std::max(std::min(1200, area.width()), 960), std::max(std::min(800, area.height()), 640)));
    EXPECT_EQ(window->minimumSize(), QSize(960, 640));
    EXPECT_EQ(window->selectedSection(), DashboardSection::settings);
    EXPECT_NE(findNamed(*window, "page-settings"), nullptr);

    // This differs from the page named on the command line, so the check after reopening tells a
    // kept page from one set by the arguments again.
    window->setSelectedSection(DashboardSection::hardwareMonitor);
    window->close();
    EXPECT_FALSE(window->isVisible());
    delegate->showDashboardWindow();
    // The same pointer comes back: closing hides the window and does not replace it.
    EXPECT_EQ(delegate->dashboardWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->selectedSection(), DashboardSection::hardwareMonitor);
    delegate->showDashboardWindow();
    EXPECT_EQ(delegate->dashboardWindow(), window);
    delegate->shutDown();
}

// The window's terminal gets the soft open-file limit the program was started with.
TEST_F(DelegateTest, TheWindowOpensTheTerminalWithTheLimitTheProgramWasStartedWith) {
    defaults->setBoolean("monitorAtLaunch", false);
    kernel = std::make_shared<testing::FakeKernel>();
    QuelvaraAppDelegate::Options options;
    options.arguments = {"quelvara", "--dashboard-page", "liveDiagnosis"};
    options.allowTray = false;
    options.childOpenFileLimit = 200;
    QuelvaraAppDelegate delegate(executor, defaults, ProcessTerminationController(kernel, kernel, testing::kUser, 4242),
                                 &testing::makeIdleMonitor, makeDashboardPages(), std::move(options));
    delegate.finishStartUp();
    // The fake terminal has to stand before openTerminal() runs, as seen() reports on that launch;
    // its first entry is the soft limit.
    testing::FakeTerminal terminal;
    delegate.dashboardWindow()->openTerminal();
    const std::vector<std::string> seen = terminal.seen();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "200");
    delegate.shutDown();
}

TEST_F(DelegateTest, StartsMonitoringWhenAskedAndStopsAtQuit) {
    // monitorAtLaunch is not set here, so the test relies on monitoring being on by default. The
    // idle probes keep the started monitor off the machine.
    auto delegate = makeDelegate({"quelvara"});
    delegate->finishStartUp();
    EXPECT_TRUE(delegate->store().isMonitoring());
    EXPECT_EQ(delegate->dashboardWindow()->selectedSection(), DashboardSection::overview);
    delegate->shutDown();
    EXPECT_FALSE(delegate->store().isMonitoring());
}

TEST_F(DelegateTest, TooltipFollowsTheStoreAndTheLanguage) {
    defaults->setBoolean("monitorAtLaunch", false);
    auto delegate = makeDelegate({"quelvara"});
    delegate->finishStartUp();
    const QString collecting = delegate->trayToolTip();
    EXPECT_FALSE(collecting.isEmpty());
    delegate->preferences().setInterfaceLanguage(AppLanguage::english);
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate->dashboardWindow()->languageCode(), "en");
    // The panel exists and is translated even though makeDelegate allows no tray icon.
    EXPECT_EQ(delegate->trayPanel()->openDashboardButton()->text(), QStringLiteral("Open Dashboard"));
    delegate->shutDown();
}

}  // namespace
}  // namespace quelvara
