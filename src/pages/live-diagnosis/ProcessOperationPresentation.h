#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnosis/DashboardStore.h"
#include "shell/common/DashboardPage.h"
#include "shell/common/DashboardPalette.h"

// The operation panel, the termination result card and the recovery card as
// plain functions of the store's values; the panel keeps nothing of its own.
namespace quelvara {

// What the operation panel reads of the store, taken afresh at each refresh.
struct OperationFacts {
    const DashboardTask* selectedTask = nullptr;
    std::optional<DashboardProcessNode> selectedNode;
    std::optional<DashboardTerminationStatus> selectedStatus;
    bool canTerminateSelectedProcess = false;
    std::string recommendation;  // the selected diagnosis's, or the store's placeholder

    static OperationFacts from(const DashboardStore& store);
};

// Header: "估算资源影响 %@" and its colour, only with a selected node.
struct ImpactHeader {
    std::string text;
    SRGBColor color;
    bool operator==(const ImpactHeader&) const = default;
};
std::optional<ImpactHeader> operationImpactHeader(const OperationFacts& facts);
// "PID %d · CPU %d% · 内存 %@ · 磁盘 %@ · %@" of the selected node.
std::string selectedProcessCounters(const DashboardProcessNode& node);
// What ending the selected process would do, or why it cannot be ended here.
std::string terminationImpactText(const OperationFacts& facts);
std::string endButtonTitle(const OperationFacts& facts);
bool canEndSelectedProcess(const OperationFacts& facts);
std::string endButtonAccessibilityLabel(const OperationFacts& facts);
std::string endButtonValueText(bool canEnd);
// The end button's action: only asks the store for a pending request, with the
// conditions read again at the moment of the press. Sends nothing.
void requestEndSelectedProcess(const DashboardStore& store, DashboardPageActions& actions);

// What the two cards read of the store.
struct RecoveryFacts {
    std::optional<DashboardTerminationStatus> status;
    std::optional<std::string> message;
    DashboardRecoveryState state = DashboardRecoveryState::idle;
    std::optional<DashboardRecoveryContext> context;
    std::optional<Date> latestSampleTime;
    std::optional<DashboardRecoveryMetrics> currentMetrics;

    static RecoveryFacts from(const DashboardStore& store);
};

struct PhaseStyle {
    std::string_view symbolName;
    SRGBColor color;
    SRGBColor fill;
    bool operator==(const PhaseStyle&) const = default;
};
PhaseStyle terminationPhaseStyle(DashboardTerminationPhase phase);
std::string terminationResultTitle(const DashboardTerminationStatus& status);
std::string terminationResultDetail(const DashboardTerminationStatus& status, const std::optional<std::string>& message);
// "<name> · PID <pid>", plain digits, no lookup.
std::string terminationResultTarget(const DashboardTerminationStatus& status);

// The context the card shows: none while a newer request has not exited.
const DashboardRecoveryContext* currentRecoveryContext(const RecoveryFacts& facts);
std::optional<std::string> recoveryTargetText(const RecoveryFacts& facts);
std::string recoveryStatusText(const RecoveryFacts& facts);
// Whole seconds left of the check, counted on the sample clock (the latest
// sample's time, or the start without one); never negative.
long long recoveryRemainingSeconds(const DashboardRecoveryContext& context, const std::optional<Date>& latestSampleTime);
std::string recoveryRemainingText(const DashboardRecoveryContext& context, const std::optional<Date>& latestSampleTime);
std::string recoveryCPUText(const std::optional<double>& cpu);
// One fraction digit in the system locale, then "°C".
std::string recoveryTemperatureText(const std::optional<double>& temperature);

struct RecoveryComparisonRow {
    std::string title;
    std::string value;  // "<before> → <after>"
    bool operator==(const RecoveryComparisonRow&) const = default;
};
// The two rows, only with a shown context.
std::vector<RecoveryComparisonRow> recoveryComparisonRows(const RecoveryFacts& facts);

// Everything the result card shows of one status.
struct TerminationResultViewState {
    DashboardTerminationPhase phase = DashboardTerminationPhase::verifying;
    PhaseStyle style;
    std::string title;
    std::string target;
    std::string detail;
    bool operator==(const TerminationResultViewState&) const = default;
};
TerminationResultViewState terminationResultViewState(const DashboardTerminationStatus& status,
                                                      const std::optional<std::string>& message);

// Everything the recovery card shows.
struct RecoveryCardViewState {
    std::optional<std::string> target;  // the line is left out without one
    std::string status;
    std::vector<RecoveryComparisonRow> rows;
    bool operator==(const RecoveryCardViewState&) const = default;
};
RecoveryCardViewState recoveryCardViewState(const RecoveryFacts& facts);

// Everything the operation panel shows, its two cards included, computed before
// any widget is touched.
struct ProcessOperationViewState {
    struct ProcessCard {
        std::string name;
        std::string role;
        std::string counters;
        bool operator==(const ProcessCard&) const = default;
    };
    std::optional<ImpactHeader> impactHeader;  // only with a selected node
    std::optional<ProcessCard> processCard;    // only with a selected node
    std::string recommendation;
    std::string impactText;
    std::string endTitle;
    bool canEnd = false;
    std::string endAccessibilityLabel;
    std::string endAccessibilityValue;
    std::optional<TerminationResultViewState> result;  // only with a termination status
    RecoveryCardViewState recovery;
    bool operator==(const ProcessOperationViewState&) const = default;
};
ProcessOperationViewState processOperationViewState(const OperationFacts& operation, const RecoveryFacts& recovery);

}  // namespace quelvara
