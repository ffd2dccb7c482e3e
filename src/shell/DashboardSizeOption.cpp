/*
 * Turns the launch arguments into the window's first size and position, and into messages about
 * options that could not be used as given. The size override and the notices both go through
 * readSizeOption, so they agree on which values count. From there initialDashboardContentSize fits
 * an override to the screen, and launchOptionNotices compares that result with what was asked to
 * decide what to report. initialDashboardFrame is separate arithmetic that places an already
 * chosen size. Nothing is kept between calls, so they can be made in whatever order suits the
 * caller.
 */
#include "shell/DashboardSizeOption.h"

#include <algorithm>
#include <cmath>

#include "services/DisplayText.h"
#include "services/NumberText.h"
#include "shell/common/DashboardSection.h"

namespace quelvara {
namespace {

// As strtod reads it in the C locale, independent of the process locale (Qt sets it from the
// user's); too large a number is as unusable as an infinite one.
std::optional<double> parseWholeNumber(const std::string& text) { return parseNumber<double>(text); }

// Three outcomes are told apart: not present, present without a size (values missing or unusable),
// and present with a size already clamped. lowered is set just for the upper limit, so raising a
// small size to the minimum leaves no trace here.
struct SizeOption {
    bool present = false;
    std::optional<DashboardContentSize> size;
    bool lowered = false;
};

SizeOption readSizeOption(const std::vector<std::string>& arguments) {
    const auto option = std::find(arguments.begin(), arguments.end(), "--dashboard-size");
    if (option == arguments.end()) return {};
    // The distance to the end counts the option itself, so 3 means both values exist;
    // "--dashboard-size 800" at the end of the list gives 2 and is rejected before option + 2 is
    // read.
    if (arguments.end() - option < 3) return {true, std::nullopt, false};
    const auto width = parseWholeNumber(*(option + 1));
    const auto height = parseWholeNumber(*(option + 2));
    // The empty checks come first because the later tests dereference both values. One bad number
    // rejects the pair, so a valid width is not used alone.
    if (!width || !height || !std::isfinite(*width) || !std::isfinite(*height) || !(*width > 0) || !(*height > 0)) {
        return {true, std::nullopt, false};
    }
    // Clamped while still doubles: every later conversion to int is in range.
    const DashboardContentSize size{std::clamp(*width, kMinimumDashboardSize.width, kMaximumDashboardSide),
                                    std::clamp(*height, kMinimumDashboardSize.height, kMaximumDashboardSide)};
    // The comparison uses the numbers as typed, since the clamped ones can no longer exceed the
    // limit: "500 9000" becomes 960 x 8192 with lowered true.
    return {true, size, *width > kMaximumDashboardSide || *height > kMaximumDashboardSide};
}

std::string quoted(const std::string& argument) { return "\"" + displaySafeText(argument) + "\""; }

}  // namespace

std::optional<DashboardContentSize> dashboardSizeOverride(const std::vector<std::string>& arguments) {
    return readSizeOption(arguments).size;
}

// At most one size notice is added, then possibly one for the page. The screen limit is tested
// before the fixed side limit, so a size beyond both is explained by the screen alone.
std::vector<std::string> launchOptionNotices(const std::vector<std::string>& arguments,
                                             std::optional<DashboardContentSize> screenAvailableSize) {
    std::vector<std::string> notices;
    const SizeOption size = readSizeOption(arguments);
    const auto sizeOption = std::find(arguments.begin(), arguments.end(), "--dashboard-size");
    const DashboardContentSize used = initialDashboardContentSize(arguments, screenAvailableSize);
    if (size.present && !size.size) {
        std::string given;
        // Both bounds are needed: the loop quotes at most two values and stops early when the list
        // ends sooner.
        for (auto it = sizeOption + 1; it != arguments.end() && it != sizeOption + 3; ++it) given += " " + quoted(*it);
        notices.push_back("quelvara: ignoring --dashboard-size" + given +
                          ": it takes a width and a height, finite positive numbers of points");
    } else if (size.size && screenAvailableSize && used != *size.size) {
        // "5000 3000" on a 1920 x 1080 area reports 1920 by 1080. On an 800 x 600 area the result
        // is held at 960 by 640, which exceeds the area, so the closing remark is added. The
        // screen's sides are capped before the cast to keep them within int.
        notices.push_back("quelvara: --dashboard-size " + quoted(*(sizeOption + 1)) + " " + quoted(*(sizeOption + 2)) +
                          " is larger than the screen's available area of " +
                          std::to_string(static_cast<int>(std::min(screenAvailableSize->width, kMaximumDashboardSide))) +
                          " by " +
                          std::to_string(static_cast<int>(std::min(screenAvailableSize->height, kMaximumDashboardSide))) +
                          "; using " + std::to_string(static_cast<int>(used.width)) + " by " +
                          std::to_string(static_cast<int>(used.height)) +
                          (used.width > screenAvailableSize->width || used.height > screenAvailableSize->height
                               ? ", the window's smallest size"
                               : ""));
    } else if (size.lowered) {
        // Reached when no screen size was passed or the screen holds the lowered size: "9000 700"
        // is reported as 8192 by 700.
        const int side = static_cast<int>(kMaximumDashboardSide);
        notices.push_back("quelvara: --dashboard-size " + quoted(*(sizeOption + 1)) + " " + quoted(*(sizeOption + 2)) +
                          " is larger than " + std::to_string(side) + " on a side; using " +
                          std::to_string(static_cast<int>(size.size->width)) + " by " +
                          std::to_string(static_cast<int>(size.size->height)));
    }
    const auto page = std::find(arguments.begin(), arguments.end(), "--dashboard-page");
    // The end check must stay first, because the second test dereferences the argument after the
    // option.
    if (page != arguments.end() && (std::next(page) == arguments.end() || !dashboardSectionFromRaw(*std::next(page)))) {
        std::string names;
        for (const DashboardSection section : allDashboardSections()) {
            names += (names.empty() ? "" : ", ") + std::string(rawValue(section));
        }
        const std::string given = std::next(page) == arguments.end() ? std::string() : " " + quoted(*std::next(page));
        notices.push_back("quelvara: ignoring --dashboard-page" + given + "; showing the overview (the pages are " +
                          names + ")");
    }
    return notices;
}

DashboardContentSize initialDashboardContentSize(const std::vector<std::string>& arguments,
                                                 std::optional<DashboardContentSize> screenAvailableSize) {
    if (const auto size = dashboardSizeOverride(arguments)) {
        if (!screenAvailableSize) return *size;
        // Within the screen (a window larger than it puts its title bar out of reach),
        // but not below the window's minimum on a screen smaller than that.
        return {std::max(std::min(size->width, screenAvailableSize->width), kMinimumDashboardSize.width),
                std::max(std::min(size->height, screenAvailableSize->height), kMinimumDashboardSize.height)};
    }
    // The minimum is not applied here: an 800 x 600 screen gives 800 x 600, and raising it is left
    // to the window's own minimum size.
    const DashboardContentSize screen = screenAvailableSize.value_or(DashboardContentSize{1440, 900});
    return {std::min(screen.width, 1440.0), std::min(screen.height, 900.0)};
}

// Each axis is worked out alone. A width of 1440 in an area 1920 wide starting at x = 100 begins
// at 100 + 240 = 340; a width of 2000 there begins at 100. Rounding down the margin keeps a
// whole-numbered origin whole.
DashboardScreenRect initialDashboardFrame(DashboardContentSize frame, DashboardScreenRect available) {
    const auto start = [](double origin, double room, double extent) {
        return extent >= room ? origin : origin + std::floor((room - extent) / 2);
    };
    return {start(available.x, available.width, frame.width), start(available.y, available.height, frame.height),
            frame.width, frame.height};
}

}  // namespace quelvara
