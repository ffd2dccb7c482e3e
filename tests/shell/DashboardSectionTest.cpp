/*
 * Checks how dashboard sections map to raw names, titles, symbols and sidebar identifiers, and how
 * the command line picks the first section. The raw names tie the two halves together: the page
 * option accepts exactly these spellings, and other values lead to the overview.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shell/common/DashboardSection.h"
#include "shell/common/DashboardSymbols.h"

namespace quelvara {
namespace {

TEST(DashboardSection, RawValuesRoundTripAndMatchCaseSensitively) {
    const std::vector<std::string> expected{"overview", "liveDiagnosis", "hardwareMonitor", "eventHistory",
                                            "settings"};
    ASSERT_EQ(allDashboardSections().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Both lists are walked with one index, so the order of the sections is checked along with
        // their names.
        const DashboardSection section = allDashboardSections()[i];
        EXPECT_EQ(rawValue(section), expected[i]);
        EXPECT_EQ(dashboardSectionFromRaw(expected[i]), section);
    }
    EXPECT_EQ(dashboardSectionFromRaw("Overview"), std::nullopt);
    // A trailing space is not trimmed, so the lookup finds no section.
    EXPECT_EQ(dashboardSectionFromRaw("settings "), std::nullopt);
}

TEST(DashboardSection, WordsSymbolsAndIdentifiers) {
    EXPECT_EQ(titleKey(DashboardSection::liveDiagnosis), "实时诊断");
    EXPECT_EQ(sidebarIdentifier(DashboardSection::liveDiagnosis), "sidebar-live-diagnosis");
    EXPECT_EQ(sidebarIdentifier(DashboardSection::settings), "settingsButton");
    EXPECT_EQ(symbolName(DashboardSection::overview), "gauge.with.dots.needle.50percent");
    // Equal identifiers collapse in a set, so a final size equal to the number of sections proves
    // that no two share one.
    std::set<std::string_view> identifiers;
    for (const DashboardSection section : allDashboardSections()) {
        EXPECT_TRUE(symbolGlyph(symbolName(section)).has_value()) << symbolName(section);
        identifiers.insert(sidebarIdentifier(section));
    }
    EXPECT_EQ(identifiers.size(), allDashboardSections().size());
}

struct LaunchCase {
    std::vector<std::string> arguments;
    DashboardSection expected;
};

// GoogleTest calls this to describe a failing case. The brackets make an empty argument visible as
// [].
void PrintTo(const LaunchCase& c, std::ostream* os) {
    for (const auto& argument : c.arguments) *os << "[" << argument << "]";
}

class LaunchSection : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(LaunchSection, ReadsTheFirstPageOption) {
    EXPECT_EQ(launchSection(GetParam().arguments), GetParam().expected);
}

// The first option decides even when its value is unusable: bogus followed by settings gives the
// overview. The value must be a separate argument, so the form with an equals sign has no effect,
// and the option is also found in the very first position.
INSTANTIATE_TEST_SUITE_P(
    Arguments, LaunchSection,
    ::testing::Values(
        LaunchCase{{}, DashboardSection::overview}, LaunchCase{{"/usr/bin/quelvara"}, DashboardSection::overview},
        LaunchCase{{"quelvara", "--dashboard-page", "settings"}, DashboardSection::settings},
        LaunchCase{{"quelvara", "--dashboard-page", "Settings"}, DashboardSection::overview},
        LaunchCase{{"quelvara", "--dashboard-page"}, DashboardSection::overview},
        LaunchCase{{"quelvara", "--dashboard-page", "eventHistory", "--dashboard-page", "settings"},
                   DashboardSection::eventHistory},
        LaunchCase{{"quelvara", "--dashboard-page", "bogus", "--dashboard-page", "settings"},
                   DashboardSection::overview},
        LaunchCase{{"quelvara", "--dashboard-size", "1200", "800", "--dashboard-page", "hardwareMonitor"},
                   DashboardSection::hardwareMonitor},
        LaunchCase{{"--dashboard-page", "liveDiagnosis"}, DashboardSection::liveDiagnosis},
        LaunchCase{{"quelvara", "--dashboard-page=settings"}, DashboardSection::overview},
        LaunchCase{{"quelvara", "--dashboard-page", ""}, DashboardSection::overview}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace quelvara
