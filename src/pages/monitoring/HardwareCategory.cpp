/*
 * Maps each hardware category to its fixed names, localisation keys, symbol and colour, and
 * decides which categories are on show. The lookups go through one table indexed by the enum's
 * numeric value, so the table rows must keep the enum's order. The visible list and the selection
 * fallback both treat the battery as the one category that can disappear.
 */
#include "pages/monitoring/HardwareCategory.h"

#include <array>
#include <cstddef>

namespace quelvara {
namespace {

struct CategoryFacts {
    std::string_view caseName;
    std::string_view rawValue;
    std::string_view chartTitle;
    std::string_view caption;
    std::string_view symbol;
    SRGBColor tint;
};

// The battery has no summary or chart; its row is kept for completeness.
constexpr std::array<CategoryFacts, 7> kFacts{{
    {"temperature", "温度", "温度趋势 · 60 秒", "CPU 平均温度", "thermometer.medium", DashboardPalette::markOrange},
    {"cpu", "CPU", "CPU 使用率 · 60 秒", "当前 CPU 占用", "cpu", DashboardPalette::accent},
    {"gpu", "GPU", "GPU 使用率 · 60 秒", "当前 GPU 占用", "square.stack.3d.up", DashboardPalette::tintPurple},
    {"memory", "内存", "内存占用 · 60 秒", "当前内存占用", "memorychip", DashboardPalette::success},
    {"disk", "磁盘", "磁盘活动 · 60 秒", "当前磁盘活动", "internaldrive", DashboardPalette::tintPurple},
    {"fan", "风扇", "风扇转速 · 60 秒", "当前风扇转速", "fan.fill", DashboardPalette::tintBlue},
    {"battery", "电池", "电池", "电池", "battery.100", DashboardPalette::success},
}};

// The battery must stay last, because visibleHardwareCategories drops it by removing the final
// element.
constexpr std::array<HardwareCategory, 7> kAll{HardwareCategory::temperature, HardwareCategory::cpu,
                                               HardwareCategory::gpu,         HardwareCategory::memory,
                                               HardwareCategory::disk,        HardwareCategory::fan,
                                               HardwareCategory::battery};

// The index is not checked: gpu has the value 2 and reads the third row, while a value outside the
// enum would read past the table.
const CategoryFacts& facts(HardwareCategory category) { return kFacts[static_cast<std::size_t>(category)]; }

}  // namespace

// The span refers to a constant with static storage, so callers may keep it.
std::span<const HardwareCategory> allHardwareCategories() { return kAll; }
std::string_view caseName(HardwareCategory category) { return facts(category).caseName; }
std::string_view rawValue(HardwareCategory category) { return facts(category).rawValue; }
std::string_view chartTitleKey(HardwareCategory category) { return facts(category).chartTitle; }
std::string_view currentCaptionKey(HardwareCategory category) { return facts(category).caption; }
std::string_view symbolName(HardwareCategory category) { return facts(category).symbol; }
SRGBColor accentColor(HardwareCategory category) { return facts(category).tint; }

// Returns a fresh vector the caller owns: seven entries with the battery, six without it.
std::vector<HardwareCategory> visibleHardwareCategories(bool showsBattery) {
    std::vector<HardwareCategory> categories(kAll.begin(), kAll.end());
    if (!showsBattery) categories.pop_back();
    return categories;
}

HardwareCategory categoryAfterBatteryVisibilityChange(HardwareCategory selected, bool showsBattery) {
    if (!showsBattery && selected == HardwareCategory::battery) return HardwareCategory::temperature;
    return selected;
}

}  // namespace quelvara
