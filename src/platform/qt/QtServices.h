#pragma once

#include <QLocale>
#include <QObject>
#include <QSettings>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <mutex>

#include "services/LocaleService.h"
#include "services/MainExecutor.h"
#include "services/PreferencesStore.h"

namespace quelvara {

// The persistent preferences: an INI file at the XDG configuration location.
// QSettings keeps its values in memory, so lookups do not touch the disk. Every
// write is synced and checked: one that does not reach the file (its place taken
// by a folder, its folder's by a file, no permission, a failed write) is undone in
// memory too, so the values read are those the next start will read.
class QSettingsPreferencesStore final : public PreferencesStore {
public:
    QSettingsPreferencesStore();  // ~/.config/Quelvara/Quelvara.ini
    explicit QSettingsPreferencesStore(const QString& iniPath);
    std::optional<std::string> string(std::string_view key) const override;
    PreferenceWriteResult setString(std::string_view key, std::string value) override;
    PreferenceWriteResult remove(std::string_view key) override;
    std::optional<std::uint64_t> revision() const override;

    const QString& fileName() const { return path_; }
    // Whether a write to `iniPath` can reach the file, before trying it.
    static PreferenceWriteResult checkWritable(const QString& iniPath);

private:
    template <class Change>
    PreferenceWriteResult write(const QString& key, Change change);

    mutable std::mutex mutex_;  // QSettings is reentrant, not thread-safe
    std::unique_ptr<QSettings> settings_;
    QString path_;
    std::uint64_t writes_ = 0;
};

// The separators and grouping of a QLocale, as the plain C++ formatters use them.
NumberFormatLocale numberFormatLocale(const QLocale& locale);

// Locale facts from QLocale, each worked out once and kept until the system
// locale changes: `systemLocaleChanged` (called on the application's
// QEvent::LocaleChange when a QCoreApplication exists at construction) drops
// them and moves the revision on. Thread-safe.
class QtLocaleService final : public LocaleService {
public:
    QtLocaleService();
    std::optional<std::uint64_t> revision() const override;
    NumberFormatLocale systemNumberLocale() const override;
    NumberFormatLocale numberLocale(std::string_view localeIdentifier) const override;
    std::vector<std::string> preferredLanguages() const override;
    std::string timeOfDay(Date date) const override;
    std::string dateTimeText(Date date) const override;

    void systemLocaleChanged();

    struct Cache;

private:
    std::shared_ptr<Cache> cache_;
};

// Runs jobs, posted from any thread, on the Qt event loop of the thread that
// created it (the main thread).
class QtMainExecutor final : public QObject, public MainExecutor {
    Q_OBJECT
public:
    explicit QtMainExecutor(QObject* parent = nullptr);
    void post(Job job) override;
    void postAfter(Seconds delay, Job job) override;
};

}  // namespace quelvara
