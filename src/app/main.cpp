/*
 * Starts the program in a fixed order: process-wide limits and services, the single-instance
 * check, launch options, then the delegate that runs the dashboard. A launch that hands over to a
 * running instance, or gets no answer from one, returns before any monitoring object is built.
 * Otherwise control passes to the Qt event loop, and the delegate is told to shut down when that
 * loop ends.
 */
#include <unistd.h>

#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/CompositionRoot.h"
#include "app/DashboardPageRegistration.h"
#include "platform/qt/QtServices.h"
#include "services/LocaleService.h"
#include "services/PreferencesStore.h"
#include "shell/DashboardSizeOption.h"
#include "shell/QuelvaraAppDelegate.h"
#include "shell/QuelvaraTray.h"
#include "shell/SingleInstanceGuard.h"
#include "shell/TerminationSignalWatcher.h"

int main(int argc, char* argv[]) {
    // Before the process reader sizes its budget of kept files by the limit.
    const quelvara::OpenFileLimitRaise openFileLimit = quelvara::raiseOpenFileLimit();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quelvara"));
    QApplication::setOrganizationName(QStringLiteral("Quelvara"));
    QApplication::setDesktopFileName(QStringLiteral("quelvara"));
    QApplication::setWindowIcon(quelvara::quelvaraApplicationIcon());

    // Before anything reads a preference or formats a number.
    auto defaults = std::make_shared<quelvara::QSettingsPreferencesStore>();
    quelvara::setStandardPreferencesStore(defaults);
    quelvara::setLocaleService(std::make_shared<quelvara::QtLocaleService>());

    // Before the single-instance server listens: from then on a second launch (or a test) may
    // take the program for running, and a signal must quit it through the event loop.
    quelvara::TerminationSignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &quelvara::TerminationSignalWatcher::terminationRequested, &app,
                     &QCoreApplication::quit);

    // A second launch only asks the running one to show its window.
    quelvara::SingleInstanceGuard guard;
    // Two outcomes go on to start the program and two leave main. Handing over counts as success
    // and exits with 0; an instance that holds the place but stays silent gives 1, so a calling
    // script can tell them apart.
    switch (guard.start()) {
        case quelvara::SingleInstanceGuard::Start::first:
            break;
        case quelvara::SingleInstanceGuard::Start::handedOver:
            return 0;
        case quelvara::SingleInstanceGuard::Start::unguarded:
            std::fprintf(stderr, "quelvara: %s; starting without the check for a running instance\n",
                         guard.unguardedReason().toLocal8Bit().constData());
            break;
        case quelvara::SingleInstanceGuard::Start::noAnswer:
            std::fputs("quelvara: another instance of this user is starting and does not answer; not starting a "
                       "second one\n",
                       stderr);
            return 1;
    }

    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    // Stays empty when Qt reports no primary screen. The available geometry leaves out space taken
    // by panels and is in Qt's device-independent pixels, not physical ones.
    std::optional<quelvara::DashboardContentSize> screenArea;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        screenArea = quelvara::DashboardContentSize{double(screen->availableGeometry().width()),
                                                    double(screen->availableGeometry().height())};
    }
    // Must run before the arguments are moved into the delegate's options below, which leaves this
    // vector without its contents.
    for (const std::string& notice : quelvara::launchOptionNotices(arguments, screenArea)) {
        std::fprintf(stderr, "%s\n", notice.c_str());
    }

    // Declared before the delegate, which is constructed with it, so that it is destroyed after
    // the delegate when main returns.
    quelvara::QtMainExecutor executor;
    quelvara::SystemComposition system = quelvara::makeSystemComposition();
    quelvara::QuelvaraAppDelegate::Options options;
    options.arguments = std::move(arguments);
    // The soft limit from before the raise at the top of main, not the one now in force. It is
    // empty if the limit could not be read.
    options.childOpenFileLimit = openFileLimit.startedWith;
    // The delegate gets the same preferences object that was installed as the standard store, so
    // both see one set of values. The controller and factory are moved out of system, which must
    // not be used afterwards.
    quelvara::QuelvaraAppDelegate delegate(executor, defaults, std::move(system.terminationController),
                                           std::move(system.monitorFactory), quelvara::makeDashboardPages(),
                                           std::move(options));
    QObject::connect(&guard, &quelvara::SingleInstanceGuard::showRequested, &delegate,
                     &quelvara::QuelvaraAppDelegate::showDashboardWindow);
    // Qt emits aboutToQuit as the event loop ends, while the delegate and the services above are
    // still alive. The early returns in the switch never get here, so they have nothing to shut
    // down.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     &quelvara::QuelvaraAppDelegate::shutDown);
    // Called after both connections are in place, so a show request or a quit that follows
    // start-up reaches the delegate.
    delegate.finishStartUp();
    return QApplication::exec();
}
