/*
 * Checks how a window size is turned into layout measurements. Width picks one of three size
 * classes and, separately, a typography scale; height decides only the short flag. The
 * parameterized suite probes the thresholds and non-finite sizes, and the later tests cover the
 * fixed measurements of the classes, the default value, equality and the raw class names.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/common/DashboardLayoutMetrics.h"

namespace quelvara {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct SizeCase {
    double width;
    double height;
    DashboardHorizontalSize expectedClass;
    bool expectedShort;
    double expectedScale;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SizeCase; without it a failing parameter prints as raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.width << " x " << c.height; }

class LayoutBySize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(LayoutBySize, ClassShortFlagAndScale) {
    const SizeCase c = GetParam();
    const auto metrics = DashboardLayoutMetrics::forSize(c.width, c.height);
    EXPECT_EQ(metrics.horizontalSize, c.expectedClass) << c.width;
    EXPECT_EQ(metrics.isShort, c.expectedShort) << c.height;
    // The scale is compared with a tolerance because the expected values are computed in floating
    // point.
    EXPECT_NEAR(metrics.typographyScale, c.expectedScale, 1e-9) << c.width;
    EXPECT_TRUE(std::isfinite(metrics.typographyScale));
}

using enum DashboardHorizontalSize;

INSTANTIATE_TEST_SUITE_P(
    Edges, LayoutBySize,
    ::testing::Values(SizeCase{1119.9, 800, compact, false, 0.84 + 0.16 * 159.9 / 480},
                      SizeCase{1120, 800, standard, false, 0.84 + 0.16 * 160 / 480},
                      SizeCase{1399.9, 800, standard, false, 0.84 + 0.16 * 439.9 / 480},
                      SizeCase{1400, 800, spacious, false, 0.84 + 0.16 * 440 / 480},
                      SizeCase{1440, 759, spacious, true, 1.0}, SizeCase{1440, 760, spacious, false, 1.0},
                      SizeCase{960, 640, compact, true, 0.84}, SizeCase{1200, 900, standard, false, 0.92},
                      SizeCase{1100, 900, compact, false, 0.84 + 0.16 * 140 / 480},
                      SizeCase{2000, 1200, spacious, false, 1.0}, SizeCase{500, 300, compact, true, 0.84},
                      SizeCase{0, 0, compact, true, 0.84}, SizeCase{-50, -1, compact, true, 0.84}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A size that is no number must still give usable metrics: no NaN reaches a font.
INSTANTIATE_TEST_SUITE_P(NonFinite, LayoutBySize,
                         ::testing::Values(SizeCase{kNaN, 800, spacious, false, 1.0},
                                           SizeCase{1200, kNaN, standard, false, 0.92},
                                           SizeCase{kNaN, kNaN, spacious, false, 1.0},
                                           SizeCase{kInfinity, kInfinity, spacious, false, 1.0},
                                           SizeCase{-kInfinity, -kInfinity, compact, true, 0.84}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(DashboardLayoutMetrics, RowsOfTheThreeClasses) {
    // The widths lie well inside their classes and the height is not short, so the rows compare
    // class measurements alone.
    const auto compactRow = DashboardLayoutMetrics::forSize(1000, 800);
    const auto standardRow = DashboardLayoutMetrics::forSize(1200, 800);
    const auto spaciousRow = DashboardLayoutMetrics::forSize(1500, 800);
    struct Row {
        // A reference, so the metrics must be named variables that outlive the rows; a temporary
        // from forSize would not do.
        const DashboardLayoutMetrics& m;
        double sidebar, header, padding, spacing, task, sensor, event, heroTop, heroTitle, diagnosis, hardware;
        bool labels;
    };
    // One padding value stands for three fields and one label flag for two. A change that makes
    // those fields differ needs new columns here.
    const Row rows[] = {
        {compactRow, 76, 100, 20, 16, 286, 320, 300, 20, 27, 288, 250, false},
        {standardRow, 210, 108, 24, 20, 340, 360, 640, 22, 31, 300, 278, true},
        {spaciousRow, 240, 116, 32, 24, 392, 392, 764, 24, 34, 300, 286, true},
    };
    for (const Row& r : rows) {
        // Adds the class name to failures inside the loop, which would otherwise look the same for
        // the three rows.
        SCOPED_TRACE(std::string(rawValue(r.m.horizontalSize)));
        EXPECT_EQ(r.m.sidebarWidth, r.sidebar);
        EXPECT_EQ(r.m.headerHeight, r.header);
        EXPECT_EQ(r.m.footerHeight, 0);
        EXPECT_EQ(r.m.pageHorizontalPadding, r.padding);
        EXPECT_EQ(r.m.overviewHorizontalPadding, r.padding);
        EXPECT_EQ(r.m.overviewColumnPadding, r.padding);
        EXPECT_EQ(r.m.contentSpacing, r.spacing);
        EXPECT_EQ(r.m.taskColumnWidth, r.task);
        EXPECT_EQ(r.m.sensorColumnWidth, r.sensor);
        EXPECT_EQ(r.m.eventColumnWidth, r.event);
        EXPECT_EQ(r.m.heroTopPadding, r.heroTop);
        EXPECT_EQ(r.m.heroTitleSize, r.heroTitle);
        EXPECT_EQ(r.m.diagnosisChartHeight, r.diagnosis);
        EXPECT_EQ(r.m.hardwareChartHeight, r.hardware);
        EXPECT_EQ(r.m.showsSidebarLabels, r.labels);
        EXPECT_EQ(r.m.showsPrivacyLabel, r.labels);
        EXPECT_FALSE(r.m.showsDetailedFooter);
    }
}

TEST(DashboardLayoutMetrics, DefaultIsSpaciousAtFullScale) {
    const auto fallback = DashboardLayoutMetrics::defaultValue();
    // 1440 is the smallest width that reaches full scale, so the default equals the metrics of an
    // ordinary wide window.
    auto wide = DashboardLayoutMetrics::forSize(1440, 900);
    EXPECT_EQ(fallback, wide);
    EXPECT_EQ(fallback.horizontalSize, DashboardHorizontalSize::spacious);
    EXPECT_FALSE(fallback.isShort);
    EXPECT_EQ(fallback.typographyScale, 1.0);
}

// 1400 and 1500 are both spacious but differ in scale, about 0.987 against 1.0. From 1440 on the
// scale is capped, so 1440 and 1500 compare equal: the width itself takes no part. Heights 759 and
// 760 differ through the short flag.
TEST(DashboardLayoutMetrics, EqualityFollowsEveryField) {
    EXPECT_NE(DashboardLayoutMetrics::forSize(1400, 800), DashboardLayoutMetrics::forSize(1500, 800));
    EXPECT_EQ(DashboardLayoutMetrics::forSize(1440, 800), DashboardLayoutMetrics::forSize(1500, 800));
    EXPECT_NE(DashboardLayoutMetrics::forSize(1500, 759), DashboardLayoutMetrics::forSize(1500, 760));
}

TEST(DashboardHorizontalSize, RawValuesMatchExactly) {
    // Round trip: the text of a class must lead back to that class, while a capitalised or empty
    // text gives none.
    for (auto size : {compact, standard, spacious}) {
        EXPECT_EQ(dashboardHorizontalSizeFromRaw(rawValue(size)), size);
    }
    EXPECT_EQ(dashboardHorizontalSizeFromRaw("Compact"), std::nullopt);
    EXPECT_EQ(dashboardHorizontalSizeFromRaw(""), std::nullopt);
}

}  // namespace
}  // namespace quelvara
