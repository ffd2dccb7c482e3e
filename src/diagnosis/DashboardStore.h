#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "diagnosis/ApplicationLoad.h"
#include "diagnosis/DashboardIncidentTracker.h"
#include "diagnosis/DashboardSensorStatus.h"
#include "diagnosis/DashboardTask.h"
#include "diagnosis/DashboardTimeRange.h"
#include "diagnosis/DataSourceDescriptor.h"
#include "diagnosis/LiveDiagnosisSelection.h"
#include "diagnosis/TrayPresentation.h"
#include "diagnosis/ProcessTerminationController.h"
#include "diagnosis/RecoveryEvaluator.h"
#include "diagnosis/SampleStreamReaper.h"
#include "diagnosis/StoreChanges.h"
#include "diagnosis/TrendPoints.h"
#include "sampling/LiveSystemMonitor.h"
#include "sampling/MetricSampleHistory.h"
#include "sampling/SampleModel.h"
#include "sampling/SystemMetricSampler.h"
#include "services/MainExecutor.h"
#include "services/Observation.h"

namespace quelvara {

// The store's observers are told which observed property changed.
using StoreObservation = BasicObservationRegistrar<StoreProperty>;

// The one observable model of the program. A main-thread object: every member is
// called on the thread that runs `executor`'s jobs. Observers registered with
// `observation()` are told each observed property whose value changed
// (see `StoreProperty`; `storePropertyName` gives the accessor name).
class DashboardStore {
public:
    using MonitorFactory = std::function<LiveSystemMonitor(Seconds interval)>;

    // The properties the registrar notifies with (`DashboardStore::Property::allTasks`).
    using Property = StoreProperty;

    // Order and target hold, and the margin a source must beat its neighbour by.
    static constexpr double rankingHoldSeconds = 8.0;
    static constexpr double overtakingMargin = 5.0;
    static constexpr double newScoreWeight = 0.35;
    static constexpr double previousScoreWeight = 0.65;
    static constexpr std::size_t liveTaskCount = 4;

    // The store builds no probe of its own: `monitorFactory` (required, else
    // std::invalid_argument) builds the monitor for an interval, also the initial one
    // when `monitor` is absent. `incidentTracker` is the empty tracker to start with.
    DashboardStore(MainExecutor& executor, std::optional<LiveSystemMonitor> monitor, MonitoringInterval interval,
                   ProcessTerminationController terminationController, MonitorFactory monitorFactory,
                   DashboardIncidentTracker incidentTracker = DashboardIncidentTracker());
    ~DashboardStore();
    DashboardStore(const DashboardStore&) = delete;
    DashboardStore& operator=(const DashboardStore&) = delete;

    StoreObservation& observation() { return registrar_; }

    // Observed properties.
    bool isMonitoring() const { return isMonitoring_; }
    DashboardTimeRange selectedTimeRange() const { return selectedTimeRange_; }
    const std::string& selectedTaskID() const { return selectedTaskID_; }
    const std::optional<std::string>& selectedProcessID() const { return selectedProcessID_; }
    const std::vector<DashboardTask>& liveTasks() const { return liveTasks_; }
    const std::vector<DashboardTask>& allTasks() const { return allTasks_; }
    const std::optional<DashboardPendingTermination>& pendingTermination() const { return pendingTermination_; }
    const std::optional<DashboardTerminationStatus>& terminationStatus() const { return terminationStatus_; }
    DashboardRecoveryState recoveryState() const { return recoveryState_; }
    const std::optional<DashboardRecoveryContext>& recoveryContext() const { return recoveryContext_; }
    // The flow's last sentence, written in the language chosen now.
    std::optional<std::string> terminationMessage() const {
        return terminationMessage_ ? std::optional<std::string>(terminationMessage_->text()) : std::nullopt;
    }
    const std::optional<SystemMetricSample>& latestSystemSample() const { return latestSystemSample_; }
    // Past samples keep no process list; only `latestSystemSample` has one.
    const MetricSampleHistory& sampleHistory() const { return sampleHistory_; }
    const std::vector<DashboardIncident>& incidents() const { return incidents_; }
    MonitoringInterval monitoringInterval() const { return monitoringInterval_; }
    const LiveSystemMonitor& monitor() const { return monitor_; }

    // Plain state, not observed.
    const ProcessTerminationController& terminationController() const { return terminationController_; }
    const std::optional<RecoveryEvaluator>& recoveryEvaluator() const { return recoveryEvaluator_; }
    const std::unordered_map<std::string, ProcessTerminationTarget>& processTerminationTargets() const {
        return processTerminationTargets_;
    }
    const std::optional<ProcessTerminationTarget>& pendingTerminationTarget() const { return pendingTerminationTarget_; }
    const DashboardIncidentTracker& incidentTracker() const { return incidentTracker_; }
    const std::unordered_map<std::string, double>& smoothedTaskScores() const { return smoothedTaskScores_; }
    const std::optional<Date>& lastTaskRankingUpdate() const { return lastTaskRankingUpdate_; }
    const std::unordered_map<std::string, std::int32_t>& stableTargetPIDs() const { return stableTargetPIDs_; }
    const std::optional<Date>& lastTargetRankingUpdate() const { return lastTargetRankingUpdate_; }
    int processMetricSampleCount() const { return processMetricSampleCount_; }
    const std::optional<Date>& trayAbnormalStartedAt() const { return trayAbnormalStartedAt_; }
    const std::optional<BatteryPresence>& confirmedBatteryPresence() const { return confirmedBatteryPresence_; }
    const std::map<DataSourceMetricID, Date>& lastSuccessfulSourceUpdates() const {
        return lastSuccessfulSourceUpdates_;
    }

    // Monitoring. Starting twice starts one producer; a sample delivered after a stop
    // or by a replaced monitor is dropped. Neither call waits for a sample in progress.
    void startMonitoring();
    void stopMonitoring();
    void setMonitoringInterval(MonitoringInterval interval);
    // Stops monitoring and waits until every producer thread the store started has ended.
    // Called at quit; the destructor calls it too.
    void shutdown();

    // The per-sample tick.
    void handle(SystemMetricSample sample);
    // After a change of interface language: the tasks' texts are made again in the
    // new language from the sources of the last tick (nothing else changes), so that
    // no page shows texts of the old language until the next sample. Nothing happens
    // when the tasks are already in the language chosen now.
    void refreshTexts();
    void recordSourceUpdates(const SystemMetricSample& sample);
    void updateTrayAbnormalStart(const SystemMetricSample& sample);

    // Ranking and stable targets; both read and update the store's ranking state.
    // Loads in and out in list order (taken by value: they are moved, not copied).
    std::vector<ApplicationLoad> rankLoads(std::vector<ApplicationLoad> loads, Date at);
    std::vector<ApplicationLoad> stabilizeTargets(std::vector<ApplicationLoad> loads, Date at);

    // Selection.
    void selectTask(const std::string& id);
    void selectProcess(const std::string& id);

    // Ending a process.
    void requestTermination(const DashboardTask& task, const DashboardProcessNode& process);
    // Starts the attempt of the pending request; false when none is complete.
    bool confirmTermination();
    std::optional<std::pair<DashboardPendingTermination, ProcessTerminationTarget>> takePendingTermination();
    // Drops the pending request (the confirmation was cancelled or dismissed).
    void cancelPendingTermination();
    // Runs one attempt: the signal now, the exit checks as later main-thread jobs.
    void runTermination(const DashboardPendingTermination& request, const ProcessTerminationTarget& target);

    // Derived values, computed on every read from the observed properties above.
    std::vector<DashboardTask> displayedTasks() const;
    std::optional<DashboardProcessNode> selectedProcessNode() const;
    bool canTerminateSelectedProcess() const;
    std::optional<DashboardTerminationStatus> selectedTerminationStatus() const;
    TaskDiagnosis selectedDiagnosis() const;
    std::vector<DataSourceDescriptor> dataSources() const;
    std::string latestSampleText() const;
    static std::string percentText(const SensorReading<double>& reading);
    static std::string batteryStatusLine(const BatteryPowerReadings& battery);
    // Heat-trend and hardware points of the last `windowSeconds` of the history.
    std::vector<HeatTrendPoint> trendSamples(double windowSeconds) const;
    std::vector<HardwareTrendPoint> hardwareTrendPoints(double windowSeconds) const;
    std::vector<DashboardSensorStatus> sensorStatuses() const;
    bool showsBattery() const;
    OverviewFourthMetricPresentation batteryOrDiskMetric() const;
    // What the tray label and panel show.
    TrayPresentation trayPresentation() const;

    // Clears the event history: an empty tracker and no incidents.
    void clearIncidentHistory(DashboardIncidentTracker emptyTracker = DashboardIncidentTracker());

private:
    struct Liveness {};

    void setIsMonitoring(bool value);
    void setSelectedTaskID(std::string value);
    void setSelectedProcessID(std::optional<std::string> value);
    void setPendingTermination(std::optional<DashboardPendingTermination> value);
    void setTerminationStatus(std::optional<DashboardTerminationStatus> value);
    void setRecoveryState(DashboardRecoveryState value);
    void setRecoveryContext(std::optional<DashboardRecoveryContext> value);
    void setTerminationMessage(std::optional<DashboardTerminationMessage> value);
    void setLatestSystemSample(std::optional<SystemMetricSample> value);
    void setIncidents(std::vector<DashboardIncident> value);
    void publishIncidents();

    void rebuildTerminationTargets(const SystemMetricSample& sample);
    // Makes `allTasks_` the tasks of `loads`; true when that changed it.
    bool assignTasks(const std::vector<ApplicationLoad>& loads);
    void updateLiveTasks();
    // `fallbackTaskID`: the first raw load with a positive score, or "".
    void repairSelection(const std::string& fallbackTaskID);
    const DashboardTask* selectedTask() const;
    LiveDiagnosisSelection selection() const;
    const SystemMetricSample* latestSample() const { return latestSystemSample_ ? &*latestSystemSample_ : nullptr; }

    void handleProcessExited(const DashboardPendingTermination& request, const std::optional<SystemMetricSample>& baseline);
    void handleProcessStillRunning(const DashboardPendingTermination& request);
    void recordTerminationFailure(const DashboardPendingTermination& request);
    void recordTermination(const DashboardPendingTermination& request, Date at, const SystemMetricSample* sample);

    MainExecutor& executor_;
    StoreObservation registrar_;
    std::shared_ptr<Liveness> liveness_ = std::make_shared<Liveness>();

    // Observed.
    bool isMonitoring_ = false;
    DashboardTimeRange selectedTimeRange_ = DashboardTimeRange::fiveMinutes;
    std::string selectedTaskID_;
    std::optional<std::string> selectedProcessID_;
    std::vector<DashboardTask> liveTasks_;
    std::vector<DashboardTask> allTasks_;
    std::optional<DashboardPendingTermination> pendingTermination_;
    std::optional<DashboardTerminationStatus> terminationStatus_;
    DashboardRecoveryState recoveryState_ = DashboardRecoveryState::idle;
    std::optional<DashboardRecoveryContext> recoveryContext_;
    std::optional<DashboardTerminationMessage> terminationMessage_;
    std::optional<SystemMetricSample> latestSystemSample_;
    MetricSampleHistory sampleHistory_{Seconds(3600)};
    std::vector<DashboardIncident> incidents_;
    MonitoringInterval monitoringInterval_;
    LiveSystemMonitor monitor_;

    // Plain.
    MonitorFactory monitorFactory_;
    ProcessTerminationController terminationController_;
    std::unique_ptr<SampleStream> monitoringStream_;
    // Bumped by every start and stop; a delivered sample of another generation is dropped.
    std::uint64_t monitoringGeneration_ = 0;
    SampleStreamReaper reaper_;
    std::optional<RecoveryEvaluator> recoveryEvaluator_;
    std::unordered_map<std::string, ProcessTerminationTarget> processTerminationTargets_;
    std::optional<ProcessTerminationTarget> pendingTerminationTarget_;
    DashboardIncidentTracker incidentTracker_;
    std::unordered_map<std::string, double> smoothedTaskScores_;
    std::optional<Date> lastTaskRankingUpdate_;
    std::unordered_map<std::string, std::int32_t> stableTargetPIDs_;
    std::optional<Date> lastTargetRankingUpdate_;
    int processMetricSampleCount_ = 0;
    std::optional<Date> trayAbnormalStartedAt_;
    std::optional<BatteryPresence> confirmedBatteryPresence_;
    std::map<DataSourceMetricID, Date> lastSuccessfulSourceUpdates_;
    // Beside `allTasks_`, one per task, in the language of `taskMemoLanguage_`.
    std::vector<DashboardTaskMemo> taskMemos_;
    std::string taskMemoLanguage_;
    // The last tick's loads, for the next grouping to write over.
    std::vector<ApplicationLoad> recycledLoads_;
    // The buffers of the grouping, the classification and the process trees, kept across ticks.
    ApplicationLoad::Scratch groupingScratch_;
    TaskClassificationScratch classificationScratch_;
    DashboardProcessTreeScratch treeScratch_;
    // Buffers of the task assignment, kept across ticks.
    std::vector<std::pair<std::string_view, std::size_t>> previousTaskIndex_;
    std::vector<std::size_t> reusedTasks_;
    std::vector<bool> takenTasks_;
    std::vector<DashboardTask> nextTasks_;
    std::vector<DashboardTaskMemo> nextTaskMemos_;
};

}  // namespace quelvara
