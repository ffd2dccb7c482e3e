#pragma once

#include <QString>
#include <string>

#include "sampling/SampleModel.h"
#include "services/AppPreferences.h"
#include "services/Observation.h"
#include "shell/common/DashboardPage.h"

class QAbstractButton;
class QDialog;
class QFrame;
class QLabel;
class QMessageBox;

namespace quelvara {

class DashboardConfirmation;
class OneLineLabel;
class DashboardScrollArea;
class SettingsMenuValue;

// The settings page: edits the three preferences, states fixed behaviour, opens
// the data-source sheet, clears the session's heat incidents after a
// confirmation and restores the defaults. Every presented element (popover,
// alert, sheet) is driven by one flag that returns to false when it goes away;
// none of them runs a nested event loop.
class SettingsView : public DashboardPage {
    Q_OBJECT
public:
    SettingsView(const DashboardPageContext& context, AppPreferences& preferences, QWidget* parent = nullptr);
    ~SettingsView() override;

    // The page's operations, each the action of one control.
    void selectSamplingInterval(MonitoringInterval interval);
    void selectLanguage(AppLanguage language);
    void clearEventHistory();
    void restoreDefaults();

    static std::string samplingIntervalTitle(MonitoringInterval interval);
    // "更改未能保存：" and why, for a write that was not saved; empty for one that was.
    static std::string saveFailureText(const PreferenceWriteResult& result);
    // "Quelvara 0.1.0 · Linux": the version of this build.
    static std::string versionLine();
    static std::string languageTitle(AppLanguage language);

    // What is shown; each goes back to false when its element is dismissed.
    bool isConfirmingClear() const { return isConfirmingClear_; }
    bool isShowingDataSourceDetails() const { return isShowingDataSourceDetails_; }
    bool isShowingSamplingIntervals() const { return isShowingSamplingIntervals_; }
    bool isShowingLanguages() const { return isShowingLanguages_; }

    // The presented elements while they are shown (null otherwise).
    QMessageBox* clearConfirmation() const;
    QDialog* dataSourceSheet() const { return sheet_; }
    QFrame* openPopover() const { return popover_; }

    // The controls, for the window's keyboard and for tests.
    QAbstractButton* clearHistoryButton() const { return clearButton_; }
    QAbstractButton* restoreDefaultsButton() const { return restoreButton_; }
    QLabel* versionLabel() const { return footer_; }
    // The line that says a change could not be saved (hidden while every change was).
    OneLineLabel* saveFailureLabel() const { return saveFailure_; }

protected:
    void layoutChanged() override;

private:
    void buildPage();
    void refreshPreferences();
    // Says whether the change was saved; one that was not leaves the values shown
    // as they are in effect.
    void showWriteResult(const PreferenceWriteResult& result);
    void toggleSamplingIntervals();
    void toggleLanguages();
    void showDataSourceDetails();
    void confirmClear();
    void closePopover();
    // A popup under `anchor` with one option line per entry.
    template <class Option>
    void openPopover(SettingsMenuValue* anchor, const std::vector<std::pair<Option, QString>>& options,
                     Option selected, void (SettingsView::*choose)(Option), bool SettingsView::*flag);

    AppPreferences& preferences_;
    ObservationRegistrar::Token preferencesToken_ = 0;

    bool isConfirmingClear_ = false;
    bool isShowingDataSourceDetails_ = false;
    bool isShowingSamplingIntervals_ = false;
    bool isShowingLanguages_ = false;

    DashboardScrollArea* scroll_ = nullptr;
    QWidget* column_ = nullptr;
    QAbstractButton* launchToggle_ = nullptr;
    SettingsMenuValue* intervalMenu_ = nullptr;
    SettingsMenuValue* languageMenu_ = nullptr;
    QAbstractButton* clearButton_ = nullptr;
    QAbstractButton* restoreButton_ = nullptr;
    QLabel* footer_ = nullptr;
    OneLineLabel* saveFailure_ = nullptr;
    DashboardConfirmation* clearAlert_ = nullptr;
    QDialog* sheet_ = nullptr;
    QFrame* popover_ = nullptr;
};

}  // namespace quelvara
