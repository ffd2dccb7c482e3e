#pragma once

#include <QLocale>
#include <QObject>
#include <QSettings>
#include <memory>
#include <mutex>

#include "services/LocaleService.h"
#include "services/MainExecutor.h"
#include "services/UserDefaults.h"

namespace quelvara {

// The persistent preferences: an INI file at the XDG configuration location.
// QSettings keeps its values in memory, so lookups do not touch the disk.
class QSettingsUserDefaults final : public UserDefaults {
public:
    QSettingsUserDefaults();  // ~/.config/Quelvara/Quelvara.ini
    explicit QSettingsUserDefaults(const QString& iniPath);
    std::optional<std::string> string(std::string_view key) const override;
    void setString(std::string_view key, std::string value) override;
    void remove(std::string_view key) override;

private:
    mutable std::mutex mutex_;  // QSettings is reentrant, not thread-safe
    std::unique_ptr<QSettings> settings_;
};

// The separators and grouping of a QLocale, as the plain C++ formatters use them.
NumberFormatLocale numberFormatLocale(const QLocale& locale);

// Locale facts from QLocale.
class QtLocaleService final : public LocaleService {
public:
    NumberFormatLocale systemNumberLocale() const override;
    NumberFormatLocale numberLocale(std::string_view localeIdentifier) const override;
    std::vector<std::string> preferredLanguages() const override;
    std::string timeOfDay(Date date) const override;
    std::string dateTimeText(Date date) const override;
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
