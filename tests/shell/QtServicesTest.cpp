#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/qt/QtServices.h"
#include "services/AppPreferences.h"
#include "services/NumberText.h"

using namespace quelvara;

namespace {

// Runs the event loop until the condition holds or a generous time has passed.
bool processEventsUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds returns without
    // processing an event. processEvents does not wait when nothing is pending, so the loop keeps
    // turning until a timer falls due.
    while (!condition() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Asked once more, so a condition met in the last pass counts even when the time has run out.
    return condition();
}

}  // namespace

// The producer and the sampler are plain threads without a Qt event loop; whatever
// they post must still run, and on the executor's own thread.
TEST(QtMainExecutor, JobsPostedFromAPlainThreadRunOnTheExecutorsThread) {
    QtMainExecutor executor;
    // Null means the job has not run yet. The values are atomic so that a job run on the wrong
    // thread shows up as a failed comparison and not as a data race.
    std::atomic<QThread*> postedRanOn{nullptr};
    std::atomic<QThread*> delayedRanOn{nullptr};
    std::thread worker([&] {
        executor.post([&] { postedRanOn = QThread::currentThread(); });
        executor.postAfter(Seconds(0.02), [&] { delayedRanOn = QThread::currentThread(); });
    });
    // The worker has ended before any event is processed. A delayed job that hung on a timer of
    // the worker thread would therefore never run, and the wait below would fail.
    worker.join();

    ASSERT_TRUE(processEventsUntil([&] { return postedRanOn && delayedRanOn; }));
    EXPECT_EQ(postedRanOn.load(), executor.thread());
    EXPECT_EQ(delayedRanOn.load(), executor.thread());
}

TEST(QtMainExecutor, DelayedJobsWaitAtLeastTheirDelayInEitherThread) {
    QtMainExecutor executor;
    QElapsedTimer clock;
    // Started before either job is posted, so the measured times cover the whole delay.
    clock.start();
    // -1 marks a job that has not run. Zero is a possible reading of the clock, which is why the
    // wait tests for >= 0.
    std::atomic<qint64> mainDoneAt{-1};
    std::atomic<qint64> workerDoneAt{-1};
    executor.postAfter(Seconds(0.05), [&] { mainDoneAt = clock.elapsed(); });
    std::thread worker([&] { executor.postAfter(Seconds(0.05), [&] { workerDoneAt = clock.elapsed(); }); });
    worker.join();

    ASSERT_TRUE(processEventsUntil([&] { return mainDoneAt >= 0 && workerDoneAt >= 0; }));
    // 0.05 seconds are 50 ms. Only the lower bound is checked, since a busy machine may run a job
    // later.
    EXPECT_GE(mainDoneAt.load(), 50);
    EXPECT_GE(workerDoneAt.load(), 50);
}

TEST(QSettingsPreferencesStore, KeepsTextsAcrossInstancesAndTreatsOtherStoredValuesAsUnusable) {
    QTemporaryDir directory;
    const QString written = directory.filePath("written.conf");
    {
        QSettingsPreferencesStore defaults(written);
        defaults.setString("interfaceLanguage", "en");
        defaults.setBoolean("monitorAtLaunch", false);
        defaults.setString("gone", "soon");
        defaults.remove("gone");
    }
    const QSettingsPreferencesStore reopened(written);
    EXPECT_EQ(reopened.string("interfaceLanguage"), "en");
    EXPECT_EQ(reopened.boolean("monitorAtLaunch"), false);
    EXPECT_EQ(reopened.string("gone"), std::nullopt);

    // A file edited by hand or left by another program: a list and a byte array are no texts.
    const QString edited = directory.filePath("edited.conf");
    QFile file(edited);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\n"
               "monitorAtLaunch=1\n"
               "monitoringInterval=fiveSeconds, tenSeconds\n"
               "interfaceLanguage=@ByteArray(en)\n"
               "quoted=\"a, b\"\n");
    file.close();
    const auto defaults = std::make_shared<QSettingsPreferencesStore>(edited);
    EXPECT_EQ(defaults->string("monitorAtLaunch"), "1");
    EXPECT_EQ(defaults->boolean("monitorAtLaunch"), std::nullopt);
    EXPECT_EQ(defaults->string("monitoringInterval"), std::nullopt);
    EXPECT_EQ(defaults->string("interfaceLanguage"), std::nullopt);
    EXPECT_EQ(defaults->string("quoted"), "a, b");
    EXPECT_EQ(defaults->string("missing"), std::nullopt);

    AppPreferences preferences(defaults);
    EXPECT_TRUE(preferences.monitorAtLaunch());
    EXPECT_EQ(preferences.monitoringInterval(), MonitoringInterval::twoSeconds);
    EXPECT_EQ(preferences.interfaceLanguage(), AppLanguage::system);
    preferences.setMonitoringInterval(MonitoringInterval::tenSeconds);
    EXPECT_EQ(QSettingsPreferencesStore(edited).string("monitoringInterval"), "tenSeconds");
}

// Root may write where permission bits say no, so every broken place here is one
// that stops root too: a folder where the file belongs, a file where a folder belongs,
// and /proc, where no file can be made although access() says yes.
TEST(QSettingsPreferencesStore, AWriteThatCannotBeSavedSaysWhyAndChangesNothing) {
    QTemporaryDir directory;
    const QString root = directory.path();
    struct Case {
        const char* name;
        QString iniPath;
        std::function<void()> breakIt;
        std::function<void()> mendIt;
        PreferenceWriteFailure failure;
        QString path;
    };
    const QString fileAsFolder = root + "/a/Quelvara/Quelvara.ini";
    const QString folderAsFile = root + "/b/Quelvara/Quelvara.ini";
    const QString parentAsFile = root + "/c/config/Quelvara/Quelvara.ini";
    const auto makeFile = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    const std::vector<Case> cases = {
        {"a folder at the file's place", fileAsFolder, [&] { QDir().mkpath(fileAsFolder); },
         [&] { QDir(fileAsFolder).removeRecursively(); }, PreferenceWriteFailure::fileIsAFolder, fileAsFolder},
        {"a file at the folder's place", folderAsFile, [&] { makeFile(root + "/b/Quelvara"); },
         [&] { QFile::remove(root + "/b/Quelvara"); }, PreferenceWriteFailure::folderIsNotAFolder,
         root + "/b/Quelvara"},
        {"a file further up", parentAsFile, [&] { makeFile(root + "/c/config"); },
         [&] { QFile::remove(root + "/c/config"); }, PreferenceWriteFailure::folderIsNotAFolder, root + "/c/config"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        QSettingsPreferencesStore defaults(c.iniPath);
        EXPECT_EQ(defaults.string("interfaceLanguage"), std::nullopt);
        const PreferenceWriteResult written = defaults.setString("interfaceLanguage", "zh-Hans");
        EXPECT_EQ(written, PreferenceWriteResult::failed(c.failure, QDir::toNativeSeparators(c.path).toStdString()));
        EXPECT_EQ(defaults.string("interfaceLanguage"), std::nullopt) << "the value in effect stays";
        EXPECT_FALSE(defaults.remove("interfaceLanguage").saved());
        // Once the place is free again, writes reach the file.
        c.mendIt();
        EXPECT_TRUE(defaults.setString("interfaceLanguage", "zh-Hans").saved());
        EXPECT_EQ(QSettingsPreferencesStore(c.iniPath).string("interfaceLanguage"), "zh-Hans");
    }

    // Where the checks see nothing wrong but the write fails, the sync's status tells,
    // and the unsaved value goes from memory too.
    QSettingsPreferencesStore unwritable(QStringLiteral("/proc/quelvara-no-such-folder/Quelvara.ini"));
    EXPECT_EQ(unwritable.setString("monitoringInterval", "tenSeconds"),
              PreferenceWriteResult::failed(PreferenceWriteFailure::writeFailed,
                                            "/proc/quelvara-no-such-folder/Quelvara.ini"));
    EXPECT_EQ(unwritable.string("monitoringInterval"), std::nullopt);
    EXPECT_FALSE(unwritable.setString("monitoringInterval", "fiveSeconds").saved());
    EXPECT_EQ(unwritable.string("monitoringInterval"), std::nullopt);

    // Preferences over a broken place keep the value in effect and tell no one.
    QFile::remove(fileAsFolder);
    ASSERT_TRUE(QDir().mkpath(fileAsFolder));
    auto broken = std::make_shared<QSettingsPreferencesStore>(fileAsFolder);
    AppPreferences preferences(broken);
    int heard = 0;
    preferences.observe([&](std::string_view) { ++heard; });
    EXPECT_EQ(preferences.setMonitoringInterval(MonitoringInterval::tenSeconds).failure,
              PreferenceWriteFailure::fileIsAFolder);
    EXPECT_EQ(preferences.setMonitorAtLaunch(false).failure, PreferenceWriteFailure::fileIsAFolder);
    EXPECT_EQ(preferences.monitoringInterval(), MonitoringInterval::twoSeconds);
    EXPECT_TRUE(preferences.monitorAtLaunch());
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(AppPreferences(std::make_shared<QSettingsPreferencesStore>(fileAsFolder)).monitoringInterval(),
              MonitoringInterval::twoSeconds);
}

// The text lookup reads the defaults on the sampler thread while the settings page writes them.
TEST(QSettingsPreferencesStore, ReadsFromAnotherThreadWhileTheMainThreadWrites) {
    QTemporaryDir directory;
    QSettingsPreferencesStore defaults(directory.filePath("Quelvara.conf"));
    defaults.setString("interfaceLanguage", "en");
    std::atomic<bool> stop{false};
    std::atomic<int> unexpected{0};
    std::thread reader([&] {
        while (!stop) {
            const auto value = defaults.string("interfaceLanguage");
            if (value != "en" && value != "zh-Hans") ++unexpected;
        }
    });
    for (int i = 0; i < 200; ++i) {
        defaults.setString("interfaceLanguage", i % 2 == 0 ? "zh-Hans" : "en");
        QCoreApplication::processEvents();  // the settings object's own deferred writes
    }
    stop = true;
    reader.join();
    EXPECT_EQ(unexpected.load(), 0);
}

// Readings show in the system locale with its own grouping, which Qt knows for every locale.
TEST(QtLocaleService, GroupsNumbersAsQLocaleDoes) {
    // The locales differ in separators and in where they group: 123456 is 123,456 in en_US but
    // 1,23,456 in en_IN.
    const char* const names[] = {"en_US", "de_DE", "fr_FR", "es_ES", "pl_PL", "pt_PT", "de_CH", "en_IN", "zh_CN", "C"};
    // Below a million: beyond it Qt 6.4 also holds back the leftmost separator where a
    // minimum of two grouping digits applies ("1234.567"), unlike the locale data's rule.
    const qlonglong wholes[] = {0, 999, 1000, 9999, 10000, 123456, 999999, -12345};
    for (const char* name : names) {
        const QLocale locale(QString::fromLatin1(name));
        const NumberFormatLocale format = numberFormatLocale(locale);
        for (const qlonglong whole : wholes) {
            EXPECT_EQ(formatDecimal(static_cast<double>(whole), 0, format, true), locale.toString(whole).toStdString())
                << name << " " << whole;
        }
        // 12345.25 has an exact binary form, so two decimals need no rounding and only the
        // separators can differ.
        EXPECT_EQ(formatDecimal(12345.25, 2, format, true), locale.toString(12345.25, 'f', 2).toStdString()) << name;
    }
}

TEST(QtLocaleService, InterfaceLanguagesUseTheirOwnSeparators) {
    const QtLocaleService service;
    for (const char* code : {"zh-Hans", "en"}) {
        const NumberFormatLocale format = service.numberLocale(code);
        EXPECT_EQ(format.decimalSeparator, ".") << code;
        // With the last argument false no grouping is applied: 1234.5 stays "1234.5", not
        // "1,234.5".
        EXPECT_EQ(formatDecimal(1234.5, 1, format, false), "1234.5") << code;
    }
    EXPECT_EQ(service.systemNumberLocale(), numberFormatLocale(QLocale::system()));
}

namespace quelvara {
namespace {

// Kept answers go when the system locale changes, announced to the application.
TEST(QtLocaleService, KeptAnswersGoWithALocaleChange) {
    QtLocaleService service;
    const auto before = service.revision();
    ASSERT_TRUE(before);
    EXPECT_EQ(service.numberLocale("en"), service.numberLocale("en"));
    EXPECT_EQ(service.preferredLanguages(), service.preferredLanguages());
    // Asking for formats and languages, even twice, must not move the revision.
    EXPECT_EQ(service.revision(), before);

    QEvent change(QEvent::LocaleChange);
    // sendEvent delivers the event before it returns, so the revision can be read straight away
    // without pumping the loop.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    const auto afterEvent = service.revision();
    EXPECT_NE(afterEvent, before);
    // The system locale itself has not changed here. The notice alone must move the revision on.
    service.systemLocaleChanged();
    EXPECT_NE(service.revision(), afterEvent);
    EXPECT_EQ(service.systemNumberLocale(), numberFormatLocale(QLocale::system()));
    std::vector<std::string> languages;
    // Vector equality compares the order too, so the languages must come in QLocale's order.
    for (const QString& language : QLocale::system().uiLanguages()) languages.push_back(language.toStdString());
    EXPECT_EQ(service.preferredLanguages(), languages);
}

TEST(QSettingsPreferencesStore, EveryWriteMovesTheRevisionOn) {
    QTemporaryDir folder;
    QSettingsPreferencesStore defaults(folder.filePath("q.ini"));
    const auto first = defaults.revision();
    ASSERT_TRUE(first);
    EXPECT_EQ(defaults.string("interfaceLanguage"), std::nullopt);
    EXPECT_EQ(defaults.revision(), first);
    defaults.setString("interfaceLanguage", "en");
    const auto second = defaults.revision();
    EXPECT_NE(second, first);
    defaults.remove("interfaceLanguage");
    EXPECT_NE(defaults.revision(), second);
}

}  // namespace
}  // namespace quelvara
