#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "diagnosis/DashboardTask.h"
#include "shell/common/DashboardPalette.h"

namespace quelvara {

// How many rows each of the overview's two lists shows at most.
inline constexpr std::size_t kOverviewListRowLimit = 3;

struct ImpactBadgeLook {
    std::string word;  // looked up
    SRGBColor text;
    SRGBColor fill;
    bool operator==(const ImpactBadgeLook&) const = default;
};
// "高影响" from 30 %, "中影响" from 8 %, else (also not a number) "低影响".
ImpactBadgeLook attentionImpactBadge(double cpu);

// The whole percent, halves away from zero, as plain digits and "%".
std::string attentionCPUText(double cpu);

struct OverviewAttentionRow {
    std::string taskID;
    std::string processName;  // process text: shown as plain text
    std::string pidLine;      // "PID %d · %@"
    ImpactBadgeLook impact;
    std::string cpuText;
    bool operator==(const OverviewAttentionRow&) const = default;
};
// One row for each of the first three live tasks, in the store's order.
std::vector<OverviewAttentionRow> overviewAttentionRows(const std::vector<DashboardTask>& liveTasks);

}  // namespace quelvara
