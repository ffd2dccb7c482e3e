#pragma once

#include <memory>
#include <string_view>

#include "services/Localization.h"
#include "services/MonitoringInterval.h"
#include "services/Observation.h"
#include "services/PreferencesStore.h"

namespace quelvara {

// The program's three stored settings. Read once at creation; every assignment
// is written through to the defaults, and observers hear only of real changes,
// with the property name ("monitorAtLaunch", "monitoringInterval",
// "interfaceLanguage", the same as the stored keys). An assignment whose write is
// not saved changes nothing (the value stays the one in effect, the one the next
// start reads) and its result says why. Main thread only.
class AppPreferences {
public:
    static constexpr std::string_view monitorAtLaunchKey = "monitorAtLaunch";
    static constexpr std::string_view monitoringIntervalKey = "monitoringInterval";
    static constexpr std::string_view interfaceLanguageKey = "interfaceLanguage";

    explicit AppPreferences(std::shared_ptr<PreferencesStore> defaults);

    PreferencesStore& defaults() const { return *defaults_; }

    bool monitorAtLaunch() const { return monitorAtLaunch_; }
    PreferenceWriteResult setMonitorAtLaunch(bool value);

    MonitoringInterval monitoringInterval() const { return monitoringInterval_; }
    PreferenceWriteResult setMonitoringInterval(MonitoringInterval value);

    AppLanguage interfaceLanguage() const { return interfaceLanguage_; }
    PreferenceWriteResult setInterfaceLanguage(AppLanguage value);

    ObservationRegistrar::Token observe(ObservationRegistrar::Observer observer) {
        return registrar_.observe(std::move(observer));
    }
    void cancelObservation(ObservationRegistrar::Token token) { registrar_.cancel(token); }

private:
    std::shared_ptr<PreferencesStore> defaults_;
    bool monitorAtLaunch_ = true;
    MonitoringInterval monitoringInterval_ = MonitoringInterval::twoSeconds;
    AppLanguage interfaceLanguage_ = AppLanguage::system;
    ObservationRegistrar registrar_;
};

}  // namespace quelvara
