/*
 * Checks how descriptions of power sources become one set of battery readings. The first test
 * covers the choice of source and the verdict on presence, the second the four readings taken from
 * a single source, and the last the probe's handling of listings that fail as a whole or in part.
 * Expected readings for a present battery are computed with the same functions that the second
 * test compares with literal values, so a mistake in those functions shows up there and not in the
 * other two tests.
 */
#include <gtest/gtest.h>

#include "ProbeTestSupport.h"
#include "sampling/BatteryProbe.h"

namespace quelvara {
namespace {

using testing::ChineseInterfaceTest;

constexpr const char* kSource = "/sys/class/power_supply";
// A fixed time, so that sampledAt can be compared exactly as part of the whole set.
const Date kAt = dateFromSecondsSince1970(1'700'000'000.0);

// The common starting point: 80 of 100, running on battery, 135 minutes left. isPresent and
// timeToFullMinutes are not set here, and the cases rely on that.
BatteryPowerSourceSnapshot internalBattery() {
    BatteryPowerSourceSnapshot s;
    s.type = "InternalBattery";
    s.currentCapacity = 80;
    s.maxCapacity = 100;
    s.isCharging = false;
    s.isCharged = false;
    s.powerSourceState = "Battery Power";
    s.timeToEmptyMinutes = 135;
    return s;
}

// Sets nothing beyond the type and the presence flag, which makes it the barest description a
// source can have.
BatteryPowerSourceSnapshot ofType(std::optional<std::string> type, std::optional<bool> present = std::nullopt) {
    BatteryPowerSourceSnapshot s;
    s.type = std::move(type);
    s.isPresent = present;
    return s;
}

// Absence is a definite result: the readings are unsupported and the sample has a time, whereas
// failureReadings() leaves presence unknown and sets no time.
BatteryPowerReadings notPresentReadings() {
    const std::string none = "未检测到内置电池";
    return {BatteryPresence::notPresent(),
            SensorReading<double>::unsupported(none),
            SensorReading<BatteryChargingState>::unsupported(none),
            SensorReading<BatteryPowerSource>::unsupported(none),
            SensorReading<int>::unsupported(none),
            kAt};
}

// Ties the set to one particular snapshot, so comparing against it shows which battery was chosen.
BatteryPowerReadings presentReadings(const BatteryPowerSourceSnapshot& s) {
    return {BatteryPresence::present(), chargePercentReading(s), chargingStateReading(s), powerSourceReading(s),
            timeRemainingReading(s), kAt};
}

using BatteryEvaluationTest = ChineseInterfaceTest;

TEST_F(BatteryEvaluationTest, DecidesPresenceByTheFirstRuleThatApplies) {
    BatteryPowerSourceSnapshot withoutPresentKey = internalBattery();
    BatteryPowerSourceSnapshot secondBattery = internalBattery();
    // Differs from the other battery's 80, so the result reveals which of the two was picked.
    secondBattery.currentCapacity = 40;
    BatteryPowerSourceSnapshot absentBattery = internalBattery();
    absentBattery.isPresent = false;
    struct Case {
        const char* name;
        std::vector<BatteryPowerSourceSnapshot> snapshots;
        // How many descriptions could not be read; these have no entry in `snapshots`.
        int failures;
        BatteryPowerReadings expected;
    };
    // An internal battery counts unless it is marked absent, the first such one wins, and an
    // unreadable description beside it changes nothing. Without one, a failure leaves presence
    // unknown, because the unread source may have been the battery. A source of another or no type
    // also leaves it unknown. Only an empty list, a UPS or a battery marked absent lead to "not
    // present".
    const Case cases[] = {
        {"no power sources (a desktop on mains only)", {}, 0, notPresentReadings()},
        {"a UPS and no internal battery", {ofType("UPS")}, 0, notPresentReadings()},
        {"an internal battery marked absent, and a UPS", {absentBattery, ofType("UPS")}, 0, notPresentReadings()},
        {"an internal battery without the present key", {withoutPresentKey}, 0, presentReadings(withoutPresentKey)},
        {"a battery and an unreadable description", {internalBattery()}, 1, presentReadings(internalBattery())},
        {"the first present battery wins", {absentBattery, secondBattery, internalBattery()}, 0,
         presentReadings(secondBattery)},
        {"no battery and an unreadable description", {ofType("UPS")}, 1,
         SysfsPowerSupplyBatteryProbe::failureReadings("系统电池描述读取失败")},
        {"a source of another type", {ofType("Wireless")}, 0,
         SysfsPowerSupplyBatteryProbe::failureReadings("系统未能确认是否存在内置电池")},
        {"a source without a type", {ofType(std::nullopt)}, 0,
         SysfsPowerSupplyBatteryProbe::failureReadings("系统未能确认是否存在内置电池")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SysfsPowerSupplyBatteryProbe::evaluate(c.snapshots, c.failures, kAt), c.expected) << c.name;
    }
    // The message given must reach both the presence and the readings, and no sample time may be
    // set.
    const BatteryPowerReadings unknown = SysfsPowerSupplyBatteryProbe::failureReadings("x");
    EXPECT_EQ(unknown.presence, BatteryPresence::unknown("x"));
    EXPECT_EQ(unknown.timeRemainingMinutes, SensorReading<int>::temporarilyUnavailable("x"));
    EXPECT_FALSE(unknown.sampledAt);
}

TEST_F(BatteryEvaluationTest, TurnsOneSourceIntoItsFourReadings) {
    using Charge = SensorReading<double>;
    using State = SensorReading<BatteryChargingState>;
    using Source = SensorReading<BatteryPowerSource>;
    using Minutes = SensorReading<int>;
    const auto unreliable = Minutes::temporarilyUnavailable("系统未提供可靠的剩余时间");
    struct Case {
        const char* name;
        // Changes a fresh internalBattery(), so a case names only what differs from it and the
        // other fields keep their values.
        std::function<void(BatteryPowerSourceSnapshot&)> change;
        Charge charge;
        State state;
        Source source;
        Minutes minutes;
    };
    // The readings are judged separately: 120 of 100 spoils the charge but leaves the 135 minutes
    // valid. The time depends on the state first, so on AC without charging the 135 still stored
    // is not reported, and with the unknown state "Solar" it counts as unreliable. A value of 2^40
    // minutes does not fit the int of the reading and is refused, not cut down.
    const Case cases[] = {
        {"on battery with an estimate", [](auto&) {}, Charge::available(80, kSource),
         State::available(BatteryChargingState::notCharging, kSource), Source::available(BatteryPowerSource::battery, kSource),
         Minutes::available(135, kSource)},
        {"on battery without estimates", [](auto& s) { s.timeToEmptyMinutes.reset(); }, Charge::available(80, kSource),
         State::available(BatteryChargingState::notCharging, kSource), Source::available(BatteryPowerSource::battery, kSource),
         unreliable},
        {"charged and charging at once",
         [](auto& s) {
             // Both flags are set on purpose: charged takes precedence over charging, and a full
             // battery has no remaining time to report.
             s.isCharged = true;
             s.isCharging = true;
             s.powerSourceState = "AC Power";
         },
         Charge::available(80, kSource), State::available(BatteryChargingState::charged, kSource),
         Source::available(BatteryPowerSource::externalPower, kSource), Minutes::unsupported("电池已充满")},
        {"charging, still estimating",
         [](auto& s) {
             s.isCharging = true;
             s.powerSourceState = "AC Power";
             // While charging, -1 means that the estimate is not ready yet, which gives warmingUp.
             // The 135 minutes to empty are still set here and must not be used instead.
             s.timeToFullMinutes = -1;
         },
         Charge::available(80, kSource), State::available(BatteryChargingState::charging, kSource),
         Source::available(BatteryPowerSource::externalPower, kSource), Minutes::warmingUp()},
        {"on AC, neither charging nor charged", [](auto& s) { s.powerSourceState = "AC Power"; },
         Charge::available(80, kSource), State::available(BatteryChargingState::notCharging, kSource),
         Source::available(BatteryPowerSource::externalPower, kSource),
         Minutes::unsupported("当前供电状态不提供剩余时间")},
        {"off line", [](auto& s) { s.powerSourceState = "Off Line"; }, Charge::available(80, kSource),
         State::available(BatteryChargingState::notCharging, kSource),
         Source::available(BatteryPowerSource::offline, kSource), Minutes::unsupported("当前供电状态不提供剩余时间")},
        {"capacity above its maximum", [](auto& s) { s.currentCapacity = 120; },
         Charge::temporarilyUnavailable("系统返回的电量超出有效范围"),
         State::available(BatteryChargingState::notCharging, kSource), Source::available(BatteryPowerSource::battery, kSource),
         Minutes::available(135, kSource)},
        {"maximum of zero",
         [](auto& s) {
             s.currentCapacity = 0;
             // With 0 of 0 there is no ratio to form, so the maximum has to be checked before
             // dividing.
             s.maxCapacity = 0;
         },
         Charge::temporarilyUnavailable("系统返回的电量超出有效范围"),
         State::available(BatteryChargingState::notCharging, kSource), Source::available(BatteryPowerSource::battery, kSource),
         Minutes::available(135, kSource)},
        {"negative capacity", [](auto& s) { s.currentCapacity = -3; },
         Charge::temporarilyUnavailable("系统返回的电量超出有效范围"),
         State::available(BatteryChargingState::notCharging, kSource), Source::available(BatteryPowerSource::battery, kSource),
         Minutes::available(135, kSource)},
        {"nothing said but the type",
         [](auto& s) { s = ofType("InternalBattery"); },
         Charge::temporarilyUnavailable("系统未提供当前电量"), State::temporarilyUnavailable("系统未提供充电状态"),
         Source::temporarilyUnavailable("系统未提供供电来源"), unreliable},
        {"an unknown power source state", [](auto& s) { s.powerSourceState = "Solar"; },
         Charge::available(80, kSource), State::available(BatteryChargingState::notCharging, kSource),
         Source::temporarilyUnavailable("系统返回了未知供电来源"), unreliable},
        {"minutes below -1", [](auto& s) { s.timeToEmptyMinutes = -7; }, Charge::available(80, kSource),
         State::available(BatteryChargingState::notCharging, kSource), Source::available(BatteryPowerSource::battery, kSource),
         unreliable},
        {"minutes beyond a whole number", [](auto& s) { s.timeToEmptyMinutes = std::int64_t{1} << 40; },
         Charge::available(80, kSource), State::available(BatteryChargingState::notCharging, kSource),
         Source::available(BatteryPowerSource::battery, kSource), unreliable},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so no change carries over to the next.
        BatteryPowerSourceSnapshot s = internalBattery();
        c.change(s);
        EXPECT_EQ(chargePercentReading(s), c.charge) << c.name;
        EXPECT_EQ(chargingStateReading(s), c.state) << c.name;
        EXPECT_EQ(powerSourceReading(s), c.source) << c.name;
        EXPECT_EQ(timeRemainingReading(s), c.minutes) << c.name;
    }
}

// Returns a copy of whatever listing the test last stored, so one probe can be taken through
// several outcomes.
class FakePowerSources final : public PowerSourceReading {
public:
    PowerSourceListing listing;
    PowerSourceListing readPowerSources() override { return listing; }
};

using BatteryProbeTest = ChineseInterfaceTest;

// Each kind of failure has its own message, and none of them may be reported as a missing battery.
TEST_F(BatteryProbeTest, ReadFailuresLeavePresenceUndecided) {
    auto sources = std::make_shared<FakePowerSources>();
    // The probe shares `sources` with the test, so a listing assigned later is seen by the next
    // read.
    SysfsPowerSupplyBatteryProbe probe(sources);

    sources->listing = {PowerSourceListing::Status::informationUnavailable, {}, 0};
    EXPECT_EQ(probe.readBatteryPower(kAt), SysfsPowerSupplyBatteryProbe::failureReadings("系统电源信息读取失败"));
    sources->listing = {PowerSourceListing::Status::listUnavailable, {}, 0};
    EXPECT_EQ(probe.readBatteryPower(kAt), SysfsPowerSupplyBatteryProbe::failureReadings("系统电源列表读取失败"));
    // The listing itself succeeded here; the one unreadable description is what keeps the UPS from
    // meaning "no battery".
    sources->listing = {PowerSourceListing::Status::listed, {ofType("UPS")}, 1};
    EXPECT_EQ(probe.readBatteryPower(kAt), SysfsPowerSupplyBatteryProbe::failureReadings("系统电池描述读取失败"));
    // A good listing after three failures gives full readings, so an earlier failure must not
    // stick to the probe.
    sources->listing = {PowerSourceListing::Status::listed, {internalBattery()}, 0};
    EXPECT_EQ(probe.readBatteryPower(kAt), presentReadings(internalBattery()));
}

}  // namespace
}  // namespace quelvara
