/*
 * Builds the three evidence rows (process, source, system) as plain values for a view to show. The
 * store overload of evidenceScopeRows() looks up the selected process, the selected task and the
 * latest sample, then hands them as pointers to the overload that does the formatting. A null
 * pointer gives its row a waiting text, so the result holds three filled rows in the same order
 * whatever is missing.
 */
#include "pages/live-diagnosis/DiagnosisEvidencePresentation.h"

#include <cmath>
#include <cstdint>

#include "diagnosis/DashboardStore.h"
#include "services/Localization.h"
#include "services/NumberText.h"

namespace quelvara {

namespace {

// Whole percent, halves away from zero; a value that is not finite reads 0 rather
// than an arbitrary saturated figure.
std::int64_t wholePercent(double value) {
    // 2.5 becomes 3 and -2.5 becomes -3. The check has to precede the cast, since converting NaN
    // or infinity to an integer is undefined.
    return std::isfinite(value) ? static_cast<std::int64_t>(roundHalfAwayFromZero(value)) : 0;
}

}  // namespace

std::string evidenceThermalStateWord(SystemThermalState state) {
    switch (state) {
        case SystemThermalState::nominal: return localized("正常");
        case SystemThermalState::fair: return localized("尚可");
        case SystemThermalState::serious: return localized("严重");
        case SystemThermalState::critical: return localized("临界");
        case SystemThermalState::unknown: break;
    }
    // Reached by `unknown` and by a value outside the enumerators, so the function returns a word
    // for any input.
    return localized("未知");
}

std::string evidenceSourceStateWord(SensorReadingState state) {
    switch (state) {
        case SensorReadingState::permissionDenied: return localized("权限受限");
        case SensorReadingState::warmingUp: return localized("采集中");
        case SensorReadingState::available:
        case SensorReadingState::unsupported:
        case SensorReadingState::temporarilyUnavailable: break;
    }
    // An available reading would land here too; systemEvidenceText() asks for this word only after
    // isAvailable() was false.
    return localized("不可用");
}

std::string processEvidenceText(const DashboardProcessNode* process) {
    if (!process) return localized("等待进程采样");
    return localizedFormat("CPU %d%% · 内存 %@ · 磁盘 %@ · 持续 %@",
                           {wholePercent(process->cpu), process->memory(), process->disk(), process->duration()});
}

std::string sourceEvidenceText(const DashboardTask* task) {
    if (!task) return localized("等待负载来源采样");
    return localizedFormat("%@ 合计 CPU %d%% · %d 个关联进程",
                           {task->application, wholePercent(task->cpu),
                            static_cast<std::int64_t>(task->relatedProcessCount)});
}

std::string systemEvidenceText(const SystemMetricSample* latest) {
    if (!latest) return localized("正在读取温度与热状态");
    const std::string thermal = evidenceThermalStateWord(latest->thermalState);
    const SensorReading<double>& temperature = latest->temperatureCelsius;
    if (temperature.isAvailable()) {
        return localizedFormat("温度 %@ · 热状态 %@", {displayText(temperature, 1, "°C"), thermal});
    }
    return localizedFormat("温度 %@ · 热状态 %@ · 数据源 %@",
                           {localized("不可用"), thermal, evidenceSourceStateWord(temperature.state())});
}

std::array<EvidenceScopeRow, 3> evidenceScopeRows(const DashboardProcessNode* process, const DashboardTask* task,
                                                  const SystemMetricSample* latest) {
    // The order must follow the EvidenceScope enumerators: DiagnosisEvidenceView fills its row
    // widgets by position and finds them again by the scope's number.
    return {{
        {EvidenceScope::process, localized("进程"), "waveform.path.ecg", DashboardPalette::warning,
         processEvidenceText(process), "diagnosisScope-process"},
        {EvidenceScope::source, localized("来源"), "clock.arrow.circlepath", DashboardPalette::accent,
         sourceEvidenceText(task), "diagnosisScope-source"},
        // Green only beside a temperature: a reading that is not there gets the neutral colour.
        {EvidenceScope::system, localized("系统"), "thermometer.medium",
         latest && !latest->temperatureCelsius.isAvailable() ? DashboardPalette::secondaryText
                                                             : DashboardPalette::success,
         systemEvidenceText(latest), "diagnosisScope-system"},
    }};
}

// With duplicate ids the first task wins. The result points into the list rather than to a copy,
// so use it before the list changes.
const DashboardTask* evidenceSelectedTask(const DashboardStore& store) {
    for (const DashboardTask& task : store.allTasks()) {
        if (task.id == store.selectedTaskID()) return &task;
    }
    return nullptr;
}

std::array<EvidenceScopeRow, 3> evidenceScopeRows(const DashboardStore& store) {
    const std::optional<DashboardProcessNode> process = store.selectedProcessNode();
    const auto& latest = store.latestSystemSample();
    // The pointer to the local `process` is valid only during this call; the rows keep the
    // finished strings, not the pointer.
    return evidenceScopeRows(process ? &*process : nullptr, evidenceSelectedTask(store), latest ? &*latest : nullptr);
}

}  // namespace quelvara
