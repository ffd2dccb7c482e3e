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

// "--dashboard-size W H": only the first occurrence counts; both numbers must parse in full
// (C locale, whatever the user's locale), be finite and positive; raised to 960 x 640.
std::optional<DashboardContentSize> dashboardSizeOverride(const std::vector<std::string>& arguments);

// The initial content size: the override unchanged, else the screen's available size
// capped at 1440 x 900 (1440 x 900 without a screen).
DashboardContentSize initialDashboardContentSize(const std::vector<std::string>& arguments,
                                                 std::optional<DashboardContentSize> screenAvailableSize);

}  // namespace quelvara
