/*
 * Exercises the settings page against a live preferences object and dashboard store, by clicking
 * its named controls and comparing screen text, stored strings and store state. The fixture builds
 * the page inside a shown host widget, and tests call settle() after an action before reading what
 * it changed on screen. A change is followed along its whole path: control, preferences, backing
 * store of strings, then the dashboard store. Expected texts are Chinese unless a test chooses
 * English. The last test stands apart from the fixture and checks the data source badge mapping
 * directly.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QDir>
#include <QTemporaryDir>
#include <QToolButton>
#include <fstream>
#include <string>

#include "AppTestSupport.h"
#include "shell/SettingsComponents.h"
#include "shell/SettingsView.h"
#include "platform/qt/QtServices.h"
#include "shell/common/DataSourceDetailsView.h"
#include "shell/common/OneLineLabel.h"

namespace quelvara {
namespace {

using testing::findNamed;

class SettingsViewTest : public testing::AppFixture {
protected:
    // The caller's pointer and the host both have a claim on the page. The page is a local of the
    // test, so it is destroyed first and takes itself off the host's child list; a host destroyed
    // earlier would delete the page a second time.
    std::unique_ptr<SettingsView> makePage() {
        host = std::make_unique<QWidget>();
        host->resize(1200, 800);
        auto page = std::make_unique<SettingsView>(
            pageContext(DashboardLayoutMetrics::forSize(1200, 800)), *preferences);
        // The parent is set before the host is shown, so that showing the host shows the page as
        // well. Checks with isVisible() depend on this, since a child of a hidden window never
        // counts as visible.
        page->setParent(host.get());
        page->resize(900, 700);
        host->show();
        settle();
        return page;
    }

    // Feeds two samples two seconds apart and requires that an incident came of them. An ASSERT
    // can only be used in a function returning void, and it leaves just this function.
    void makeIncident() {
        feedBusyProcess(1'700'000'100.0);
        feedBusyProcess(1'700'000'102.0);
        ASSERT_FALSE(store->incidents().empty());
    }

    std::unique_ptr<QWidget> host;
};

TEST_F(SettingsViewTest, ControlsCarryTheirIdentifiersAndShowThePreferences) {
    // Set before the page is built, and to a value other than the two second default, so "5 秒" can
    // only appear if the page reads the preference while it is being built.
    preferences->setMonitoringInterval(MonitoringInterval::fiveSeconds);
    auto page = makePage();
    EXPECT_EQ(page->objectName(), QStringLiteral("page-settings"));
    for (const char* name : {"settings-monitor-at-launch", "settings-sampling-interval", "settings-data-source-details",
                             "settings-language-picker"}) {
        EXPECT_NE(findNamed(*page, name), nullptr) << name;
    }
    EXPECT_EQ(findNamed<QAbstractButton>(*page, "settings-sampling-interval")->text(), QStringLiteral("5 秒"));
    EXPECT_EQ(findNamed<QAbstractButton>(*page, "settings-language-picker")->text(), QStringLiteral("简体中文"));
    EXPECT_TRUE(findNamed<QAbstractButton>(*page, "settings-monitor-at-launch")->isChecked());
}

// The project's version as CMake knows it, from this build's cache.
std::string buildProjectVersion() {
    // A missing file needs no check of its own: the first getline fails and the function returns
    // an empty string.
    std::ifstream cache(std::string(QUELVARA_BINARY_DIR) + "/CMakeCache.txt");
    const std::string prefix = "CMAKE_PROJECT_VERSION:STATIC=";
    for (std::string line; std::getline(cache, line);) {
        // A line "CMAKE_PROJECT_VERSION:STATIC=1.2.3" gives "1.2.3". The type is part of the
        // prefix, so an entry of another type does not match.
        if (line.starts_with(prefix)) return line.substr(prefix.size());
    }
    return {};
}

TEST_F(SettingsViewTest, TheVersionLineNamesThisBuildsVersion) {
    const std::string version = buildProjectVersion();
    // Without this stop, an empty version would be compared against the page and give a misleading
    // mismatch.
    ASSERT_FALSE(version.empty());
    auto page = makePage();
    EXPECT_EQ(page->versionLabel()->text().toStdString(), "Quelvara " + version + " · Linux");
    // The line must read the same in English as in Chinese, so it holds no translated words.
    chooseLanguage("en");
    EXPECT_EQ(SettingsView::versionLine(), "Quelvara " + version + " · Linux");
}

// With the settings file's place taken by a folder (which stops root too), every
// change says in one line that it was not saved and why, and the page keeps showing
// the values in effect; once the place is free, a saved change clears the line.
TEST_F(SettingsViewTest, AChangeThatCannotBeSavedSaysSoAndShowsTheValueInEffect) {
    QTemporaryDir directory;
    const QString ini = directory.filePath("Quelvara/Quelvara.ini");
    // mkpath() creates the ini path itself as a folder, not just its parent, which is what makes
    // each write fail.
    ASSERT_TRUE(QDir().mkpath(ini));
    // Separate from the fixture's `preferences`, while the page context still brings the fixture's
    // store. The page is declared after this object and so is destroyed before it.
    AppPreferences broken(std::make_shared<QSettingsPreferencesStore>(ini));
    host = std::make_unique<QWidget>();
    host->resize(1200, 800);
    SettingsView page(pageContext(DashboardLayoutMetrics::forSize(1200, 800)), broken);
    page.setParent(host.get());
    page.resize(900, 700);
    host->show();
    settle();
    OneLineLabel* line = page.saveFailureLabel();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isVisible());
    const QString expected = QStringLiteral("更改未能保存：%1 是文件夹，不是设置文件").arg(QDir::toNativeSeparators(ini));

    auto* toggle = findNamed<QAbstractButton>(page, "settings-monitor-at-launch");
    toggle->click();
    settle();
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), expected);
    // Clicking a checkable button normally flips it, so a toggle that is still checked shows that
    // the page set it back after the failed save.
    EXPECT_TRUE(toggle->isChecked()) << "the toggle shows the value in effect";
    EXPECT_TRUE(broken.monitorAtLaunch());

    page.selectSamplingInterval(MonitoringInterval::tenSeconds);
    settle();
    // The interval stays at its default of two seconds, although ten were chosen. Preferences,
    // store and button text must agree on that.
    EXPECT_EQ(broken.monitoringInterval(), MonitoringInterval::twoSeconds);
    EXPECT_EQ(store->monitoringInterval(), MonitoringInterval::twoSeconds) << "the store samples at the value in effect";
    EXPECT_EQ(findNamed<QAbstractButton>(page, "settings-sampling-interval")->text(), QStringLiteral("2 秒"));
    EXPECT_FALSE(page.isShowingSamplingIntervals());
    page.selectLanguage(AppLanguage::english);
    settle();
    EXPECT_EQ(broken.interfaceLanguage(), AppLanguage::system);
    EXPECT_EQ(line->text(), expected);
    // Restoring defaults is a write too, so it fails like the others and must not clear the line,
    // even though the values in effect are already the defaults.
    page.restoreDefaults();
    EXPECT_TRUE(line->isVisible());

    // From here the path is free, so the same click that failed above can create the file. The
    // toggle goes from true to false, and the successful save hides the line.
    ASSERT_TRUE(QDir(ini).removeRecursively());
    toggle->click();
    settle();
    EXPECT_FALSE(line->isVisible());
    EXPECT_FALSE(toggle->isChecked());
    // A new store opened on the same path finds the value, so the check does not rest on what the
    // page or `broken` holds.
    EXPECT_EQ(QSettingsPreferencesStore(ini).boolean("monitorAtLaunch"), false);
}

TEST_F(SettingsViewTest, SaveFailureTextsNameTheCause) {
    const auto text = [](PreferenceWriteFailure failure) {
        return SettingsView::saveFailureText(PreferenceWriteResult::failed(failure, "/x/Quelvara"));
    };
    EXPECT_EQ(text(PreferenceWriteFailure::fileIsAFolder), "更改未能保存：/x/Quelvara 是文件夹，不是设置文件");
    // The path named here is the one that should be a folder but is a file, the reverse of the
    // case above.
    EXPECT_EQ(text(PreferenceWriteFailure::folderIsNotAFolder), "更改未能保存：/x/Quelvara 是文件，不是文件夹");
    EXPECT_EQ(text(PreferenceWriteFailure::notWritable), "更改未能保存：没有写入 /x/Quelvara 的权限");
    EXPECT_EQ(text(PreferenceWriteFailure::unreadable), "更改未能保存：无法读取 /x/Quelvara");
    EXPECT_EQ(text(PreferenceWriteFailure::writeFailed), "更改未能保存：写入 /x/Quelvara 失败");
    // A default-made result carries no failure and gives an empty text.
    EXPECT_EQ(SettingsView::saveFailureText({}), "");
    // The text is put together at each call, so a change of language takes effect without building
    // anything anew.
    chooseLanguage("en");
    EXPECT_EQ(text(PreferenceWriteFailure::folderIsNotAFolder), "The change could not be saved: /x/Quelvara is a file, not a folder");
}

TEST_F(SettingsViewTest, MenuTexts) {
    struct Case {
        const char* language;
        MonitoringInterval interval;
        const char* intervalText;
        const char* systemText;
    };
    for (const Case& c : {Case{"zh-Hans", MonitoringInterval::tenSeconds, "10 秒", "跟随系统"},
                          Case{"en", MonitoringInterval::twoSeconds, "2 s", "Follow System"}}) {
        SCOPED_TRACE(c.language);
        chooseLanguage(c.language);
        EXPECT_EQ(SettingsView::samplingIntervalTitle(c.interval), c.intervalText);
        EXPECT_EQ(SettingsView::languageTitle(AppLanguage::system), c.systemText);
        // The name of a language is written in that language, so it stays "English" in both
        // rounds, unlike the entry for following the system.
        EXPECT_EQ(SettingsView::languageTitle(AppLanguage::english), "English");
    }
}

TEST_F(SettingsViewTest, IntervalPopoverMarksThePreferenceAndChoosingTellsTheStore) {
    auto page = makePage();
    auto* menu = findNamed<QAbstractButton>(*page, "settings-sampling-interval");
    menu->click();
    settle();
    ASSERT_TRUE(page->isShowingSamplingIntervals());
    ASSERT_NE(page->openPopover(), nullptr);
    // The checks go by position: the first option is the default of two seconds and the third is
    // ten seconds. These are plain pointers into the popover, so they are not used once a choice
    // has closed it.
    const auto options = page->openPopover()->findChildren<SettingsOptionValue*>();
    ASSERT_EQ(options.size(), 3);
    EXPECT_TRUE(options[0]->isSelected());
    EXPECT_FALSE(options[1]->isSelected());
    EXPECT_FALSE(options[2]->isSelected());

    options[2]->click();
    settle();
    EXPECT_FALSE(page->isShowingSamplingIntervals());
    EXPECT_EQ(page->openPopover(), nullptr);
    // One click has to reach three places: the typed preference, its stored name "tenSeconds" and
    // the store's sampling interval.
    EXPECT_EQ(preferences->monitoringInterval(), MonitoringInterval::tenSeconds);
    EXPECT_EQ(defaults->string("monitoringInterval"), "tenSeconds");
    EXPECT_EQ(store->monitoringInterval(), MonitoringInterval::tenSeconds);
    EXPECT_FALSE(store->isMonitoring());  // paused stays paused
    EXPECT_EQ(menu->text(), QStringLiteral("10 秒"));

    // A second press of the menu closes what the first opened.
    menu->click();
    settle();
    ASSERT_TRUE(page->isShowingSamplingIntervals());
    menu->click();
    settle();
    EXPECT_FALSE(page->isShowingSamplingIntervals());
}

TEST_F(SettingsViewTest, RestoreDefaultsWritesThemAndTellsTheStoreTheInterval) {
    preferences->setMonitorAtLaunch(false);
    preferences->setMonitoringInterval(MonitoringInterval::fiveSeconds);
    preferences->setInterfaceLanguage(AppLanguage::english);
    // The store is given five seconds directly, so that finding two seconds later proves the
    // restore reached it and not only the preferences.
    store->setMonitoringInterval(MonitoringInterval::fiveSeconds);
    makeIncident();
    // `auto` makes a copy even where a reference is returned, so the later comparison is with the
    // history as it was before the click.
    const auto incidents = store->incidents();
    auto page = makePage();

    // No settle() follows, so the restore must be complete by the time click() returns.
    page->restoreDefaultsButton()->click();
    EXPECT_TRUE(preferences->monitorAtLaunch());
    EXPECT_EQ(preferences->monitoringInterval(), MonitoringInterval::twoSeconds);
    EXPECT_EQ(preferences->interfaceLanguage(), AppLanguage::system);
    EXPECT_EQ(defaults->string("monitorAtLaunch"), "true");
    EXPECT_EQ(defaults->string("monitoringInterval"), "twoSeconds");
    EXPECT_EQ(defaults->string("interfaceLanguage"), "system");
    EXPECT_EQ(store->monitoringInterval(), MonitoringInterval::twoSeconds);
    EXPECT_EQ(store->incidents(), incidents);  // no confirmation, history untouched
    EXPECT_EQ(page->clearConfirmation(), nullptr);
    EXPECT_TRUE(findNamed<QAbstractButton>(*page, "settings-monitor-at-launch")->isChecked());
}

TEST_F(SettingsViewTest, ClearingTheHistoryNeedsTheDestructiveButton) {
    makeIncident();
    auto page = makePage();
    const auto incidents = store->incidents();

    // Return answers with the safe button.
    page->clearHistoryButton()->click();
    // click() has returned while the question is still open, so the message box must not run a
    // blocking loop of its own.
    ASSERT_TRUE(page->isConfirmingClear());
    QMessageBox* alert = page->clearConfirmation();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("清除本次会话的事件历史？"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The key goes straight to the message box, so the result does not depend on which window has
    // the focus.
    QApplication::sendEvent(alert, &enter);
    settle();
    EXPECT_FALSE(page->isConfirmingClear());
    EXPECT_EQ(store->incidents(), incidents);

    page->clearHistoryButton()->click();
    // The first question was answered and is gone, so the box is fetched again instead of reusing
    // `alert`.
    ASSERT_NE(page->clearConfirmation(), nullptr);
    findNamed<QPushButton>(*page->clearConfirmation(), "confirmClearHistoryButton")->click();
    settle();
    EXPECT_FALSE(page->isConfirmingClear());
    EXPECT_TRUE(store->incidents().empty());
    // The tracker is asked as well, so clearing only the list the store shows would not pass.
    EXPECT_TRUE(store->incidentTracker().incidents().empty());
    EXPECT_FALSE(store->latestSystemSample() == std::nullopt);  // samples stay
}

TEST_F(SettingsViewTest, DataSourceSheetListsTheStoreRowsAndCloses) {
    feedBusyProcess();
    auto page = makePage();
    findNamed<QAbstractButton>(*page, "settings-data-source-details")->click();
    settle();
    ASSERT_TRUE(page->isShowingDataSourceDetails());
    QDialog* sheet = page->dataSourceSheet();
    ASSERT_NE(sheet, nullptr);
    auto* details = findNamed<DataSourceDetailsView>(*sheet, "page-data-source-details");
    ASSERT_NE(details, nullptr);
    EXPECT_GE(sheet->width(), 720);
    EXPECT_GE(sheet->height(), 560);
    for (const char* id : {"battery", "temperature", "fan", "cpu", "gpu", "memory", "disk"}) {
        // Rows are found by a name built from the id, so "cpu" is looked up as
        // "data-source-row-cpu".
        EXPECT_NE(details->findChild<QWidget*>(QStringLiteral("data-source-row-") + QLatin1String(id)), nullptr)
            << id;
    }
    findNamed<QToolButton>(*details, "close-data-source-details")->click();
    settle();
    EXPECT_FALSE(page->isShowingDataSourceDetails());
    EXPECT_EQ(page->dataSourceSheet(), nullptr);
}

TEST(DataSourceBadge, WordsAndColours) {
    struct Case {
        DataSourceStatus status;
        const char* word;
        SRGBColor color;
    };
    // Only an available source and one warming up have colours of their own; the other four share
    // the tertiary text colour and differ by word alone. The word is compared as a key, before any
    // translation.
    for (const Case& c : {Case{DataSourceStatus::available, "可用", DashboardPalette::success},
                          Case{DataSourceStatus::warmingUp, "采集中", DashboardPalette::warning},
                          Case{DataSourceStatus::notPresent, "未检测到", DashboardPalette::tertiaryText},
                          Case{DataSourceStatus::unsupported, "不支持", DashboardPalette::tertiaryText},
                          Case{DataSourceStatus::permissionDenied, "权限受限", DashboardPalette::tertiaryText},
                          Case{DataSourceStatus::temporarilyUnavailable, "暂不可用", DashboardPalette::tertiaryText}}) {
        const auto badge = dataSourceStatusBadge(c.status);
        EXPECT_EQ(badge.wordKey, c.word);
        EXPECT_EQ(badge.color, c.color);
    }
    // This test has no fixture to create the application object, so it is ensured here before the
    // display texts are made.
    testing::testApplication();
    EXPECT_FALSE(dataSourceLastUpdateText(std::nullopt).isEmpty());
    // Only the colon of a clock time is looked for, which keeps the check free of the time zone
    // and the exact date format.
    EXPECT_TRUE(dataSourceLastUpdateText(dateFromSecondsSince1970(1'700'000'000.0)).contains(QLatin1Char(':')));
}

}  // namespace
}  // namespace quelvara
