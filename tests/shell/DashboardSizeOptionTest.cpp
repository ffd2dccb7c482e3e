#include <gtest/gtest.h>

#include <clocale>

#include "shell/DashboardSizeOption.h"

using namespace quelvara;

namespace {
using Args = std::vector<std::string>;
const Args kProgram{"/usr/bin/quelvara"};

Args with(std::initializer_list<std::string> rest) {
    Args args = kProgram;
    args.insert(args.end(), rest);
    return args;
}
}  // namespace

TEST(DashboardSizeOption, AcceptedSizesAreRaisedToTheMinimumButNotCapped) {
    struct Case { Args args; DashboardContentSize size; };
    const Case cases[] = {
        {with({"--dashboard-size", "1200", "800"}), {1200, 800}},
        {with({"--dashboard-size", "800", "500"}), {960, 640}},
        {with({"--dashboard-size", "3000", "2000"}), {3000, 2000}},
        {with({"--dashboard-size", "0x4b0", "1e3"}), {1200, 1000}},   // hexadecimal and exponent notation
        {with({"--dashboard-size", "1200.5", "+800"}), {1200.5, 800}},
        {with({"--dashboard-page", "settings", "--dashboard-size", "1000", "700"}), {1000, 700}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dashboardSizeOverride(c.args), c.size) << c.args.back();
    }
}

TEST(DashboardSizeOption, UnusableValuesAreIgnored) {
    const Args cases[] = {
        kProgram,
        {},
        with({"--dashboard-size", "0", "800"}),
        with({"--dashboard-size", "-5", "800"}),
        with({"--dashboard-size", "abc", "800"}),
        with({"--dashboard-size", "1200"}),
        with({"--dashboard-size", "inf", "800"}),
        with({"--dashboard-size", "nan", "800"}),
        with({"--dashboard-size", "1e400", "800"}),  // overflows to infinity
        with({"--dashboard-size", " 1200", "800"}),
        with({"--dashboard-size", "1200 ", "800"}),
        with({"--dashboard-size", "", "800"}),
        with({"--Dashboard-Size", "1200", "800"}),
        // Only the first occurrence counts; its height is the second option's name.
        with({"--dashboard-size", "1200", "--dashboard-size", "1300", "900"}),
    };
    for (const auto& args : cases) {
        EXPECT_EQ(dashboardSizeOverride(args), std::nullopt) << (args.size() > 2 ? args[2] : "");
    }
}

TEST(DashboardSizeOption, ParsesInTheCLocaleWhateverTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // A decimal-comma locale, when the machine has one; the result must not change either way.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(dashboardSizeOverride(with({"--dashboard-size", "1200.5", "800"})), (DashboardContentSize{1200.5, 800}));
    EXPECT_EQ(dashboardSizeOverride(with({"--dashboard-size", "1200,5", "800"})), std::nullopt);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(DashboardSizeOption, InitialSizeFollowsTheScreenCappedAt1440By900) {
    EXPECT_EQ(initialDashboardContentSize(kProgram, DashboardContentSize{2560, 1415}), (DashboardContentSize{1440, 900}));
    EXPECT_EQ(initialDashboardContentSize(kProgram, DashboardContentSize{1280, 775}), (DashboardContentSize{1280, 775}));
    EXPECT_EQ(initialDashboardContentSize(kProgram, std::nullopt), (DashboardContentSize{1440, 900}));
    EXPECT_EQ(initialDashboardContentSize(with({"--dashboard-size", "3000", "2000"}), DashboardContentSize{1280, 775}),
              (DashboardContentSize{3000, 2000}));
}
