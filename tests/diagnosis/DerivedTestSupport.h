#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "sampling/SampleModel.h"
#include "services/Date.h"
#include "services/LocaleService.h"
#include "services/Localization.h"
#include "services/PreferencesStore.h"

namespace quelvara::testing {

// A system locale with a decimal comma and a full stop for groups, so that a
// text formatted in the wrong locale shows.
class CommaLocaleService final : public LocaleService {
public:
    NumberFormatLocale system{",", "."};
    NumberFormatLocale interface;
    NumberFormatLocale systemNumberLocale() const override { return system; }
    NumberFormatLocale numberLocale(std::string_view) const override { return interface; }
    std::string dateTimeText(Date date) const override { return "at " + std::to_string(secondsSince1970(date)); }
};

// Chinese interface over an empty table folder (every key reads as itself) and
// the comma locale; the process-wide state is put back afterwards.
class DerivedTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDirectory_ = localizationDirectory();
        setLocalizationDirectory(std::filesystem::temp_directory_path() / "quelvara-no-tables");
        defaults = std::make_shared<InMemoryPreferencesStore>();
        defaults->setString("interfaceLanguage", "zh-Hans");
        setStandardPreferencesStore(defaults);
        locale = std::make_shared<CommaLocaleService>();
        setLocaleService(locale);
    }

    void TearDown() override {
        setStandardPreferencesStore(std::make_shared<InMemoryPreferencesStore>());
        setLocaleService(std::make_shared<LocaleService>());
        setLocalizationDirectory(savedDirectory_);
    }

    // Reads the project's own tables in the given language.
    void useProjectTables(const std::string& code) {
        setLocalizationDirectory(QUELVARA_RESOURCE_DIR);
        defaults->setString("interfaceLanguage", code);
    }

    std::shared_ptr<InMemoryPreferencesStore> defaults;
    std::shared_ptr<CommaLocaleService> locale;

private:
    std::filesystem::path savedDirectory_;
};

inline Date at(double seconds) { return dateFromSecondsSince1970(1'800'000'000.0 + seconds); }

inline SensorReading<double> reading(std::optional<double> value, const char* source = "test source") {
    return value ? SensorReading<double>::available(*value, source) : SensorReading<double>::warmingUp();
}

// A sample at `seconds` with the three heat readings; absent values are warming up.
inline SystemMetricSample heatSample(double seconds, std::optional<double> cpu, std::optional<double> temperature,
                                     SystemThermalState thermal = SystemThermalState::nominal,
                                     std::optional<double> fan = std::nullopt) {
    SystemMetricSample sample;
    sample.timestamp = at(seconds);
    sample.cpuUsage = reading(cpu);
    sample.temperatureCelsius = reading(temperature);
    sample.fanRPM = reading(fan);
    sample.thermalState = thermal;
    return sample;
}

}  // namespace quelvara::testing
