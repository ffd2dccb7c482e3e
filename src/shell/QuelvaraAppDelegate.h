#pragma once

#include <sys/resource.h>

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diagnosis/TrayPresentation.h"
#include "diagnosis/ProcessTerminationController.h"
#include "sampling/LiveSystemMonitor.h"
#include "services/Observation.h"
#include "shell/DashboardPages.h"

class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace quelvara {

class AppPreferences;
class DashboardStore;
class DashboardStoreAdapter;
class DashboardView;
class MainExecutor;
class QuelvaraTrayPanel;
class PreferencesStore;

// Owns the preferences, the store and the one dashboard window for the life of
// the program; starts monitoring, shows and re-shows the window, keeps the tray
// item and its panel current, and stops monitoring at quit.
class QuelvaraAppDelegate : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::vector<std::string> arguments;
        // Use the system tray when one is available (tests turn it off).
        bool allowTray = true;
        // Whether a tray host is there (default: QSystemTrayIcon's own answer, for SNI and XEmbed
        // hosts alike) and how often to ask again while there is none.
        std::function<bool()> trayAvailable = nullptr;
        int trayWatchIntervalMs = 2000;
        // The monotonic clock the tray click is timed on (default: the steady clock).
        std::function<std::chrono::steady_clock::time_point()> monotonicNow = nullptr;
        // The soft open-file limit the program was started with, for the terminal it opens
        // (absent: the terminal gets the program's own).
        std::optional<rlim_t> childOpenFileLimit;
    };
    // The store's monitor for an interval (DashboardStore::MonitorFactory).
    using MonitorFactory = std::function<LiveSystemMonitor(Seconds interval)>;

    // The controller and the monitor factory come from the composition root, the pages from
    // the program's registration (or a test).
    QuelvaraAppDelegate(MainExecutor& executor, std::shared_ptr<PreferencesStore> defaults,
                        ProcessTerminationController terminationController, MonitorFactory monitorFactory,
                        DashboardPages pages, Options options, QObject* parent = nullptr);
    ~QuelvaraAppDelegate() override;

    // Start-up once the event loop can run: monitoring when asked for, the window, the tray.
    void finishStartUp();
    // Quit: stops monitoring and waits for the sampler. Nothing is written.
    void shutDown();
    // Creates the window the first time; every call shows it and brings it to the front.
    void showDashboardWindow();

    DashboardStore& store() const { return *store_; }
    AppPreferences& preferences() const { return *preferences_; }
    DashboardStoreAdapter& adapter() const { return *adapter_; }
    DashboardView* dashboardWindow() const { return window_.get(); }
    QuelvaraTrayPanel* trayPanel() const;
    QSystemTrayIcon* trayIcon() const { return tray_; }
    // True while no tray host was there yet and the delegate keeps looking for one.
    bool isWatchingForTray() const { return trayWatch_ != nullptr; }
    TrayPresentation trayPresentation() const;
    // The tray's tooltip: the label's text.
    QString trayToolTip() const;

private:
    void setUpTray();
    void rebuildTray();
    void refreshTray();
    void togglePanel(const QPoint& near);
    void quit();

    std::shared_ptr<PreferencesStore> defaults_;
    std::unique_ptr<AppPreferences> preferences_;
    std::unique_ptr<DashboardStore> store_;
    std::unique_ptr<DashboardStoreAdapter> adapter_;
    std::unique_ptr<DashboardView> window_;
    DashboardPages pages_;
    std::vector<std::string> arguments_;
    std::optional<rlim_t> childOpenFileLimit_;
    bool allowTray_;
    std::function<bool()> trayAvailable_;
    int trayWatchIntervalMs_;
    QTimer* trayWatch_ = nullptr;
    ObservationRegistrar::Token preferencesToken_ = 0;
    std::string trayLanguage_;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QPointer<QuelvaraTrayPanel> panel_;
    bool terminated_ = false;
    std::function<std::chrono::steady_clock::time_point()> monotonicNow_;
    // When the panel last closed: the click on the tray item that closed it must not reopen it.
    std::optional<std::chrono::steady_clock::time_point> panelClosedAt_;
};

}  // namespace quelvara
