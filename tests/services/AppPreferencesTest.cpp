/*
 * Checks that preferences are read from their store once, at creation, and that each later
 * assignment goes to the store before it takes effect. An in-memory store shows what was written
 * and how often, a refusing store makes writes fail, and a Recorder collects the property names
 * that observers are told. Together they separate three things an assignment can do: write, change
 * the value in effect, and notify.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LocalizationTestSupport.h"
#include "services/AppPreferences.h"

using namespace quelvara;
using quelvara::testing::LocalizedTest;

namespace {

// The observer captures this Recorder by address, so the Recorder must stay where it is for as
// long as the preferences can still notify. The name is copied into a string because a view need
// not outlive the call.
struct Recorder {
    std::vector<std::string> heard;
    void attach(AppPreferences& preferences) {
        preferences.observe([this](std::string_view property) { heard.emplace_back(property); });
    }
};

// Defaults whose writes fail while `failure` is set (the store behind is left as it was).
class RefusingDefaults final : public PreferencesStore {
public:
    // Reads work even while writes are refused, so preferences can be created from stored values
    // in either state.
    std::optional<std::string> string(std::string_view key) const override { return values.string(key); }
    PreferenceWriteResult setString(std::string_view key, std::string value) override {
        // Returns before the inner store is touched and hands out the prepared result itself, so a
        // test can compare it with what a setter returns.
        if (failure) return *failure;
        return values.setString(key, std::move(value));
    }
    PreferenceWriteResult remove(std::string_view key) override {
        if (failure) return *failure;
        return values.remove(key);
    }
    // Open to the tests, which fill it and look into it directly, past the refusal.
    InMemoryPreferencesStore values;
    std::optional<PreferenceWriteResult> failure;
};

}  // namespace

TEST(AppPreferences, EmptyDefaultsGiveTheDefaultsAndWriteNothing) {
    auto defaults = std::make_shared<InMemoryPreferencesStore>();
    AppPreferences preferences(defaults);
    EXPECT_TRUE(preferences.monitorAtLaunch());
    EXPECT_EQ(preferences.monitoringInterval(), MonitoringInterval::twoSeconds);
    EXPECT_EQ(preferences.interfaceLanguage(), AppLanguage::system);
    EXPECT_EQ(defaults->writeCount(), 0u);
}

TEST(AppPreferences, ReadsStoredValuesAndIgnoresUnusableOnes) {
    struct Case {
        const char* monitor;
        const char* interval;
        const char* language;
        bool monitorAtLaunch;
        MonitoringInterval monitoringInterval;
        AppLanguage interfaceLanguage;
    };
    // Stored texts must match exactly, including case: "TenSeconds" and "EN" count as unusable, as
    // do "1" and "no" for a boolean. Each unusable text falls back to its own default, which for
    // monitorAtLaunch is true.
    const Case cases[] = {
        {"false", "tenSeconds", "en", false, MonitoringInterval::tenSeconds, AppLanguage::english},
        {"true", "fiveSeconds", "zh-Hans", true, MonitoringInterval::fiveSeconds, AppLanguage::simplifiedChinese},
        {"no", "3", "fr", true, MonitoringInterval::twoSeconds, AppLanguage::system},
        {"1", "TenSeconds", "", true, MonitoringInterval::twoSeconds, AppLanguage::system},
        {"", "", "EN", true, MonitoringInterval::twoSeconds, AppLanguage::system},
    };
    for (const auto& c : cases) {
        auto defaults = std::make_shared<InMemoryPreferencesStore>();
        defaults->setString("monitorAtLaunch", c.monitor);
        defaults->setString("monitoringInterval", c.interval);
        defaults->setString("interfaceLanguage", c.language);
        // Filling the store counts as writing too, so the count is taken here and must be the same
        // after creation. Unusable texts are therefore not replaced by defaults.
        const auto writes = defaults->writeCount();
        AppPreferences preferences(defaults);
        EXPECT_EQ(preferences.monitorAtLaunch(), c.monitorAtLaunch) << c.monitor;
        EXPECT_EQ(preferences.monitoringInterval(), c.monitoringInterval) << c.interval;
        EXPECT_EQ(preferences.interfaceLanguage(), c.interfaceLanguage) << c.language;
        EXPECT_EQ(defaults->writeCount(), writes);
        EXPECT_EQ(defaults->string("monitoringInterval"), c.interval);  // left as it was
    }
}

TEST(AppPreferences, EveryAssignmentWritesThroughButOnlyChangesNotify) {
    auto defaults = std::make_shared<InMemoryPreferencesStore>();
    defaults->setString("monitoringInterval", "fiveSeconds");
    AppPreferences preferences(defaults);
    Recorder recorder;
    recorder.attach(preferences);

    // Removed behind the preferences' back, so that assigning the value already in effect leaves a
    // visible trace. If equal values were skipped, the key would still be missing afterwards.
    defaults->remove("monitoringInterval");
    preferences.setMonitoringInterval(MonitoringInterval::fiveSeconds);
    EXPECT_EQ(defaults->string("monitoringInterval"), "fiveSeconds");
    EXPECT_TRUE(recorder.heard.empty());

    preferences.setMonitoringInterval(MonitoringInterval::tenSeconds);
    EXPECT_EQ(defaults->string("monitoringInterval"), "tenSeconds");
    EXPECT_EQ(recorder.heard, std::vector<std::string>{"monitoringInterval"});

    recorder.heard.clear();
    // True is already in effect by default, so this writes without notifying, and so does
    // assigning the system language below. Of the four assignments here, two are changes, which is
    // why two names are heard.
    preferences.setMonitorAtLaunch(true);
    EXPECT_EQ(defaults->string("monitorAtLaunch"), "true");
    preferences.setMonitorAtLaunch(false);
    EXPECT_EQ(defaults->string("monitorAtLaunch"), "false");
    preferences.setInterfaceLanguage(AppLanguage::system);
    EXPECT_EQ(defaults->string("interfaceLanguage"), "system");
    preferences.setInterfaceLanguage(AppLanguage::simplifiedChinese);
    EXPECT_EQ(defaults->string("interfaceLanguage"), "zh-Hans");
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"monitorAtLaunch", "interfaceLanguage"}));
    EXPECT_FALSE(preferences.monitorAtLaunch());
    EXPECT_EQ(preferences.interfaceLanguage(), AppLanguage::simplifiedChinese);
}

// A value that could not be saved is not taken: the one in effect stays, nobody is
// told of a change, and the result says why.
TEST(AppPreferences, AWriteThatIsNotSavedChangesNothing) {
    auto defaults = std::make_shared<RefusingDefaults>();
    defaults->values.setString("monitoringInterval", "fiveSeconds");
    AppPreferences preferences(defaults);
    Recorder recorder;
    recorder.attach(preferences);
    const auto refused = PreferenceWriteResult::failed(PreferenceWriteFailure::fileIsAFolder, "/home/u/.config/Quelvara/Quelvara.ini");
    defaults->failure = refused;
    // The setters pass on the store's own result, compared here as a whole, so a caller learns
    // both the kind of failure and the path.
    EXPECT_EQ(preferences.setMonitoringInterval(MonitoringInterval::tenSeconds), refused);
    EXPECT_EQ(preferences.setMonitorAtLaunch(false), refused);
    EXPECT_EQ(preferences.setInterfaceLanguage(AppLanguage::english), refused);
    EXPECT_EQ(preferences.monitoringInterval(), MonitoringInterval::fiveSeconds);
    EXPECT_TRUE(preferences.monitorAtLaunch());
    EXPECT_EQ(preferences.interfaceLanguage(), AppLanguage::system);
    EXPECT_TRUE(recorder.heard.empty());
    // Looks at the inner store directly: the refused value did not reach it either.
    EXPECT_EQ(defaults->values.string("monitoringInterval"), "fiveSeconds");

    defaults->failure.reset();
    // The same assignment as the refused one now succeeds. It counts as a change because five
    // seconds stayed in effect, so it is heard once, and the earlier attempts are not reported
    // late.
    EXPECT_TRUE(preferences.setMonitoringInterval(MonitoringInterval::tenSeconds).saved());
    EXPECT_EQ(preferences.monitoringInterval(), MonitoringInterval::tenSeconds);
    EXPECT_EQ(recorder.heard, std::vector<std::string>{"monitoringInterval"});
}

TEST(AppPreferences, ValuesAreNotReadAgainAfterCreation) {
    auto defaults = std::make_shared<InMemoryPreferencesStore>();
    AppPreferences preferences(defaults);
    // Written straight to the store after creation; the preferences keep the value they read
    // before and do not follow it.
    defaults->setString("monitoringInterval", "tenSeconds");
    EXPECT_EQ(preferences.monitoringInterval(), MonitoringInterval::twoSeconds);
}

TEST(AppPreferences, CancelledObserversHearNothing) {
    AppPreferences preferences(std::make_shared<InMemoryPreferencesStore>());
    int calls = 0;
    const auto token = preferences.observe([&](std::string_view) { ++calls; });
    preferences.setMonitorAtLaunch(false);
    preferences.cancelObservation(token);
    // A real change, from false back to true, so an observer still registered would raise the
    // count to 2. Assigning false again would prove nothing, as equal values do not notify.
    preferences.setMonitorAtLaunch(true);
    EXPECT_EQ(calls, 1);
}

TEST_F(LocalizedTest, ChoosingEnglishReachesTheTextLookup) {
    writeTable("en", "a.strings", "\"不可用\" = \"Unavailable\";\n");
    AppPreferences preferences(defaults);  // the standard defaults of this test
    preferences.setInterfaceLanguage(AppLanguage::english);
    // The lookup is given no language, so the English text shows that the choice made through the
    // preferences has reached it.
    EXPECT_EQ(localized("不可用"), "Unavailable");
}
