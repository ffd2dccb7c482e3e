/*
 * Loads the stored settings into memory and keeps both in step afterwards. Each setter compares
 * with the old value, updates the member, writes the store and only then notifies, so an observer
 * that reads back sees the new value in both places.
 */
#include "services/AppPreferences.h"

namespace quelvara {

// The pointer must not be null, since it is dereferenced right away.
AppPreferences::AppPreferences(std::shared_ptr<UserDefaults> defaults) : defaults_(std::move(defaults)) {
    // Unusable stored values give the defaults and stay untouched until the first assignment.
    monitorAtLaunch_ = defaults_->boolean(monitorAtLaunchKey).value_or(true);
    // A missing key skips the block and leaves the member's initialiser in force; unrecognised
    // text falls back to the same value.
    if (const auto raw = defaults_->string(monitoringIntervalKey)) {
        monitoringInterval_ = monitoringIntervalFromRaw(*raw).value_or(MonitoringInterval::twoSeconds);
    }
    if (const auto raw = defaults_->string(interfaceLanguageKey)) {
        interfaceLanguage_ = appLanguageFromRaw(*raw).value_or(AppLanguage::system);
    }
}

void AppPreferences::setMonitorAtLaunch(bool value) {
    const bool changed = value != monitorAtLaunch_;
    monitorAtLaunch_ = value;
    // Written even when the value is unchanged, so assigning a default also stores it explicitly.
    defaults_->setBoolean(monitorAtLaunchKey, value);
    if (changed) registrar_.notify(monitorAtLaunchKey);
}

void AppPreferences::setMonitoringInterval(MonitoringInterval value) {
    const bool changed = value != monitoringInterval_;
    monitoringInterval_ = value;
    defaults_->setString(monitoringIntervalKey, std::string(rawValue(value)));
    if (changed) registrar_.notify(monitoringIntervalKey);
}

void AppPreferences::setInterfaceLanguage(AppLanguage value) {
    const bool changed = value != interfaceLanguage_;
    interfaceLanguage_ = value;
    defaults_->setString(interfaceLanguageKey, std::string(rawValue(value)));
    if (changed) registrar_.notify(interfaceLanguageKey);
}

}  // namespace quelvara
