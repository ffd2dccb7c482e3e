/*
 * Reads thermal zone trees stored under QUELVARA_FIXTURE_DIR, first through ThermalStateProbe to
 * check the overall state, then directly to check the parsed zones. The expected values mirror the
 * contents of those trees, so both must change together.
 */
#include "platform/ThermalZoneReader.h"

#include <gtest/gtest.h>

namespace quelvara {
namespace {

std::filesystem::path fixture(const std::string& name) { return std::filesystem::path(QUELVARA_FIXTURE_DIR) / name; }

struct TreeCase {
    const char* fixture;
    SystemThermalState expected;
};

// Must stay in the namespace of TreeCase, where GoogleTest finds it by argument-dependent lookup;
// otherwise a failing parameter is printed as raw bytes.
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.fixture; }

class ThermalTree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(ThermalTree, GivesTheStateOfTheHighestTripReached) {
    ThermalStateProbe probe(std::make_unique<ThermalZoneReader>(fixture(GetParam().fixture)));
    EXPECT_EQ(probe.currentThermalState(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ThermalTree,
                         ::testing::Values(TreeCase{"thermal-fair", SystemThermalState::fair},
                                           TreeCase{"thermal-critical", SystemThermalState::critical},
                                           TreeCase{"thermal-none", SystemThermalState::unknown},
                                           TreeCase{"thermal-malformed", SystemThermalState::nominal},
                                           TreeCase{"thermal-missing", SystemThermalState::unknown}),
                         [](const auto& info) {
                             std::string name = info.param.fixture;
                             // GoogleTest does not accept dashes in test names, so thermal-fair
                             // becomes thermalfair.
                             std::erase(name, '-');
                             return name;
                         });

TEST(ThermalZoneReader, ReadsTripPointsAndSkipsDirectoriesThatAreNoZones) {
    ThermalZoneReader reader(fixture("thermal-fair"));
    // Values are in thousandths of a degree. The first zone, at 75000, is past its trip at 70000
    // but below 95000, which fits the fair state expected above; the second has no trips and is
    // still listed.
    const std::vector<ThermalZone> expected{
        {75000,
         {{70000, ThermalTripKind::active}, {95000, ThermalTripKind::passive}, {105000, ThermalTripKind::critical}}},
        {40000, {}}};
    EXPECT_EQ(reader.readThermalZones(), expected);
}

// A bad temperature, a trip without its type, an unknown type, a trailing letter or
// a missing temperature leaves the whole zone out; a trip the kernel marks as not
// set up is no trip point.
TEST(ThermalZoneReader, LeavesOutZonesWithMalformedFiles) {
    ThermalZoneReader reader(fixture("thermal-malformed"));
    // Both remaining zones stand at 30000, below their trips, hence nominal rather than unknown
    // for this tree.
    const std::vector<ThermalZone> expected{{30000, {{80000, ThermalTripKind::passive}}},
                                            {30000, {{60000, ThermalTripKind::active}}}};
    EXPECT_EQ(reader.readThermalZones(), expected);
}

}  // namespace
}  // namespace quelvara
