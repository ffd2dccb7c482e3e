/*
 * Turns a window size into the full set of layout numbers. The width alone picks one of three rows
 * of fixed values and, separately, a typography scale that grows smoothly; the height only decides
 * isShort. Because the two use different limits, a spacious window can still have a scale below 1:
 * at width 1400 it is about 0.987.
 */
#include "shell/common/DashboardLayoutMetrics.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quelvara {

namespace {

// Indexed by the enum's value in both directions, so the order must stay that of
// DashboardHorizontalSize.
constexpr std::array<std::string_view, 3> kRawValues{"compact", "standard", "spacious"};

// The scale at a width of 960 and below.
constexpr double kSmallestScale = 0.84;

struct ClassRow {
    double sidebarWidth;
    double headerHeight;
    double pagePadding;  // page, overview and overview-column padding share it
    double contentSpacing;
    double taskColumnWidth;
    double sensorColumnWidth;
    double eventColumnWidth;
    double heroTopPadding;
    double heroTitleSize;
    double diagnosisChartHeight;
    double hardwareChartHeight;
    bool showsLabels;  // sidebar labels and the privacy note
};

// One row per size class, in enum order, since forSize() indexes it by the class. The last row
// repeats the defaults in the struct, which defaultValue() returns, so keep the two in step.
constexpr std::array<ClassRow, 3> kRows{{
    {76, 100, 20, 16, 286, 320, 300, 20, 27, 288, 250, false},
    {210, 108, 24, 20, 340, 360, 640, 22, 31, 300, 278, true},
    {240, 116, 32, 24, 392, 392, 764, 24, 34, 300, 286, true},
}};

DashboardHorizontalSize widthClass(double width) {
    // Comparisons with NaN are false, so a width that is no number is spacious.
    if (width < 1120) return DashboardHorizontalSize::compact;
    // The limits belong to the upper class: 1120 is already standard and 1400 already spacious.
    if (width < 1400) return DashboardHorizontalSize::standard;
    return DashboardHorizontalSize::spacious;
}

double scaleForWidth(double width) {
    // Runs from 0 at width 960 to 1 at 1440. Width 1200 gives 0.5 and a scale of 0.84 + 0.16 * 0.5
    // = 0.92.
    const double t = (width - 960) / 480;
    // Tested first because NaN would pass through std::min below into the scale, and metrics
    // holding NaN never compare equal, even to themselves.
    if (std::isnan(t)) {
        return 1.0;  // matches the spacious class such a width falls into
    }
    if (t <= 0) {
        return kSmallestScale;
    }
    return kSmallestScale + (1 - kSmallestScale) * std::min(t, 1.0);
}

}  // namespace

std::string_view rawValue(DashboardHorizontalSize size) { return kRawValues[static_cast<std::size_t>(size)]; }

std::optional<DashboardHorizontalSize> dashboardHorizontalSizeFromRaw(std::string_view raw) {
    // The match is exact, including case; any other text yields nullopt.
    for (std::size_t i = 0; i < kRawValues.size(); ++i) {
        if (kRawValues[i] == raw) return static_cast<DashboardHorizontalSize>(i);
    }
    return std::nullopt;
}

DashboardLayoutMetrics DashboardLayoutMetrics::forSize(double width, double height) {
    const DashboardHorizontalSize size = widthClass(width);
    const ClassRow& row = kRows[static_cast<std::size_t>(size)];
    DashboardLayoutMetrics metrics;
    metrics.horizontalSize = size;
    metrics.isShort = height < 760;
    metrics.sidebarWidth = row.sidebarWidth;
    metrics.headerHeight = row.headerHeight;
    metrics.footerHeight = 0;
    metrics.pageHorizontalPadding = row.pagePadding;
    metrics.contentSpacing = row.contentSpacing;
    metrics.taskColumnWidth = row.taskColumnWidth;
    metrics.sensorColumnWidth = row.sensorColumnWidth;
    metrics.eventColumnWidth = row.eventColumnWidth;
    metrics.overviewHorizontalPadding = row.pagePadding;
    metrics.overviewColumnPadding = row.pagePadding;
    metrics.heroTopPadding = row.heroTopPadding;
    metrics.heroTitleSize = row.heroTitleSize;
    metrics.diagnosisChartHeight = row.diagnosisChartHeight;
    metrics.hardwareChartHeight = row.hardwareChartHeight;
    metrics.typographyScale = scaleForWidth(width);
    metrics.showsSidebarLabels = row.showsLabels;
    metrics.showsPrivacyLabel = row.showsLabels;
    metrics.showsDetailedFooter = false;
    return metrics;
}

}  // namespace quelvara
