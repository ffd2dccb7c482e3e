/*
 * Maps dashboard sections to their names and symbols through one constant table, and picks the
 * start page from the process arguments. Lookups by section index the table with the enum value,
 * while the lookup by raw name searches it. The returned views point into string literals, so they
 * stay valid for the whole run.
 */
#include "shell/common/DashboardSection.h"

#include <algorithm>
#include <array>

namespace quelvara {

namespace {

struct SectionEntry {
    DashboardSection section;
    std::string_view raw;
    std::string_view title;
    std::string_view symbol;
    std::string_view identifier;
};

// Rows must follow the enum's declaration order, because entry() uses the enum value as the index:
// eventHistory is 3 and so is the fourth row. A new section needs a row here and an element in
// kAll.
constexpr std::array<SectionEntry, 5> kSections{{
    {DashboardSection::overview, "overview", "概览", "gauge.with.dots.needle.50percent", "sidebar-overview"},
    {DashboardSection::liveDiagnosis, "liveDiagnosis", "实时诊断", "waveform.path.ecg", "sidebar-live-diagnosis"},
    {DashboardSection::hardwareMonitor, "hardwareMonitor", "硬件监控", "cpu", "sidebar-hardware-monitor"},
    {DashboardSection::eventHistory, "eventHistory", "事件历史", "clock.arrow.circlepath", "sidebar-event-history"},
    {DashboardSection::settings, "settings", "设置", "gearshape", "settingsButton"},
}};

constexpr std::array<DashboardSection, 5> kAll{DashboardSection::overview, DashboardSection::liveDiagnosis,
                                               DashboardSection::hardwareMonitor, DashboardSection::eventHistory,
                                               DashboardSection::settings};

const SectionEntry& entry(DashboardSection section) { return kSections[static_cast<std::size_t>(section)]; }

}  // namespace

std::span<const DashboardSection> allDashboardSections() { return kAll; }
std::string_view rawValue(DashboardSection section) { return entry(section).raw; }
std::string_view titleKey(DashboardSection section) { return entry(section).title; }
std::string_view symbolName(DashboardSection section) { return entry(section).symbol; }
std::string_view sidebarIdentifier(DashboardSection section) { return entry(section).identifier; }

std::optional<DashboardSection> dashboardSectionFromRaw(std::string_view raw) {
    for (const auto& candidate : kSections) {
        if (candidate.raw == raw) return candidate.section;
    }
    return std::nullopt;
}

DashboardSection launchSection(std::span<const std::string> arguments) {
    const auto option = std::find(arguments.begin(), arguments.end(), "--dashboard-page");
    // An option that stands last has no value and counts as absent. In {"app", "--dashboard-page",
    // "settings"} the option is element 1 and its value element 2.
    if (option == arguments.end() || std::next(option) == arguments.end()) {
        return DashboardSection::overview;
    }
    return dashboardSectionFromRaw(*std::next(option)).value_or(DashboardSection::overview);
}

}  // namespace quelvara
