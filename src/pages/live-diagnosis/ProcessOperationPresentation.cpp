/*
 * Turns store values into the texts, colours and flags of the process panel and its two cards. The
 * two from functions snapshot the store, small functions each derive one piece of wording from
 * those facts, and processOperationViewState assembles the pieces into one comparable value.
 * Selection facts drive the header, impact text and end button, while recovery facts drive the
 * result and recovery cards. An unfinished termination takes precedence over any earlier recovery
 * context. The single path leading to an action is requestEndSelectedProcess, which reads the
 * store again instead of relying on a snapshot.
 */
#include "pages/live-diagnosis/ProcessOperationPresentation.h"

#include <cmath>

#include "pages/live-diagnosis/LiveDiagnosisPresentation.h"
#include "services/Localization.h"
#include "services/UnitFormatters.h"
#include "services/NumberText.h"

namespace quelvara {

namespace {

// Forced mode is chosen only after the selected process was found unresponsive. No status, or a
// verifying, exited or failed one, gives graceful, so a failed forced attempt is described as a
// graceful request again.
ProcessTerminationSignal modeFor(const std::optional<DashboardTerminationStatus>& selectedStatus) {
    return selectedStatus && selectedStatus->phase == DashboardTerminationPhase::unresponsive
               ? ProcessTerminationSignal::forced
               : ProcessTerminationSignal::graceful;
}

bool isForced(const DashboardTerminationStatus& status) { return status.mode == ProcessTerminationSignal::forced; }

// A status that has not (yet) ended in a confirmed exit.
bool unfinished(const std::optional<DashboardTerminationStatus>& status) {
    // No status counts as not unfinished, so callers may dereference the optional once this
    // returns true. Failed and unresponsive both count as unfinished.
    return status && status->phase != DashboardTerminationPhase::exited;
}

}  // namespace

OperationFacts OperationFacts::from(const DashboardStore& store) {
    OperationFacts facts;
    // This is a borrowed pointer, null when no task matches, unlike the node and status, which the
    // facts hold as their own values. Use the facts before the store can replace its task list.
    facts.selectedTask = findTask(store.allTasks(), store.selectedTaskID());
    facts.selectedNode = store.selectedProcessNode();
    facts.selectedStatus = store.selectedTerminationStatus();
    facts.canTerminateSelectedProcess = store.canTerminateSelectedProcess();
    facts.recommendation = store.selectedDiagnosis().recommendation;
    return facts;
}

std::optional<ImpactHeader> operationImpactHeader(const OperationFacts& facts) {
    if (!facts.selectedNode) return std::nullopt;
    const ResourceImpact impact = facts.selectedNode->energyImpact;
    return ImpactHeader{localizedFormat("估算资源影响 %@", {impactWord(impact)}), impactColor(impact)};
}

std::string selectedProcessCounters(const DashboardProcessNode& node) {
    // The arguments are matched to the placeholders by position, so their order must follow the
    // format string. A node with pid 812 starts with "PID 812".
    return localizedFormat("PID %d · CPU %d%% · 内存 %@ · 磁盘 %@ · %@",
                           {std::int64_t{node.pid}, roundedCPU(node.cpu), node.memory(), node.disk(), node.duration()});
}

// Picks one of four texts, and the order matters: a main process that can be ended gets the
// confirmation wording, and the task's own impact text appears only when that same process cannot
// be ended.
std::string terminationImpactText(const OperationFacts& facts) {
    if (facts.selectedTask == nullptr || !facts.selectedNode) return localized("选择进程后显示结束操作的影响范围。");
    if (facts.canTerminateSelectedProcess) {
        // The request is built just to borrow its wording, so the panel describes the action in
        // the terms of a pending termination in the same mode. Nothing is submitted.
        const DashboardPendingTermination request{*facts.selectedTask, *facts.selectedNode,
                                                  modeFor(facts.selectedStatus)};
        return request.confirmationMessage();
    }
    if (facts.selectedNode->isTarget) return facts.selectedTask->terminationImpact;
    return localized("安全预检未通过，不能从 Quelvara 结束这个进程。");
}

std::string endButtonTitle(const OperationFacts& facts) {
    if (facts.selectedTask == nullptr || !facts.selectedNode) return localized("结束选中进程");
    // A known status decides the title before the node's role does. For example, a main process in
    // the unresponsive phase reads "强制结束", not "结束主要进程".
    if (const auto& status = facts.selectedStatus) {
        switch (status->phase) {
            case DashboardTerminationPhase::verifying:
                return localized(isForced(*status) ? "正在强制结束…" : "正在结束…");
            case DashboardTerminationPhase::exited: return localized("进程已结束");
            case DashboardTerminationPhase::unresponsive: return localized("强制结束");
            case DashboardTerminationPhase::failed: return localized(isForced(*status) ? "强制结束失败" : "重试结束");
        }
    }
    return localized(facts.selectedNode->isTarget ? "结束主要进程" : "结束选中进程");
}

// Needs a task as well as the store's permission, matching the early return in
// requestEndSelectedProcess, so the button is not enabled for a press that would be dropped for
// lack of a task.
bool canEndSelectedProcess(const OperationFacts& facts) {
    return facts.selectedTask != nullptr && facts.canTerminateSelectedProcess;
}

std::string endButtonAccessibilityLabel(const OperationFacts& facts) {
    const std::string title = endButtonTitle(facts);
    if (!facts.selectedNode) return title;
    // Name and PID are added so that the spoken label identifies the process: "结束选中进程", name
    // "worker" and pid 812 give "结束选中进程 worker，PID 812". This needs only the node, even if the
    // task is missing.
    return localizedFormat("%@ %@，PID %d", {title, facts.selectedNode->name, std::int64_t{facts.selectedNode->pid}});
}

std::string endButtonValueText(bool canEnd) { return localized(canEnd ? "可结束" : "不可结束"); }

void requestEndSelectedProcess(const DashboardStore& store, DashboardPageActions& actions) {
    const DashboardTask* task = findTask(store.allTasks(), store.selectedTaskID());
    if (task == nullptr) return;
    // Held by value, so unlike the task it needs no further copy before the request is made.
    const std::optional<DashboardProcessNode> node = store.selectedProcessNode();
    if (!node || !store.canTerminateSelectedProcess()) return;
    const DashboardTask copy = *task;  // the store may replace its list while it records the request
    actions.requestTermination(copy, *node);
}

RecoveryFacts RecoveryFacts::from(const DashboardStore& store) {
    RecoveryFacts facts;
    facts.status = store.terminationStatus();
    facts.message = store.terminationMessage();
    facts.state = store.recoveryState();
    facts.context = store.recoveryContext();
    // Without a sample both the time and the metrics stay empty; the remaining time is then
    // counted from the start and the "after" values read "不可用".
    if (const auto& sample = store.latestSystemSample()) {
        facts.latestSampleTime = sample->timestamp;
        facts.currentMetrics = DashboardRecoveryMetrics(*sample);
    }
    return facts;
}

PhaseStyle terminationPhaseStyle(DashboardTerminationPhase phase) {
    switch (phase) {
        case DashboardTerminationPhase::verifying:
            return {"clock.arrow.circlepath", DashboardPalette::accent, DashboardPalette::accentFill};
        case DashboardTerminationPhase::exited:
            return {"checkmark.circle.fill", DashboardPalette::success, DashboardPalette::successFill};
        case DashboardTerminationPhase::unresponsive:
            return {"exclamationmark.triangle.fill", DashboardPalette::warning, DashboardPalette::warningFill};
        // Failed leaves the switch for the shared return below, which also guarantees a value for
        // an enumerator that has no case.
        case DashboardTerminationPhase::failed: break;
    }
    return {"xmark.circle.fill", DashboardPalette::danger, DashboardPalette::dangerFill};
}

std::string terminationResultTitle(const DashboardTerminationStatus& status) {
    switch (status.phase) {
        case DashboardTerminationPhase::verifying: return localized(isForced(status) ? "正在强制结束…" : "正在结束…");
        case DashboardTerminationPhase::exited: return localized("进程已结束");
        case DashboardTerminationPhase::unresponsive: return localized("进程仍在运行");
        case DashboardTerminationPhase::failed: break;
    }
    // Here a graceful failure is named as a failure, while the end button offers "重试结束" for the
    // same status.
    return localized(isForced(status) ? "强制结束失败" : "结束任务失败");
}

std::string terminationResultDetail(const DashboardTerminationStatus& status, const std::optional<std::string>& message) {
    switch (status.phase) {
        case DashboardTerminationPhase::verifying:
            return localized(isForced(status) ? "已向上述 PID 发送强制结束请求，正在确认是否退出。"
                                              : "已向上述 PID 发送结束请求，正在确认是否退出。");
        case DashboardTerminationPhase::exited:
            return localized("只确认上述 PID 已退出；所属应用仍可能继续运行，也可能重新启动该进程。");
        case DashboardTerminationPhase::unresponsive:
            return localized("正常结束请求未生效；确认不再需要时，可以尝试强制结束。");
        case DashboardTerminationPhase::failed: break;
    }
    // The stored message is used for the failed phase only; in the other phases it is ignored even
    // when present. Without a message, a fixed sentence stands in.
    return message ? *message : localized("本次操作未成功结束，未进入两分钟验证。");
}

std::string terminationResultTarget(const DashboardTerminationStatus& status) {
    return status.processName + " · PID " + std::to_string(status.pid);
}

const DashboardRecoveryContext* currentRecoveryContext(const RecoveryFacts& facts) {
    // Hiding the context during an unfinished request keeps an earlier process's figures from
    // appearing beside the new one. The returned pointer refers into facts, so it must not outlive
    // them.
    if (unfinished(facts.status) || !facts.context) return nullptr;
    return &*facts.context;
}

std::optional<std::string> recoveryTargetText(const RecoveryFacts& facts) {
    // The running or failed request names the target first. Otherwise the line falls back to the
    // last context and marks it "最近一次操作", and with neither there is no line at all.
    if (unfinished(facts.status)) {
        return localizedFormat("%@ · PID %d", {facts.status->processName, std::int64_t{facts.status->pid}});
    }
    if (const DashboardRecoveryContext* context = currentRecoveryContext(facts)) {
        return localizedFormat("%@ · PID %d · %@",
                               {context->processName, std::int64_t{context->pid}, localized("最近一次操作")});
    }
    return std::nullopt;
}

std::string recoveryStatusText(const RecoveryFacts& facts) {
    // Checked before the recovery state, so a state such as recovered cannot be shown for a
    // request that has not ended in an exit.
    if (unfinished(facts.status)) {
        switch (facts.status->phase) {
            case DashboardTerminationPhase::verifying: return localized("正在确认原进程是否退出，通常不超过 2 秒。");
            case DashboardTerminationPhase::unresponsive:
                return localized("进程仍在运行；如需继续，可再次确认强制结束。");
            case DashboardTerminationPhase::failed:
            // Exited cannot reach this switch, because unfinished excludes it; it is listed only
            // to cover the enumerators. Failed continues to the mode-dependent sentence below.
            case DashboardTerminationPhase::exited: break;
        }
        return localized(isForced(*facts.status) ? "强制结束未生效，建议打开活动监视器进一步检查。"
                                                 : "本次操作未成功结束，未进入两分钟验证。");
    }
    switch (facts.state) {
        case DashboardRecoveryState::idle: return localized("结束进程并确认退出后，将验证两分钟整机变化。");
        case DashboardRecoveryState::recovering:
            // The countdown needs a context; recovering without one falls back to the general
            // sentence.
            if (const DashboardRecoveryContext* context = currentRecoveryContext(facts)) {
                return localizedFormat("正在验证结束该进程后的整机变化 · 剩余约 %@",
                                       {recoveryRemainingText(*context, facts.latestSampleTime)});
            }
            return localized("正在对比操作前后的 CPU、温度和热状态。");
        case DashboardRecoveryState::recovered: return localized("负载或温度已下降，验证通过。");
        case DashboardRecoveryState::noImprovement: return localized("两分钟内未观察到达到阈值的整机改善。");
        case DashboardRecoveryState::insufficientData: return localized("缺少可比较的系统样本，无法完成验证。");
        case DashboardRecoveryState::terminationFailed: break;
    }
    return localized("本次操作未成功结束，未进入两分钟验证。");
}

long long recoveryRemainingSeconds(const DashboardRecoveryContext& context, const std::optional<Date>& latestSampleTime) {
    const Date reference = latestSampleTime.value_or(context.startedAt);
    // With a window of 120 seconds and a sample 30.5 seconds after the start, 89.5 remain and the
    // result rounds up to 90. Since the clock is the sample time, the countdown moves only when a
    // new sample arrives.
    const double remaining = context.observationWindow - secondsBetween(context.startedAt, reference);
    // Must come before the cast, because converting NaN or an infinity to an integer is undefined
    // behaviour.
    if (!std::isfinite(remaining) || remaining <= 0) return 0;
    // Sample times are seconds since 1970 in a double: allow their last bits of noise.
    return static_cast<long long>(std::ceil(remaining - 1e-6));
}

std::string recoveryRemainingText(const DashboardRecoveryContext& context, const std::optional<Date>& latestSampleTime) {
    return formatDuration(static_cast<double>(recoveryRemainingSeconds(context, latestSampleTime)),
                          DurationStyle::minutesAndSeconds);
}

std::string recoveryCPUText(const std::optional<double>& cpu) {
    if (!cpu) return localized("不可用");
    return cpuPercentText(*cpu);
}

std::string recoveryTemperatureText(const std::optional<double>& temperature) {
    // A missing reading becomes a word, so it cannot be mistaken for a measured 0 °C.
    if (!temperature) return localized("不可用");
    return formatDecimal(*temperature, 1, localeService().systemNumberLocale(), true) + "°C";
}

std::vector<RecoveryComparisonRow> recoveryComparisonRows(const RecoveryFacts& facts) {
    const DashboardRecoveryContext* context = currentRecoveryContext(facts);
    if (context == nullptr) return {};
    // Two kinds of absence are merged here: no sample at all, and a sample without this reading.
    // Both show as "不可用" after the arrow.
    const std::optional<double> cpuAfter = facts.currentMetrics ? facts.currentMetrics->cpu : std::nullopt;
    const std::optional<double> temperatureAfter =
        facts.currentMetrics ? facts.currentMetrics->temperature : std::nullopt;
    // CPU comes first, then temperature. The recovery card has exactly two row slots and fills
    // them by index, so a third row here would not be displayed.
    return {
        {localized("系统 CPU"),
         localizedFormat("%@ → %@", {recoveryCPUText(context->baseline.cpu), recoveryCPUText(cpuAfter)})},
        {localized("温度"), localizedFormat("%@ → %@", {recoveryTemperatureText(context->baseline.temperature),
                                                         recoveryTemperatureText(temperatureAfter)})},
    };
}

TerminationResultViewState terminationResultViewState(const DashboardTerminationStatus& status,
                                                      const std::optional<std::string>& message) {
    // The braces fill the fields in declaration order; the last three are all strings, so swapping
    // them would still compile and show the wrong text.
    return {status.phase, terminationPhaseStyle(status.phase), terminationResultTitle(status),
            terminationResultTarget(status), terminationResultDetail(status, message)};
}

RecoveryCardViewState recoveryCardViewState(const RecoveryFacts& facts) {
    return {recoveryTargetText(facts), recoveryStatusText(facts), recoveryComparisonRows(facts)};
}

ProcessOperationViewState processOperationViewState(const OperationFacts& operation, const RecoveryFacts& recovery) {
    ProcessOperationViewState view;
    view.impactHeader = operationImpactHeader(operation);
    if (operation.selectedNode) {
        const DashboardProcessNode& node = *operation.selectedNode;
        view.processCard = ProcessOperationViewState::ProcessCard{node.name, node.roleLabel(),
                                                                  selectedProcessCounters(node)};
    }
    view.recommendation = operation.recommendation;
    view.impactText = terminationImpactText(operation);
    view.endTitle = endButtonTitle(operation);
    view.canEnd = canEndSelectedProcess(operation);
    view.endAccessibilityLabel = endButtonAccessibilityLabel(operation);
    // Derived from canEnd, so it has to follow that assignment; otherwise the spoken value would
    // describe the default false.
    view.endAccessibilityValue = endButtonValueText(view.canEnd);
    // Uses the store's general termination status, not the selected process's, so the result card
    // can keep describing one process while another is selected above it.
    if (recovery.status) view.result = terminationResultViewState(*recovery.status, recovery.message);
    view.recovery = recoveryCardViewState(recovery);
    return view;
}

}  // namespace quelvara
