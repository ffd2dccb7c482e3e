#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quelvara {

struct DashboardContentSize {
    double width = 0;
    double height = 0;
    bool operator==(const DashboardContentSize&) const = default;
};

// A rectangle on the desktop: a screen's available area, or where the window goes.
struct DashboardScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const DashboardScreenRect&) const = default;
};

// The window's smallest content size.
inline constexpr DashboardContentSize kMinimumDashboardSize{960, 640};

// The largest side the option gives a window: a bigger one would only allocate a huge
// backing store (40000 x 30000 took gigabytes) and overflow the conversion to pixels.
inline constexpr double kMaximumDashboardSide = 8192;

// "--dashboard-size W H": only the first occurrence counts; both numbers must parse in full
// (C locale, whatever the user's locale), be finite and positive; raised to 960 x 640 and
// lowered to kMaximumDashboardSide on each side, before anything converts them.
std::optional<DashboardContentSize> dashboardSizeOverride(const std::vector<std::string>& arguments);

// The initial content size: the override, else the screen's available size capped at
// 1440 x 900 (1440 x 900 without a screen). An override larger than the screen's
// available area is lowered to it, but never below the minimum of 960 x 640.
DashboardContentSize initialDashboardContentSize(const std::vector<std::string>& arguments,
                                                 std::optional<DashboardContentSize> screenAvailableSize);

// Where a window `frame` (its size with the title bar and borders) first opens on
// the screen's available area: centred, and where it is larger, at the area's top
// left corner, so that its title bar is on the screen.
DashboardScreenRect initialDashboardFrame(DashboardContentSize frame, DashboardScreenRect available);

// One line for standard error for each launch option whose value is ignored or lowered
// ("--dashboard-size", "--dashboard-page"); nothing when every option is used as given.
// With the screen's available size, a size larger than it is named too.
std::vector<std::string> launchOptionNotices(const std::vector<std::string>& arguments,
                                             std::optional<DashboardContentSize> screenAvailableSize = std::nullopt);

}  // namespace quelvara
