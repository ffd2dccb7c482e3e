/*
 * Keeps three settings in memory in step with the store. The constructor loads them, and each
 * setter writes to the store first, then hands the outcome to assign, which updates the member and
 * notifies observers.
 */
#include "services/AppPreferences.h"

namespace quelvara {

AppPreferences::AppPreferences(std::shared_ptr<PreferencesStore> defaults) : defaults_(std::move(defaults)) {
    // Unusable stored values give the defaults and stay untouched until the first assignment.
    monitorAtLaunch_ = defaults_->boolean(monitorAtLaunchKey).value_or(true);
    // A missing key keeps the member's initialiser; text that does not parse gives the same two
    // seconds.
    if (const auto raw = defaults_->string(monitoringIntervalKey)) {
        monitoringInterval_ = monitoringIntervalFromRaw(*raw).value_or(MonitoringInterval::twoSeconds);
    }
    if (const auto raw = defaults_->string(interfaceLanguageKey)) {
        interfaceLanguage_ = appLanguageFromRaw(*raw).value_or(AppLanguage::system);
    }
}

namespace {

// Stores `value` when the write was saved, and tells the readers when it changed.
template <class Value>
PreferenceWriteResult assign(Value& stored, Value value, PreferenceWriteResult written, ObservationRegistrar& registrar,
                             std::string_view key) {
    if (!written.saved()) return written;
    // Compared before the assignment, which would hide the difference, and notified after it, so
    // an observer calling the getter sees the new value. Setting two seconds over two seconds is
    // written again but notifies nobody.
    const bool changed = value != stored;
    stored = value;
    if (changed) registrar.notify(key);
    return written;
}

}  // namespace

PreferenceWriteResult AppPreferences::setMonitorAtLaunch(bool value) {
    return assign(monitorAtLaunch_, value, defaults_->setBoolean(monitorAtLaunchKey, value), registrar_,
                  monitorAtLaunchKey);
}

PreferenceWriteResult AppPreferences::setMonitoringInterval(MonitoringInterval value) {
    return assign(monitoringInterval_, value, defaults_->setString(monitoringIntervalKey, std::string(rawValue(value))),
                  registrar_, monitoringIntervalKey);
}

PreferenceWriteResult AppPreferences::setInterfaceLanguage(AppLanguage value) {
    return assign(interfaceLanguage_, value, defaults_->setString(interfaceLanguageKey, std::string(rawValue(value))),
                  registrar_, interfaceLanguageKey);
}

}  // namespace quelvara
