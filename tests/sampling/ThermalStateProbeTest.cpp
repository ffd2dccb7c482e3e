/*
 * Checks how zone temperatures and their trip points become one thermal state, and that the probe
 * reads the zones anew for each request. The mapping is a plain function of a list of zones and is
 * tested with a table of cases. The probe test then only needs a reader whose zones can be changed
 * between two calls.
 */
#include "sampling/ThermalStateProbe.h"

#include <gtest/gtest.h>

namespace quelvara {
namespace {

using Kind = ThermalTripKind;

// Takes the trips by value and moves that copy into the zone, so kLaptopTrips can be reused by
// many cases.
ThermalZone zone(long temperature, std::vector<ThermalTripPoint> trips) { return {temperature, std::move(trips)}; }

struct ZonesCase {
    const char* name;
    std::vector<ThermalZone> zones;
    SystemThermalState expected;
};

void PrintTo(const ZonesCase& c, std::ostream* os) { *os << c.name; }

class ThermalStateOfZones : public ::testing::TestWithParam<ZonesCase> {};

TEST_P(ThermalStateOfZones, IsTheHighestTripReachedInAnyZone) {
    EXPECT_EQ(thermalStateOfZones(GetParam().zones), GetParam().expected);
}

// Reached in turn, these give fair, serious, critical and critical: the last two kinds share the
// top state.
const std::vector<ThermalTripPoint> kLaptopTrips{
    {70000, Kind::active}, {90000, Kind::passive}, {100000, Kind::hot}, {105000, Kind::critical}};

// Without a single trip the state is unknown; with trips of which none is reached it is nominal. A
// trip counts from its exact temperature, so 69999 is nominal and 70000 is fair. In
// HighestOverZones, 75000 reaches only the active trip (fair), -5000 stays below its trip at 0,
// and 60000 passes the passive trip at 55000, so serious wins although that zone is not the
// hottest.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThermalStateOfZones,
    ::testing::Values(
        ZonesCase{"NoZones", {}, SystemThermalState::unknown},
        ZonesCase{"ZonesWithoutTrips", {zone(99000, {}), zone(20000, {})}, SystemThermalState::unknown},
        ZonesCase{"BelowEveryTrip", {zone(69999, kLaptopTrips)}, SystemThermalState::nominal},
        ZonesCase{"ActiveReachedExactly", {zone(70000, kLaptopTrips)}, SystemThermalState::fair},
        ZonesCase{"PassiveReached", {zone(95000, kLaptopTrips)}, SystemThermalState::serious},
        ZonesCase{"HotReached", {zone(100000, kLaptopTrips)}, SystemThermalState::critical},
        ZonesCase{"CriticalReached", {zone(120000, kLaptopTrips)}, SystemThermalState::critical},
        // The trips' order in a zone does not matter, nor do zones without trips.
        ZonesCase{"UnorderedTrips", {zone(91000, {{90000, Kind::passive}, {50000, Kind::active}})},
                  SystemThermalState::serious},
        ZonesCase{"HighestOverZones",
                  {zone(20000, {}), zone(75000, kLaptopTrips), zone(-5000, {{0, Kind::passive}}),
                   zone(60000, {{55000, Kind::passive}})},
                  SystemThermalState::serious},
        ZonesCase{"NegativeTemperatures", {zone(-10000, {{-5000, Kind::hot}})}, SystemThermalState::nominal}),
    [](const auto& info) { return std::string(info.param.name); });

struct FixedZones final : ThermalZoneReading {
    std::vector<ThermalZone> zones;
    int reads = 0;
    std::vector<ThermalZone> readThermalZones() override {
        ++reads;
        return zones;
    }
};

TEST(ThermalStateProbe, ReadsTheZonesAfreshEveryTime) {
    auto reader = std::make_unique<FixedZones>();
    // The probe takes ownership of the reader on the next line; this pointer stays usable as long
    // as the probe lives.
    FixedZones* zones = reader.get();
    ThermalStateProbe probe(std::move(reader));
    EXPECT_EQ(probe.currentThermalState(), SystemThermalState::unknown);
    // 80000 lies between the active trip at 70000 and the passive one at 90000. A remembered first
    // answer would still say unknown.
    zones->zones = {zone(80000, kLaptopTrips)};
    EXPECT_EQ(probe.currentThermalState(), SystemThermalState::fair);
    // Two requests make two reads, so constructing the probe reads nothing.
    EXPECT_EQ(zones->reads, 2);
}

}  // namespace
}  // namespace quelvara
