#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "shell/common/DashboardPalette.h"

namespace quelvara {

// The hardware monitor's categories, in tab order.
enum class HardwareCategory { temperature, cpu, gpu, memory, disk, fan, battery };

std::span<const HardwareCategory> allHardwareCategories();
// "temperature", "cpu", … : the suffix of the tab's object name.
std::string_view caseName(HardwareCategory category);
// The tab's text, also its localisation key ("温度", "CPU", …).
std::string_view rawValue(HardwareCategory category);
// Localisation keys of the trend title ("温度趋势 · 60 秒") and the summary caption.
std::string_view chartTitleKey(HardwareCategory category);
std::string_view currentCaptionKey(HardwareCategory category);
std::string_view symbolName(HardwareCategory category);
SRGBColor accentColor(HardwareCategory category);

// Every category in order; the battery only while the store shows a battery.
std::vector<HardwareCategory> visibleHardwareCategories(bool showsBattery);
// The selection after the store's battery visibility changed to `showsBattery`:
// a battery selection falls back to the temperature when the battery goes away.
HardwareCategory categoryAfterBatteryVisibilityChange(HardwareCategory selected, bool showsBattery);

}  // namespace quelvara
