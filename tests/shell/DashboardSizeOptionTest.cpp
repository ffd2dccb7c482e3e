/*
 * Tests how the dashboard window gets its first size and place from the command line and the
 * screen, and which notices an unusable option produces. Arguments go through
 * dashboardSizeOverride, which rejects or bounds the two values; initialDashboardContentSize then
 * fits the result to the screen, and initialDashboardFrame positions a frame in the available
 * area. launchOptionNotices reads the same arguments and describes what was ignored or lowered.
 * All of this works on plain values, so no window is needed.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "shell/DashboardSizeOption.h"

using namespace quelvara;

namespace {
using Args = std::vector<std::string>;
// Stands for a launch without options; the program path comes first, as in argv.
const Args kProgram{"/usr/bin/quelvara"};

// Appends to a copy, so kProgram stays the same for the following cases.
Args with(std::initializer_list<std::string> rest) {
    Args args = kProgram;
    args.insert(args.end(), rest);
    return args;
}
}  // namespace

// The minimum is 960 by 640, and no screen is involved here, so 3000 by 2000 passes unchanged.
TEST(DashboardSizeOption, AcceptedSizesAreRaisedToTheMinimumButNotCapped) {
    struct Case { Args args; DashboardContentSize size; };
    // 0x4b0 is 4 * 256 + 11 * 16 = 1200. The option is also found behind another option, and a
    // leading plus sign is accepted.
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
    // A value counts only if the entire text is a finite positive number, so a space before or
    // after it is enough to reject it. One bad or absent value drops the pair; the good one is not
    // used alone. The empty list checks that not even a program name is required.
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
        // The first two cases have no third argument, so the message must not index it.
        EXPECT_EQ(dashboardSizeOverride(args), std::nullopt) << (args.size() > 2 ? args[2] : "");
    }
}

TEST(DashboardSizeOption, ParsesInTheCLocaleWhateverTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string that previous points
    // to.
    const std::string saved = previous ? previous : "C";
    // A decimal-comma locale, when the machine has one; the result must not change either way.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // The extra parentheses keep the macro from splitting the braced size at its comma.
    EXPECT_EQ(dashboardSizeOverride(with({"--dashboard-size", "1200.5", "800"})), (DashboardContentSize{1200.5, 800}));
    EXPECT_EQ(dashboardSizeOverride(with({"--dashboard-size", "1200,5", "800"})), std::nullopt);
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(DashboardSizeOption, InitialSizeFollowsTheScreenCappedAt1440By900) {
    // Each side is the smaller of the screen's and the cap: 2560 by 1415 gives 1440 by 900, while
    // 1280 by 775 is taken whole. Without a screen the cap itself is used.
    EXPECT_EQ(initialDashboardContentSize(kProgram, DashboardContentSize{2560, 1415}), (DashboardContentSize{1440, 900}));
    EXPECT_EQ(initialDashboardContentSize(kProgram, DashboardContentSize{1280, 775}), (DashboardContentSize{1280, 775}));
    EXPECT_EQ(initialDashboardContentSize(kProgram, std::nullopt), (DashboardContentSize{1440, 900}));
    // A size from the command line stays within the screen's available area, never
    // below the window's minimum; only without a screen is it used as given.
    struct Case {
        Args args;
        std::optional<DashboardContentSize> screen;
        DashboardContentSize size;
    };
    // The screen limit comes first and the minimum last: 3000 by 2000 on an 800 by 600 screen is
    // lowered to 800 by 600 and then raised to 960 by 640. Each side is limited alone, so 1200 by
    // 2000 keeps its width and loses only height.
    const Case cases[] = {
        {with({"--dashboard-size", "3000", "2000"}), DashboardContentSize{1280, 775}, {1280, 775}},
        {with({"--dashboard-size", "100000", "100000"}), DashboardContentSize{1600, 1000}, {1600, 1000}},
        {with({"--dashboard-size", "1200", "2000"}), DashboardContentSize{1600, 1000}, {1200, 1000}},
        {with({"--dashboard-size", "1200", "800"}), DashboardContentSize{1600, 1000}, {1200, 800}},
        {with({"--dashboard-size", "3000", "2000"}), DashboardContentSize{800, 600}, {960, 640}},
        {with({"--dashboard-size", "3000", "2000"}), std::nullopt, {3000, 2000}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(initialDashboardContentSize(c.args, c.screen), c.size) << c.args[2] << " x " << c.args[3];
    }
}

TEST(DashboardSizeOption, TheWindowStartsOnTheScreenWithItsTitleBarInside) {
    struct Case {
        DashboardContentSize frame;
        DashboardScreenRect available;
        DashboardScreenRect placed;
    };
    // A frame that fits is centred on each axis: (1600 - 1200) / 2 = 200 and (1000 - 800) / 2 =
    // 100. Halves are cut before the area's origin is added: (1920 - 1201) / 2 gives 359, so x is
    // 1600 + 359 = 1959. An axis that does not fit starts at the area's edge, which keeps the
    // title bar reachable, while the other axis may still be centred.
    const Case cases[] = {
        {{1200, 800}, {0, 0, 1600, 1000}, {200, 100, 1200, 800}},
        {{1600, 1000}, {0, 0, 1600, 1000}, {0, 0, 1600, 1000}},
        // A panel at the top, a second screen to the right: its own area counts.
        {{1201, 801}, {1600, 32, 1920, 1048}, {1959, 155, 1201, 801}},
        // Larger than a small screen (the window's minimum): from the area's top left.
        {{960, 640}, {0, 24, 800, 576}, {0, 24, 960, 640}},
        {{960, 500}, {100, 0, 800, 600}, {100, 50, 960, 500}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(initialDashboardFrame(c.frame, c.available), c.placed) << c.frame.width << " x " << c.frame.height;
    }
}

// Converting a double beyond the range of int is undefined in C++, so the limit has to apply while
// the size is still a double. 8192 by 8192 lies on the limit and stays as it is.
TEST(DashboardSizeOption, HugeSizesAreLoweredBeforeAnyConversion) {
    struct Case { Args args; DashboardContentSize size; };
    const Case cases[] = {
        {with({"--dashboard-size", "40000", "30000"}), {kMaximumDashboardSide, kMaximumDashboardSide}},
        {with({"--dashboard-size", "1e300", "800"}), {kMaximumDashboardSide, 800}},  // beyond any int
        {with({"--dashboard-size", "1200", "1.7e308"}), {1200, kMaximumDashboardSide}},
        {with({"--dashboard-size", "8192", "8192"}), {8192, 8192}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dashboardSizeOverride(c.args), c.size) << c.args[2];
        // No screen is passed, so the casts below rely on the override's own limit alone.
        const DashboardContentSize initial = initialDashboardContentSize(c.args, std::nullopt);
        EXPECT_EQ(static_cast<int>(initial.width), static_cast<int>(c.size.width));
    }
}

TEST(DashboardSizeOption, AnIgnoredOrLoweredValueGetsOneLineOnStandardError) {
    struct Case {
        Args args;
        std::vector<std::string> notices;
    };
    // Shared ending of the page notices; it lists the accepted names, which are case-sensitive, as
    // "Settings" shows.
    const std::string pages = "(the pages are overview, liveDiagnosis, hardwareMonitor, eventHistory, settings)";
    // Each bad option gives one line, with the size before the page. The values are quoted as
    // typed, except that the escape character appears as the visible symbol U+241B, so a terminal
    // prints it instead of acting on it. When a value is absent, only what was given is quoted.
    const Case cases[] = {
        {kProgram, {}},
        {with({"--dashboard-size", "1200", "800", "--dashboard-page", "settings"}), {}},
        {with({"--dashboard-size", "800", "500"}), {}},  // raised to the minimum, as intended
        {with({"--dashboard-size", "abc", "800"}),
         {"quelvara: ignoring --dashboard-size \"abc\" \"800\": it takes a width and a height, finite positive "
          "numbers of points"}},
        {with({"--dashboard-size", "1200"}),
         {"quelvara: ignoring --dashboard-size \"1200\": it takes a width and a height, finite positive numbers of "
          "points"}},
        {with({"--dashboard-size", "40000", "30000"}),
         {"quelvara: --dashboard-size \"40000\" \"30000\" is larger than 8192 on a side; using 8192 by 8192"}},
        {with({"--dashboard-page", "Settings"}), {"quelvara: ignoring --dashboard-page \"Settings\"; showing the "
                                                  "overview " + pages}},
        {with({"--dashboard-page"}), {"quelvara: ignoring --dashboard-page; showing the overview " + pages}},
        {with({"--dashboard-size", "0", "1", "--dashboard-page", "x\x1b[2J"}),
         {"quelvara: ignoring --dashboard-size \"0\" \"1\": it takes a width and a height, finite positive numbers "
          "of points",
          "quelvara: ignoring --dashboard-page \"x\u241B[2J\"; showing the overview " + pages}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(launchOptionNotices(c.args), c.notices) << (c.args.size() > 2 ? c.args[2] : "");
    }
    // With the screen known, a size beyond its available area says what is used instead.
    const DashboardContentSize screen{1600, 1000};
    // 100000 is beyond 8192 as well, but with a screen known there is just one notice, and it
    // names the size that is really used.
    EXPECT_EQ(launchOptionNotices(with({"--dashboard-size", "100000", "100000"}), screen),
              std::vector<std::string>{"quelvara: --dashboard-size \"100000\" \"100000\" is larger than the screen's "
                                       "available area of 1600 by 1000; using 1600 by 1000"});
    EXPECT_EQ(launchOptionNotices(with({"--dashboard-size", "1200", "800"}), screen), std::vector<std::string>{});
    // The width is lowered to the screen's 800 and then raised to the minimum of 960, so the
    // notice gives 960 by 800 and adds why it is wider than the screen.
    EXPECT_EQ(launchOptionNotices(with({"--dashboard-size", "1e300", "800"}), DashboardContentSize{800, 800}),
              std::vector<std::string>{"quelvara: --dashboard-size \"1e300\" \"800\" is larger than the screen's "
                                       "available area of 800 by 800; using 960 by 800, the window's smallest size"});
    // The requested 800 by 500 fits the screen; only the minimum makes the window larger than the
    // area, and that alone gives no notice.
    EXPECT_EQ(launchOptionNotices(with({"--dashboard-size", "800", "500"}), DashboardContentSize{800, 600}),
              std::vector<std::string>{}) << "the minimum, as intended";
}
