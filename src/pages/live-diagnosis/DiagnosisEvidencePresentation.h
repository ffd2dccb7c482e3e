#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "diagnosis/DashboardTask.h"
#include "sampling/SampleModel.h"
#include "shell/common/DashboardPalette.h"

namespace quelvara {

class DashboardStore;

// The thermal state as a word ("正常" … "未知"), looked up.
std::string evidenceThermalStateWord(SystemThermalState state);
// The word for a temperature reading that is not available ("不可用", "权限受限",
// "采集中"), looked up; an available reading has none.
std::string evidenceSourceStateWord(SensorReadingState state);

// The detail texts of the three scope rows.
std::string processEvidenceText(const DashboardProcessNode* process);
std::string sourceEvidenceText(const DashboardTask* task);
std::string systemEvidenceText(const SystemMetricSample* latest);

enum class EvidenceScope { process, source, system };

// One scope row: fixed look plus the detail of the moment.
struct EvidenceScopeRow {
    EvidenceScope scope = EvidenceScope::process;
    std::string title;       // looked up
    std::string_view symbolName;
    SRGBColor tint;
    std::string detail;
    std::string_view objectName;
    bool operator==(const EvidenceScopeRow&) const = default;
};

// The three rows in display order, from what the store holds now: the selected
// source is the first of all sources with the selected id, the selected process
// the store's selected node.
std::array<EvidenceScopeRow, 3> evidenceScopeRows(const DashboardStore& store);
std::array<EvidenceScopeRow, 3> evidenceScopeRows(const DashboardProcessNode* process, const DashboardTask* task,
                                                  const SystemMetricSample* latest);

// The first of `store.allTasks()` whose id is the selected id, or null.
const DashboardTask* evidenceSelectedTask(const DashboardStore& store);

}  // namespace quelvara
