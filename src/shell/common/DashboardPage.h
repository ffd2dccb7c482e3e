#pragma once

#include <QWidget>

#include <string>

#include "diagnosis/StoreChanges.h"
#include "shell/common/DashboardLayoutMetrics.h"

namespace quelvara {

class DashboardStore;
class DashboardStoreAdapter;
struct DashboardProcessNode;
struct DashboardTask;
enum class MonitoringInterval;

// The store operations pages may call; everything else of the store they only
// read. The shell implements them over the store (DashboardStorePageActions).
class DashboardPageActions {
public:
    virtual ~DashboardPageActions() = default;
    // The source and process rows, the overview's attention rows.
    virtual void selectTask(const std::string& id) = 0;
    virtual void selectProcess(const std::string& id) = 0;
    // The end button: prepares a request the window root asks to confirm.
    virtual void requestTermination(const DashboardTask& task, const DashboardProcessNode& process) = 0;
    // The settings page only.
    virtual void setMonitoringInterval(MonitoringInterval interval) = 0;
    virtual void clearIncidentHistory() = 0;
};

// What the shell hands every page it builds.
struct DashboardPageContext {
    const DashboardStore& store;
    DashboardPageActions& actions;
    DashboardStoreAdapter& adapter;
    DashboardLayoutMetrics layout;
};

// The base of every dashboard page. A page derives what it shows from the store
// in storeChanged() (once per announced tick, with exactly the properties that
// changed), keeps only its own view state, and asks for navigation through its
// signals; the shell answers them later, so a page is never destroyed inside
// its own call.
class DashboardPage : public QWidget {
    Q_OBJECT
public:
    explicit DashboardPage(const DashboardPageContext& context, QWidget* parent = nullptr);

    const DashboardStore& store() const { return store_; }
    DashboardPageActions& actions() const { return actions_; }
    DashboardStoreAdapter& adapter() const { return adapter_; }
    const DashboardLayoutMetrics& layout() const { return layout_; }
    // Keeps the metrics; calls layoutChanged() when they differ from the current ones.
    void setLayoutMetrics(const DashboardLayoutMetrics& layout);

signals:
    // The shell shows the live-diagnosis page (queued: never inside the caller).
    void openLiveDiagnosisRequested();
    // The shell's terminal launcher (detached, no shell).
    void openTerminalRequested();

protected:
    virtual void layoutChanged() {}
    // Once per announced tick with exactly the properties that changed.
    virtual void storeChanged(StoreChanges changes) { (void)changes; }
    // Calls storeChanged(StoreChanges::all()); call at the end of the page's constructor.
    void refreshAll();

private:
    const DashboardStore& store_;
    DashboardPageActions& actions_;
    DashboardStoreAdapter& adapter_;
    DashboardLayoutMetrics layout_;
};

}  // namespace quelvara
