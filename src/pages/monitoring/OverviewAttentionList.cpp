#include "pages/monitoring/OverviewAttentionList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "services/Localization.h"
#include "services/NumberText.h"

namespace quelvara {

ImpactBadgeLook attentionImpactBadge(double cpu) {
    if (cpu >= 30) return {localized("高影响"), DashboardPalette::warning, DashboardPalette::warningFill};
    if (cpu >= 8) return {localized("中影响"), DashboardPalette::accent, DashboardPalette::accentFill};
    return {localized("低影响"), DashboardPalette::success, DashboardPalette::successFill};
}

std::string attentionCPUText(double cpu) {
    if (!std::isfinite(cpu)) return "—%";  // the store never produces one
    return std::to_string(roundHalfAwayFromZero(cpu)) + "%";
}

std::vector<OverviewAttentionRow> overviewAttentionRows(const std::vector<DashboardTask>& liveTasks) {
    std::vector<OverviewAttentionRow> rows;
    const std::size_t count = std::min(liveTasks.size(), kOverviewListRowLimit);
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const DashboardTask& task = liveTasks[i];
        rows.push_back({task.id, task.targetProcess.name,
                        localizedFormat("PID %d · %@", {static_cast<std::int64_t>(task.targetProcess.pid), task.application}),
                        attentionImpactBadge(task.cpu), attentionCPUText(task.cpu)});
    }
    return rows;
}

}  // namespace quelvara
