/*
 * Checks how sensor readings turn into display text, when two readings are equal, and what the
 * battery placeholder holds. The fixture installs a locale service whose two answers differ, plus
 * a small English table, so each test can switch language and number format separately. Numbers
 * must follow the system locale, while the words for the other states follow the interface
 * language. Messages and sources stay reachable through the accessors but are kept out of the
 * display text.
 */
#include "sampling/SampleModel.h"

#include <gtest/gtest.h>


#include "services/LocalizationTestSupport.h"

namespace quelvara {
namespace {

// The system locale and the interface language's locale disagree on purpose.
class SplitLocaleService final : public LocaleService {
public:
    NumberFormatLocale system;
    NumberFormatLocale systemNumberLocale() const override { return system; }
    // These separators appear in no expected text, so a number formatted with the interface
    // language's locale fails the comparison.
    NumberFormatLocale numberLocale(std::string_view) const override { return NumberFormatLocale{"!", "?"}; }
};

class SensorReadingText : public testing::LocalizedTest {
protected:
    void SetUp() override {
        LocalizedTest::SetUp();
        split = std::make_shared<SplitLocaleService>();
        // Installed after the base SetUp, so that nothing done there can replace it.
        setLocaleService(split);
        writeTable("en", "t.strings", "\"不可用\" = \"Unavailable\";\n\"权限受限\" = \"Denied\";\n\"采集中\" = \"Collecting\";\n");
    }
    // Kept by the fixture so that a test can change the system locale between cases without
    // installing the service again.
    std::shared_ptr<SplitLocaleService> split;
};

TEST_F(SensorReadingText, AvailableValuesFollowTheSystemLocaleWhateverTheInterfaceLanguage) {
    const NumberFormatLocale english;
    const NumberFormatLocale german{",", "."};
    struct Case {
        const char* language;
        const NumberFormatLocale* system;
        double value;
        int digits;
        const char* suffix;
        const char* text;
    };
    // Halves that are exact in binary go to the even digit: 12.5 gives 12, 13.5 gives 14 and 61.25
    // gives 61,2. Grouping is applied after rounding, so 999.6 becomes 1,000, and -0.4 rounds to 0
    // without a minus sign.
    const Case cases[] = {
        {"zh-Hans", &english, 1234, 0, " RPM", "1,234 RPM"},
        {"en", &english, 12.5, 0, "%", "12%"},  // halves to even
        {"en", &english, 13.5, 0, "%", "14%"},
        {"zh-Hans", &german, 1234.56, 1, "°C", "1.234,6°C"},
        {"en", &german, 61.25, 1, "°C", "61,2°C"},
        {"en", &english, 999.6, 0, "", "1,000"},
        {"zh-Hans", &english, -0.4, 0, "%", "0%"},
    };
    for (const auto& c : cases) {
        chooseLanguage(c.language);
        split->system = *c.system;
        EXPECT_EQ(displayText(SensorReading<double>::available(c.value, "src"), c.digits, c.suffix), c.text)
            << c.language << " " << c.value;
    }
}

TEST_F(SensorReadingText, OtherStatesShowOneWordAndNeverTheMessageOrSource) {
    const auto unsupported = SensorReading<double>::unsupported("没有通道");
    const auto unavailable = SensorReading<double>::temporarilyUnavailable("读取失败");
    const auto denied = SensorReading<double>::permissionDenied("拒绝访问");
    for (const char* language : {"zh-Hans", "en"}) {
        chooseLanguage(language);
        const bool english = std::string(language) == "en";
        EXPECT_EQ(displayText(unsupported, 0, "%"), english ? "Unavailable" : "不可用");
        // A lasting and a passing lack of a value share one word; the state and the message still
        // tell them apart.
        EXPECT_EQ(displayText(unavailable, 0, "%"), displayText(unsupported, 0, "%"));
        EXPECT_EQ(displayText(denied, 0, "%"), english ? "Denied" : "权限受限");
        EXPECT_EQ(displayText(SensorReading<double>::warmingUp(), 1, "°C"), english ? "Collecting" : "采集中");
    }
    EXPECT_EQ(unsupported.failureMessage(), "没有通道");
    EXPECT_EQ(unavailable.failureMessage(), "读取失败");
    EXPECT_EQ(denied.failureMessage(), "拒绝访问");
    EXPECT_EQ(SensorReading<double>::warmingUp().failureMessage(), std::nullopt);
    EXPECT_EQ(SensorReading<double>::available(1, "src").failureMessage(), std::nullopt);
}

TEST(SensorReading, EqualityCoversCaseValueSourceAndMessage) {
    using Reading = SensorReading<double>;
    EXPECT_EQ(Reading::available(1, "a"), Reading::available(1, "a"));
    EXPECT_NE(Reading::available(1, "a"), Reading::available(1, "b"));
    EXPECT_NE(Reading::available(1, "a"), Reading::available(2, "a"));
    // The message is the same here, so the state alone has to make them unequal.
    EXPECT_NE(Reading::unsupported("x"), Reading::temporarilyUnavailable("x"));
    EXPECT_NE(Reading::unsupported("x"), Reading::unsupported("y"));
    // A default-constructed reading is one that is warming up.
    EXPECT_EQ(Reading::warmingUp(), Reading());
    EXPECT_EQ(*Reading::available(1, "a").source(), "a");
    // source() returns a pointer, null when the reading has no value, so it must be checked before
    // it is dereferenced.
    EXPECT_EQ(Reading::unsupported("x").source(), nullptr);
}

TEST(SystemThermalState, RawTextsAreTheCaseNames) {
    const std::pair<SystemThermalState, const char*> names[] = {
        {SystemThermalState::nominal, "nominal"}, {SystemThermalState::fair, "fair"},
        {SystemThermalState::serious, "serious"}, {SystemThermalState::critical, "critical"},
        {SystemThermalState::unknown, "unknown"}};
    for (const auto& [state, name] : names) {
        EXPECT_EQ(rawValue(state), name);
    }
}

// Made at each call: its message follows the language chosen at that moment.
TEST_F(SensorReadingText, WaitingPlaceholderSpeaksTheLanguageOfTheMoment) {
    writeTable("en", "b.strings", "\"等待首次电池读取\" = \"Waiting for the first battery read\";\n");
    chooseLanguage("zh-Hans");
    // Both placeholders are made before either is checked. This one is compared while English is
    // chosen, which shows that its text was settled when it was made and does not change with the
    // language.
    const BatteryPowerReadings chinese = BatteryPowerReadings::waitingForFirstRead();
    chooseLanguage("en");
    const BatteryPowerReadings english = BatteryPowerReadings::waitingForFirstRead();
    EXPECT_EQ(chinese.presence, BatteryPresence::unknown("等待首次电池读取"));
    EXPECT_EQ(english.presence, BatteryPresence::unknown("Waiting for the first battery read"));
    // Only the presence carries the waiting message; the four readings are plainly warming up and
    // there is no sample time yet.
    for (const BatteryPowerReadings* placeholder : {&chinese, &english}) {
        EXPECT_TRUE(placeholder->chargePercent.isWarmingUp());
        EXPECT_TRUE(placeholder->chargingState.isWarmingUp());
        EXPECT_TRUE(placeholder->powerSource.isWarmingUp());
        EXPECT_TRUE(placeholder->timeRemainingMinutes.isWarmingUp());
        EXPECT_EQ(placeholder->sampledAt, std::nullopt);
    }
}

}  // namespace
}  // namespace quelvara
