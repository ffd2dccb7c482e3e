/*
 * Backs preferences, locale facts and main-thread jobs with Qt. Both changing calls of the
 * preferences store go through `write`, which checks the path, applies the change, syncs it and
 * puts the old value back on failure, all under one mutex. The locale service fills a shared cache
 * on demand, and an event filter on the application clears it when the system locale changes. The
 * executor hands its jobs to the event loop of the thread it lives in, through queued calls and
 * timers.
 */
#include "platform/qt/QtServices.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QLocale>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <cmath>

namespace quelvara {

namespace {
QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

NumberFormatLocale numberFormatLocale(const QLocale& locale) {
    NumberFormatLocale result;
    result.decimalSeparator = locale.decimalPoint().toStdString();
    // QLocale keeps its grouping shape to itself: read it off whole numbers it writes.
    const QString separator = locale.groupSeparator();
    // The sample is long enough to show both group sizes: "1,234,567,890" gives 3 and 3, while the
    // Indian "1,23,45,67,890" ends in "67" and "890" and gives a primary size of 3 and a secondary
    // of 2.
    const QStringList groups = separator.isEmpty() ? QStringList{} : locale.toString(qlonglong(1234567890)).split(separator);
    if (groups.size() < 2) {
        result.groupingSeparator.clear();  // the locale (or its options) does not group
        return result;
    }
    result.groupingSeparator = separator.toStdString();
    result.primaryGroupSize = static_cast<int>(groups.last().size());
    // With only two groups the first may be a partial one, so its length says nothing and the
    // primary size is used for both.
    result.secondaryGroupSize = static_cast<int>(groups.size() > 2 ? groups[groups.size() - 2].size() : groups.last().size());
    // The smallest number with one more digit than the primary group, then two more, …
    qlonglong smallest = 1;
    for (int i = 0; i < result.primaryGroupSize; ++i) smallest *= 10;
    // For a primary size of 3 this tries 1000, then 10000: a locale that writes 1000 plain but
    // groups 10000 moves the minimum up by one. The bound of 4 ends the loop whatever the locale
    // writes.
    while (result.minimumGroupingDigits < 4 && !locale.toString(smallest).contains(separator)) {
        ++result.minimumGroupingDigits;
        smallest *= 10;
    }
    return result;
}

// `settings_` is declared before `path_`, so it is already built when `path_` asks it for the file
// name; swapping the two members would break this.
QSettingsPreferencesStore::QSettingsPreferencesStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Quelvara", "Quelvara")),
      path_(settings_->fileName()) {}

QSettingsPreferencesStore::QSettingsPreferencesStore(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)), path_(iniPath) {}

PreferenceWriteResult QSettingsPreferencesStore::checkWritable(const QString& iniPath) {
    const QFileInfo file(iniPath);
    const auto failed = [](PreferenceWriteFailure failure, const QString& path) {
        return PreferenceWriteResult::failed(failure, QDir::toNativeSeparators(path).toStdString());
    };
    if (file.exists() && file.isDir()) return failed(PreferenceWriteFailure::fileIsAFolder, file.absoluteFilePath());
    // QSettings makes the missing folders and writes through a new file in the folder:
    // the nearest folder that exists must be one, and writable.
    QFileInfo folder(file.absolutePath());
    while (!folder.exists() && !folder.isRoot()) folder = QFileInfo(folder.absolutePath());
    if (folder.exists() && !folder.isDir()) {
        return failed(PreferenceWriteFailure::folderIsNotAFolder, folder.absoluteFilePath());
    }
    if (!folder.isWritable()) return failed(PreferenceWriteFailure::notWritable, folder.absoluteFilePath());
    if (file.exists() && !file.isWritable()) return failed(PreferenceWriteFailure::notWritable, file.absoluteFilePath());
    if (file.exists() && !file.isReadable()) return failed(PreferenceWriteFailure::unreadable, file.absoluteFilePath());
    return {};
}

// The caller holds `mutex_`. `change` gets the QSettings as an argument because the object may be
// replaced just before it is applied.
template <class Change>
PreferenceWriteResult QSettingsPreferencesStore::write(const QString& key, Change change) {
    // Counted before anything can fail, so the revision also moves on for a write that is refused
    // or undone.
    ++writes_;
    if (PreferenceWriteResult checked = checkWritable(path_); !checked.saved()) return checked;
    // A QSettings keeps the first error it met; a fresh one answers for this write alone.
    if (settings_->status() != QSettings::NoError) settings_ = std::make_unique<QSettings>(path_, QSettings::IniFormat);
    // Taken before the change, as the undo below needs it; an absent key gives an invalid
    // QVariant.
    const QVariant before = settings_->value(key);
    change(*settings_);
    // `setValue` and `remove` change only memory; the status tells about the file only after this
    // sync.
    settings_->sync();
    if (settings_->status() == QSettings::NoError) return {};
    // Not written: memory goes back to the value in effect (instances of one file
    // share what they hold, so it is put back rather than read again).
    if (before.isValid()) {
        settings_->setValue(key, before);
    } else {
        // The key was absent before, so undoing means removing it rather than storing an empty
        // value.
        settings_->remove(key);
    }
    return PreferenceWriteResult::failed(PreferenceWriteFailure::writeFailed, QDir::toNativeSeparators(path_).toStdString());
}

std::optional<std::string> QSettingsPreferencesStore::string(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const QVariant value = settings_->value(toQString(key));
    // A value that QSettings reads as a list, such as an INI entry with unquoted commas, counts as
    // absent.
    if (!value.isValid() || value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value.toString().toStdString();
}

PreferenceWriteResult QSettingsPreferencesStore::setString(std::string_view key, std::string value) {
    std::lock_guard lock(mutex_);
    const QString name = toQString(key);
    return write(name, [&](QSettings& settings) { settings.setValue(name, QString::fromStdString(value)); });
}

PreferenceWriteResult QSettingsPreferencesStore::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    const QString name = toQString(key);
    return write(name, [&](QSettings& settings) { settings.remove(name); });
}

std::optional<std::uint64_t> QSettingsPreferencesStore::revision() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

// What the service and its event filter share. An empty optional means "not worked out yet", and
// the next lookup fills it while holding `mutex`.
struct QtLocaleService::Cache {
    std::mutex mutex;
    std::uint64_t revision = 0;
    std::optional<QLocale> system;
    std::optional<NumberFormatLocale> systemNumbers;
    std::map<std::string, NumberFormatLocale, std::less<>> numbers;
    std::optional<std::vector<std::string>> preferred;

    void clear() {
        std::lock_guard lock(mutex);
        // Moved on under the same lock that drops the values, so whoever sees the new revision
        // cannot then get an old value.
        ++revision;
        system.reset();
        systemNumbers.reset();
        numbers.clear();
        preferred.reset();
    }
    // The caller must already hold `mutex`; it is not recursive, so locking here would deadlock.
    QLocale systemLocaleLocked() {
        if (!system) system = QLocale::system();
        return *system;
    }
};

namespace {

// Drops the kept locale facts when the application hears of a new system locale.
class LocaleChangeWatcher final : public QObject {
public:
    LocaleChangeWatcher(std::weak_ptr<QtLocaleService::Cache> cache, QObject* parent)
        : QObject(parent), cache_(std::move(cache)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::LocaleChange) {
            if (const auto cache = cache_.lock()) cache->clear();
        }
        // False lets the event go on to its receiver; the filter only listens.
        return false;
    }

private:
    // Weak, because the application owns the watcher and may outlive the service; once the cache
    // is gone, the event is ignored.
    std::weak_ptr<QtLocaleService::Cache> cache_;
};

}  // namespace

QtLocaleService::QtLocaleService() : cache_(std::make_shared<Cache>()) {
    QCoreApplication* application = QCoreApplication::instance();
    // An event filter must live in the thread of the object it watches, and a child in its
    // parent's. A service built on another thread, or before the application exists, gets no
    // watcher and depends on calls to `systemLocaleChanged`.
    if (application != nullptr && QThread::currentThread() == application->thread()) {
        application->installEventFilter(new LocaleChangeWatcher(cache_, application));
    }
}

std::optional<std::uint64_t> QtLocaleService::revision() const {
    std::lock_guard lock(cache_->mutex);
    return cache_->revision;
}

void QtLocaleService::systemLocaleChanged() { cache_->clear(); }

NumberFormatLocale QtLocaleService::systemNumberLocale() const {
    std::lock_guard lock(cache_->mutex);
    if (!cache_->systemNumbers) cache_->systemNumbers = numberFormatLocale(cache_->systemLocaleLocked());
    return *cache_->systemNumbers;
}

NumberFormatLocale QtLocaleService::numberLocale(std::string_view localeIdentifier) const {
    std::lock_guard lock(cache_->mutex);
    const auto found = cache_->numbers.find(localeIdentifier);
    if (found != cache_->numbers.end()) return found->second;
    const NumberFormatLocale numbers =
        numberFormatLocale(QLocale(localeIdentifier == "en" ? QString("en_US") : QString("zh_CN")));
    // Callers pass the two interface languages; the bound only guards against others.
    if (cache_->numbers.size() >= 16) cache_->numbers.clear();
    cache_->numbers.emplace(std::string(localeIdentifier), numbers);
    return numbers;
}

std::vector<std::string> QtLocaleService::preferredLanguages() const {
    std::lock_guard lock(cache_->mutex);
    if (!cache_->preferred) {
        std::vector<std::string> languages;
        for (const QString& language : cache_->systemLocaleLocked().uiLanguages()) {
            languages.push_back(language.toStdString());
        }
        cache_->preferred = std::move(languages);
    }
    return *cache_->preferred;
}

std::string QtLocaleService::timeOfDay(Date date) const {
    const double ms = secondsSince1970(date) * 1000.0;
    // Tested before the cast below, since converting NaN or infinity to an integer is undefined.
    if (!std::isfinite(ms)) {
        return "--:--";
    }
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms)).toString("HH:mm").toStdString();
}

std::string QtLocaleService::dateTimeText(Date date) const {
    const double ms = secondsSince1970(date) * 1000.0;
    if (!std::isfinite(ms)) {
        return {};
    }
    // Only the copy is taken under the lock; the slower formatting runs without holding up other
    // lookups.
    const QLocale locale = [&] {
        std::lock_guard lock(cache_->mutex);
        return cache_->systemLocaleLocked();
    }();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms));
    // The short time format of most locales has no seconds; the header shows them.
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    if (!timeFormat.contains(QLatin1String("ss"))) {
        // "h:mm AP" becomes "h:mm:ss AP"; a format that already has "ss" is left alone, or it
        // would show the seconds twice.
        timeFormat.replace(QLatin1String("mm"), QLatin1String("mm:ss"));
    }
    return (locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
            locale.toString(local.time(), timeFormat))
        .toStdString();
}

QtMainExecutor::QtMainExecutor(QObject* parent) : QObject(parent) {}

void QtMainExecutor::post(Job job) {
    // Queued even when called on the executor's own thread, so the job never runs inside `post`.
    // Destroying the executor drops calls still waiting.
    QMetaObject::invokeMethod(this, [job = std::move(job)] { job(); }, Qt::QueuedConnection);
}

void QtMainExecutor::postAfter(Seconds delay, Job job) {
    const double ms = std::max(0.0, delay.count() * 1000.0);
    // Keeps the cast within int, whose largest value is 2147483647: a longer delay fires after
    // 2.0e9 ms, about 23 days, and a negative one was raised to 0 above.
    const int msec = static_cast<int>(std::min(ms, 2.0e9));
    // A timer belongs to the thread that starts it, and a plain thread has no event
    // loop to fire it: start it on our own thread. Precise, so it never fires early.
    auto start = [this, msec, job = std::move(job)] { QTimer::singleShot(msec, Qt::PreciseTimer, this, job); };
    if (QThread::currentThread() == thread()) {
        start();
    } else {
        // From another thread the delay counts from when the event loop takes up this call, so a
        // busy loop makes the job later, not earlier.
        QMetaObject::invokeMethod(this, std::move(start), Qt::QueuedConnection);
    }
}

}  // namespace quelvara
