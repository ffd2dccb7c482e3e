#include "platform/qt/QtServices.h"

#include <QDateTime>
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
    const QStringList groups = separator.isEmpty() ? QStringList{} : locale.toString(qlonglong(1234567890)).split(separator);
    if (groups.size() < 2) {
        result.groupingSeparator.clear();  // the locale (or its options) does not group
        return result;
    }
    result.groupingSeparator = separator.toStdString();
    result.primaryGroupSize = static_cast<int>(groups.last().size());
    result.secondaryGroupSize = static_cast<int>(groups.size() > 2 ? groups[groups.size() - 2].size() : groups.last().size());
    // The smallest number with one more digit than the primary group, then two more, …
    qlonglong smallest = 1;
    for (int i = 0; i < result.primaryGroupSize; ++i) smallest *= 10;
    while (result.minimumGroupingDigits < 4 && !locale.toString(smallest).contains(separator)) {
        ++result.minimumGroupingDigits;
        smallest *= 10;
    }
    return result;
}

QSettingsUserDefaults::QSettingsUserDefaults()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Quelvara", "Quelvara")) {}

QSettingsUserDefaults::QSettingsUserDefaults(const QString& iniPath)
    : settings_(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

std::optional<std::string> QSettingsUserDefaults::string(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const QVariant value = settings_->value(toQString(key));
    if (!value.isValid() || value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value.toString().toStdString();
}

void QSettingsUserDefaults::setString(std::string_view key, std::string value) {
    std::lock_guard lock(mutex_);
    settings_->setValue(toQString(key), QString::fromStdString(value));
    settings_->sync();
}

void QSettingsUserDefaults::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    settings_->remove(toQString(key));
    settings_->sync();
}

NumberFormatLocale QtLocaleService::systemNumberLocale() const { return numberFormatLocale(QLocale::system()); }

NumberFormatLocale QtLocaleService::numberLocale(std::string_view localeIdentifier) const {
    return numberFormatLocale(QLocale(localeIdentifier == "en" ? QString("en_US") : QString("zh_CN")));
}

std::vector<std::string> QtLocaleService::preferredLanguages() const {
    std::vector<std::string> languages;
    for (const QString& language : QLocale::system().uiLanguages()) {
        languages.push_back(language.toStdString());
    }
    return languages;
}

std::string QtLocaleService::timeOfDay(Date date) const {
    const double ms = secondsSince1970(date) * 1000.0;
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
    const QLocale locale = QLocale::system();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms));
    // The short time format of most locales has no seconds; the header shows them.
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    if (!timeFormat.contains(QLatin1String("ss"))) {
        timeFormat.replace(QLatin1String("mm"), QLatin1String("mm:ss"));
    }
    return (locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
            locale.toString(local.time(), timeFormat))
        .toStdString();
}

QtMainExecutor::QtMainExecutor(QObject* parent) : QObject(parent) {}

void QtMainExecutor::post(Job job) {
    QMetaObject::invokeMethod(this, [job = std::move(job)] { job(); }, Qt::QueuedConnection);
}

void QtMainExecutor::postAfter(Seconds delay, Job job) {
    const double ms = std::max(0.0, delay.count() * 1000.0);
    const int msec = static_cast<int>(std::min(ms, 2.0e9));
    // A timer belongs to the thread that starts it, and a plain thread has no event
    // loop to fire it: start it on our own thread. Precise, so it never fires early.
    auto start = [this, msec, job = std::move(job)] { QTimer::singleShot(msec, Qt::PreciseTimer, this, job); };
    if (QThread::currentThread() == thread()) {
        start();
    } else {
        QMetaObject::invokeMethod(this, std::move(start), Qt::QueuedConnection);
    }
}

}  // namespace quelvara
