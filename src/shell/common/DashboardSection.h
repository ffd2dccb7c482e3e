#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quelvara {

// The page the dashboard window shows.
enum class DashboardSection { overview, liveDiagnosis, hardwareMonitor, eventHistory, settings };

std::span<const DashboardSection> allDashboardSections();
std::string_view rawValue(DashboardSection section);
// Exact, case-sensitive match of a raw value.
std::optional<DashboardSection> dashboardSectionFromRaw(std::string_view raw);

// The Chinese title (a localisation key; show it through localized()).
std::string_view titleKey(DashboardSection section);
// The symbol name of the sidebar row (see DashboardSymbols.h).
std::string_view symbolName(DashboardSection section);
// The object name of the section's sidebar row.
std::string_view sidebarIdentifier(DashboardSection section);

// The page to show first, from the process arguments ("--dashboard-page <name>");
// the whole list is searched, the program path included, and only the first
// option counts. Missing or unknown values give the overview.
DashboardSection launchSection(std::span<const std::string> arguments);

}  // namespace quelvara
