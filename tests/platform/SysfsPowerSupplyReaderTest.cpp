/*
 * Runs the power supply reader and the battery probe built on it against recorded sysfs trees, one
 * folder per machine. The first test checks the raw listing for a laptop. The second passes each
 * tree through reader and probe together and compares the complete set of readings, including the
 * message given when a value is missing. No battery and a failed read are separate outcomes with
 * different expected readings.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "../sampling/ProbeTestSupport.h"
#include "platform/SysfsPowerSupplyReader.h"

namespace quelvara {
namespace {

const std::filesystem::path kFixtures = QUELVARA_FIXTURE_DIR;
const Date kAt = dateFromSecondsSince1970(1'700'000'000.0);
// Expected readings name the real system path, although the files come from a fixture folder.
constexpr const char* kSource = "/sys/class/power_supply";

TEST(SysfsPowerSupplyReader, DescribesTheLaptopBatteryAndLeavesAdaptersAndDeviceBatteriesOut) {
    const PowerSourceListing listing = SysfsPowerSupplyReader(kFixtures / "laptop" / "sys").readPowerSources();
    BatteryPowerSourceSnapshot battery;
    battery.type = "InternalBattery";
    battery.currentCapacity = 76;
    battery.maxCapacity = 100;
    battery.isCharging = true;
    battery.isCharged = false;
    battery.isPresent = true;
    battery.powerSourceState = "AC Power";
    // 3690 / 60 is 61.5, and 61 is expected: the part minute is dropped, not rounded up.
    battery.timeToFullMinutes = 61;  // 3690 s
    EXPECT_EQ(listing, (PowerSourceListing{PowerSourceListing::Status::listed, {battery}, 0}));
}

using PowerSupplyFixtureTest = testing::ChineseInterfaceTest;

TEST_F(PowerSupplyFixtureTest, EachMachineGivesItsReadings) {
    using Charge = SensorReading<double>;
    using State = SensorReading<BatteryChargingState>;
    using Source = SensorReading<BatteryPowerSource>;
    using Minutes = SensorReading<int>;
    const std::string none = "未检测到内置电池";
    // Shared by the three machines without a built-in battery: every value is unsupported for the
    // same reason, not temporarily unavailable.
    const BatteryPowerReadings notPresent{BatteryPresence::notPresent(), Charge::unsupported(none),
                                          State::unsupported(none),      Source::unsupported(none),
                                          Minutes::unsupported(none),    kAt};
    struct Case {
        const char* fixture;
        BatteryPowerReadings expected;
    };
    const Case cases[] = {
        {"laptop",
         {BatteryPresence::present(), Charge::available(76, kSource),
          State::available(BatteryChargingState::charging, kSource),
          Source::available(BatteryPowerSource::externalPower, kSource), Minutes::available(61, kSource), kAt}},
        // On battery; the online charger there is a peripheral's (Device scope).
        {"battery-no-estimates",
         {BatteryPresence::present(), Charge::available(55, kSource),
          State::available(BatteryChargingState::notCharging, kSource),
          Source::available(BatteryPowerSource::battery, kSource),
          Minutes::temporarilyUnavailable("系统未提供可靠的剩余时间"), kAt}},
        // A USB-C port in programmable mode reports online as 2, the other port is empty.
        {"usb-c-charging",
         {BatteryPresence::present(), Charge::available(42, kSource),
          State::available(BatteryChargingState::charging, kSource),
          Source::available(BatteryPowerSource::externalPower, kSource), Minutes::available(30, kSource), kAt}},
        {"ups-desktop", notPresent},
        {"ac-only", notPresent},
        {"unreadable-supply", SysfsPowerSupplyBatteryProbe::failureReadings("系统电池描述读取失败")},
        // A class folder without power supplies at all: nothing to power but the mains.
        {"network-first", notPresent},
        // No sysfs at all: the machine cannot be judged.
        {"missing", SysfsPowerSupplyBatteryProbe::failureReadings("系统电源信息读取失败")},
    };
    for (const Case& c : cases) {
        // A new reader and probe for each machine, so nothing kept from one tree can reach the
        // next case.
        SysfsPowerSupplyBatteryProbe probe(std::make_shared<SysfsPowerSupplyReader>(kFixtures / c.fixture / "sys"));
        // The time is passed in and expected back in the readings, so the comparison does not
        // depend on the clock.
        EXPECT_EQ(probe.readBatteryPower(kAt), c.expected) << c.fixture;
    }
}

}  // namespace
}  // namespace quelvara
