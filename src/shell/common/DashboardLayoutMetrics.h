#pragma once

#include <optional>
#include <string_view>

namespace quelvara {

enum class DashboardHorizontalSize { compact, standard, spacious };

std::string_view rawValue(DashboardHorizontalSize size);
std::optional<DashboardHorizontalSize> dashboardHorizontalSizeFromRaw(std::string_view raw);

// The layout numbers of every page, computed once from the whole window size by
// the window root and handed down; pages never measure themselves. Points are
// device-independent pixels.
struct DashboardLayoutMetrics {
    DashboardHorizontalSize horizontalSize = DashboardHorizontalSize::spacious;
    bool isShort = false;
    double sidebarWidth = 240;
    double headerHeight = 116;
    double footerHeight = 0;
    double pageHorizontalPadding = 32;
    double contentSpacing = 24;
    double taskColumnWidth = 392;
    double sensorColumnWidth = 392;
    double eventColumnWidth = 764;
    double overviewHorizontalPadding = 32;
    double overviewColumnPadding = 32;
    double heroTopPadding = 24;
    double heroTitleSize = 34;
    double diagnosisChartHeight = 300;
    double hardwareChartHeight = 286;
    double typographyScale = 1.0;
    bool showsSidebarLabels = true;
    bool showsPrivacyLabel = true;
    bool showsDetailedFooter = false;

    // The metrics of a window of this content size.
    static DashboardLayoutMetrics forSize(double width, double height);
    // What a view gets when no window root handed metrics down: the spacious row at scale 1.
    static DashboardLayoutMetrics defaultValue() { return {}; }

    bool operator==(const DashboardLayoutMetrics&) const = default;
};

}  // namespace quelvara
