#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "services/Observation.h"
#include "shell/DashboardPages.h"
#include "shell/common/DashboardLayoutSource.h"
#include "shell/common/DashboardSection.h"

class QMessageBox;

namespace quelvara {

class AppPreferences;
class DashboardConfirmation;
class DashboardShell;
class DashboardStore;
class DashboardStoreAdapter;

// The dashboard window's content root: turns the window size into layout
// metrics, shows the shell with the registered pages, rebuilds it when the
// interface language changes (keeping the selected page), and owns the one
// confirmation every end-process request passes through.
class DashboardView : public QWidget {
    Q_OBJECT
public:
    DashboardView(DashboardStore& store, DashboardStoreAdapter& adapter, AppPreferences& preferences,
                  DashboardPages pages, DashboardSection launchSection, std::function<void()> openTerminal,
                  QWidget* parent = nullptr);
    ~DashboardView() override;

    DashboardSection selectedSection() const { return selectedSection_; }
    void setSelectedSection(DashboardSection section);
    DashboardShell* shell() const { return shell_; }
    const DashboardLayoutMetrics& layoutMetrics() const { return layoutSource_.metrics(); }
    // The locale code the shell was built in ("zh-Hans" or "en").
    const std::string& languageCode() const { return languageCode_; }

    // The confirmation while it is shown (null otherwise).
    QMessageBox* terminationConfirmation() const;
    void cancelTermination();
    void confirmTermination();
    void openTerminal();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildShell();
    void languageMayHaveChanged();
    void syncConfirmation();
    void fillConfirmation();

    DashboardStore& store_;
    DashboardStoreAdapter& adapter_;
    AppPreferences& preferences_;
    DashboardPages pages_;
    std::function<void()> openTerminal_;
    DashboardSection selectedSection_;
    DashboardLayoutSource layoutSource_;
    std::string languageCode_;
    ObservationRegistrar::Token preferencesToken_ = 0;
    bool rebuildScheduled_ = false;
    DashboardShell* shell_ = nullptr;
    DashboardConfirmation* confirmation_ = nullptr;
    // The request went away in the store, so closing must not cancel it again.
    bool closedByStore_ = false;
};

}  // namespace quelvara
