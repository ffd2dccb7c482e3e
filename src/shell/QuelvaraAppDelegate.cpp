/*
 * Owns the long-lived parts of the program (preferences, store, adapter, window, tray) and ties
 * them together. finishStartUp starts monitoring if the preferences ask for it, shows the window,
 * then sets up the tray, retrying on a timer while no tray host is there. Store changes redraw the
 * icon and panel through refreshTray, while a language change rebuilds the panel and menu.
 * shutDown stops the store once, whether called explicitly or from the destructor.
 */
#include "shell/QuelvaraAppDelegate.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <utility>

#include "diagnosis/DashboardStore.h"
#include "services/AppPreferences.h"
#include "services/Localization.h"
#include "shell/DashboardSizeOption.h"
#include "shell/DashboardView.h"
#include "shell/QuelvaraTray.h"
#include "shell/TerminalLauncher.h"
#include "shell/common/DashboardSection.h"
#include "shell/common/DashboardStoreAdapter.h"
#include "shell/common/DashboardText.h"

namespace quelvara {

// Empty function options get working defaults: Qt's own tray query and the steady clock. Measuring
// with a steady clock keeps changes of the system time from affecting the panel's reopening delay.
QuelvaraAppDelegate::QuelvaraAppDelegate(MainExecutor& executor, std::shared_ptr<PreferencesStore> defaults,
                                         ProcessTerminationController terminationController,
                                         MonitorFactory monitorFactory, DashboardPages pages, Options options,
                                         QObject* parent)
    : QObject(parent),
      defaults_(std::move(defaults)),
      preferences_(std::make_unique<AppPreferences>(defaults_)),
      store_(std::make_unique<DashboardStore>(executor, std::nullopt, preferences_->monitoringInterval(),
                                              std::move(terminationController), std::move(monitorFactory))),
      adapter_(std::make_unique<DashboardStoreAdapter>(store_->observation())),
      pages_(std::move(pages)),
      arguments_(std::move(options.arguments)),
      childOpenFileLimit_(options.childOpenFileLimit),
      allowTray_(options.allowTray),
      trayAvailable_(options.trayAvailable ? std::move(options.trayAvailable)
                                           : std::function<bool()>([] { return QSystemTrayIcon::isSystemTrayAvailable(); })),
      trayWatchIntervalMs_(options.trayWatchIntervalMs),
      monotonicNow_(options.monotonicNow
                        ? std::move(options.monotonicNow)
                        : std::function<std::chrono::steady_clock::time_point()>(std::chrono::steady_clock::now)) {
    // Remembered so that the delayed check below can tell a real change of language from a switch
    // there and back.
    trayLanguage_ = localeIdentifier(preferences_->interfaceLanguage());
    connect(adapter_.get(), &DashboardStoreAdapter::storeChanged, this, [this](StoreChanges changes) {
        if (changes.intersects({StoreProperty::latestSystemSample, StoreProperty::allTasks})) {
            refreshTray();
        }
    });
    preferencesToken_ = preferences_->observe([this](std::string_view property) {
        if (property != AppPreferences::interfaceLanguageKey) return;
        // After the change that asked for it has finished (it may come from the panel's window).
        QTimer::singleShot(0, this, [this] {
            const std::string code = localeIdentifier(preferences_->interfaceLanguage());
            if (code != trayLanguage_) {
                trayLanguage_ = code;
                store_->refreshTexts();
                rebuildTray();
            }
        });
    });
}

// The window goes before the adapter because the view holds references to the adapter, store and
// preferences. The observation is cancelled first, so no preference change can call into a
// half-destroyed object.
QuelvaraAppDelegate::~QuelvaraAppDelegate() {
    preferences_->cancelObservation(preferencesToken_);
    shutDown();
    delete panel_;
    window_.reset();
    adapter_.reset();
}

void QuelvaraAppDelegate::finishStartUp() {
    if (preferences_->monitorAtLaunch()) {
        store_->startMonitoring();
    }
    showDashboardWindow();
    setUpTray();
}

// Set before the store is stopped, so a nested or later call returns at once; the destructor
// relies on this after an explicit shutdown.
void QuelvaraAppDelegate::shutDown() {
    if (terminated_) return;
    terminated_ = true;
    store_->shutdown();
}

// The window is created on the first call only. Later calls, from the panel or the tray menu,
// bring the same one forward and keep the size and position the user gave it, since the launch
// arguments are not applied again.
void QuelvaraAppDelegate::showDashboardWindow() {
    if (!window_) {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        // Stays empty without a screen, which selects the 1440 x 900 fallback; the window is then
        // not moved either.
        std::optional<DashboardContentSize> available;
        if (screen) available = DashboardContentSize{double(area.width()), double(area.height())};
        window_ = std::make_unique<DashboardView>(*store_, *adapter_, *preferences_, pages_,
                                                  launchSection(arguments_),
                                                  [limit = childOpenFileLimit_] { openTerminal(limit); });
        window_->setWindowTitle(QStringLiteral("Quelvara"));
        window_->setMinimumSize(static_cast<int>(kMinimumDashboardSize.width),
                                static_cast<int>(kMinimumDashboardSize.height));
        const DashboardContentSize size = initialDashboardContentSize(arguments_, available);
        window_->resize(static_cast<int>(size.width), static_cast<int>(size.height));
        // With a 1920 x 1080 area at the origin and the default 1440 x 900 size, the window is
        // moved to (240, 90).
        if (screen) {
            // On the screen; a move places the frame, so the title bar is inside the area.
            const DashboardScreenRect placed = initialDashboardFrame(
                size, {double(area.x()), double(area.y()), double(area.width()), double(area.height())});
            window_->move(static_cast<int>(placed.x), static_cast<int>(placed.y));
        }
    }
    // Calling show on a minimised window would leave it minimised.
    if (window_->isMinimized()) {
        window_->showNormal();
    } else {
        window_->show();
    }
    window_->raise();
    window_->activateWindow();
}

QuelvaraTrayPanel* QuelvaraAppDelegate::trayPanel() const { return panel_.data(); }

TrayPresentation QuelvaraAppDelegate::trayPresentation() const {
    // Before the first sample there is nothing to point to, so the presentation is made from a
    // null sample.
    const auto& latest = store_->latestSystemSample();
    return makeTrayPresentation(latest ? &*latest : nullptr, store_->allTasks(), store_->trayAbnormalStartedAt());
}

QString QuelvaraAppDelegate::trayToolTip() const {
    return QuelvaraTrayLabel(trayPresentation()).accessibilityText();
}

// Runs at start-up and again on each tick of trayWatch_ until a tray is found; once tray_ exists,
// further calls do nothing. The quit rule is set anew on each attempt, so closing the window stops
// ending the program as soon as a tray appears.
void QuelvaraAppDelegate::setUpTray() {
    if (tray_) return;
    const bool trayAvailable = allowTray_ && trayAvailable_();
    // Without a tray item, the window is the only way back in: closing it quits.
    QApplication::setQuitOnLastWindowClosed(!trayAvailable);
    if (!trayAvailable) {
        // A tray host often starts after the program (at session start): ask again until one is
        // there. Qt announces no change of availability, and its answer covers both kinds of host.
        if (allowTray_ && !trayWatch_) {
            trayWatch_ = new QTimer(this);
            trayWatch_->setInterval(trayWatchIntervalMs_);
            connect(trayWatch_, &QTimer::timeout, this, &QuelvaraAppDelegate::setUpTray);
            trayWatch_->start();
        }
        return;
    }
    if (trayWatch_) {
        trayWatch_->stop();
        // This may be running inside the timer's own timeout signal, so the timer is deleted
        // later, not on the spot.
        trayWatch_->deleteLater();
        trayWatch_ = nullptr;
    }
    tray_ = new QSystemTrayIcon(this);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
            const QRect item = tray_->geometry();
            // The panel is anchored 4 pixels below the middle of the item: one of 22 by 24 at
            // (100, 0) gives (110, 27). Some platforms report no geometry for tray items, and the
            // pointer's position is used then.
            togglePanel(item.isValid() ? QPoint(item.center().x(), item.bottom() + 4) : QCursor::pos());
        }
    });
    // tray_ must be assigned by now, since the menu is built only when it exists. Showing the item
    // afterwards means it appears with its icon, tooltip and menu in place.
    rebuildTray();
    tray_->show();
}

// Also works without a tray item: the panel is replaced and the menu part skipped. A panel that
// was open is opened again at the item, so a language change does not close it for good.
void QuelvaraAppDelegate::rebuildTray() {
    const bool wasVisible = panel_ && panel_->isVisible();
    // Disconnected first so that removing the old panel is not recorded in panelClosedAt_ as a
    // close by the user, which would block the next click for a moment.
    if (panel_) panel_->disconnect(this);
    delete panel_;
    panel_ = new QuelvaraTrayPanel(
        trayPresentation(), [this] { showDashboardWindow(); }, [this] { quit(); });
    panel_->setLocale(QLocale(QString::fromStdString(trayLanguage_)));
    connect(panel_, &QuelvaraTrayPanel::hidden, this, [this] { panelClosedAt_ = monotonicNow_(); });
    if (tray_) {
        // QSystemTrayIcon does not take ownership of its context menu, so the replaced one is
        // deleted here.
        delete trayMenu_;
        trayMenu_ = new QMenu;
        trayMenu_->addAction(localizedQString("打开仪表盘"), this, [this] { showDashboardWindow(); });
        trayMenu_->addAction(localizedQString("退出"), this, [this] { quit(); });
        tray_->setContextMenu(trayMenu_);
    }
    refreshTray();
    if (wasVisible && tray_) {
        panel_->popUp(QPoint(tray_->geometry().center().x(), tray_->geometry().bottom() + 4));
    }
}

void QuelvaraAppDelegate::refreshTray() {
    const TrayPresentation presentation = trayPresentation();
    if (panel_) panel_->setPresentation(presentation);
    if (tray_) {
        const QuelvaraTrayLabel label(presentation);
        tray_->setIcon(label.icon());
        tray_->setToolTip(label.accessibilityText());
    }
}

// The click that closes an open panel may also reach the tray item, and without the delay it would
// open the panel again. Hidden 100 ms ago, it stays closed; after 300 ms it opens. Exactly 250 ms
// still counts as too soon.
void QuelvaraAppDelegate::togglePanel(const QPoint& near) {
    if (!panel_) rebuildTray();
    if (panel_->isVisible()) {
        panel_->hide();
    } else if (!panelClosedAt_ || monotonicNow_() - *panelClosedAt_ > std::chrono::milliseconds(250)) {
        panel_->popUp(near);
    }
}

void QuelvaraAppDelegate::quit() {
    if (auto* app = QCoreApplication::instance()) {
        // Queued, so the panel or menu callback that asked for it returns before the application
        // starts to quit.
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
    }
}

}  // namespace quelvara
