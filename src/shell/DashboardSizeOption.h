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

// The largest side the option gives a window: a bigger one would only allocate a huge
// backing store (40000 x 30000 took gigabytes) and overflow the conversion to pixels.
inline constexpr double kMaximumDashboardSide = 8192;

// "--dashboard-size W H": only the first occurrence counts; both numbers must parse in full
// (C locale, whatever the user's locale), be finite and positive; raised to 960 x 640 and
// lowered to kMaximumDashboardSide on each side, before anything converts them.
std::optional<DashboardContentSize> dashboardSizeOverride(const std::vector<std::string>& arguments);

// The initial content size: the override unchanged, else the screen's available size
// capped at 1440 x 900 (1440 x 900 without a screen).
DashboardContentSize initialDashboardContentSize(const std::vector<std::string>& arguments,
                                                 std::optional<DashboardContentSize> screenAvailableSize);

// One line for standard error for each launch option whose value is ignored or lowered
// ("--dashboard-size", "--dashboard-page"); nothing when every option is used as given.
std::vector<std::string> launchOptionNotices(const std::vector<std::string>& arguments);

}  // namespace quelvara
