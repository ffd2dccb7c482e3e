/*
 * Keeps a history of load incidents, newest first, with at most one open at a time. Samples come
 * in through `update`, which opens an incident on a hot sample, adds a point per sample while it
 * stays open and closes it on the first sample that is not hot. `recordTermination` attaches the
 * user's action to the open incident, opening one if needed, and `recordRecovery` closes it with
 * the outcome. All three find the open incident through `activeIncidentID_`; clearing that id is
 * what ends an incident, while its record stays in `incidents_`.
 */
#include "diagnosis/DashboardIncidentTracker.h"

#include <algorithm>

#include "diagnosis/HeatRule.h"
#include "services/Localization.h"

namespace quelvara {
namespace {

// A missing reading counts as 0 here, so it cannot raise a peak; the incident's points keep it as
// absent instead.
double cpuOrZero(const SystemMetricSample& sample) {
    const double* cpu = sample.cpuUsage.value();
    return cpu ? *cpu : 0.0;
}

}  // namespace

DashboardIncidentPoint::DashboardIncidentPoint(const SystemMetricSample& sample)
    : timestamp(sample.timestamp),
      cpu(sample.cpuUsage.optionalValue()),
      temperature(sample.temperatureCelsius.optionalValue()),
      fanRPM(sample.fanRPM.optionalValue()) {}

std::string DashboardIncidentDetail::text() const {
    return TaskClassification::detailLine(command, project, processCount);
}

std::string DashboardIncidentAction::text() const {
    switch (kind) {
        case Kind::endChildProcess:
            return localizedFormat("结束 %@ 子进程", {name});
        case Kind::endBuild:
            return localizedFormat("结束 %@ 构建", {name});
        case Kind::endTask:
            break;
    }
    return localizedFormat("结束 %@ 任务", {name});
}

DashboardIncidentSource DashboardIncidentSource::from(const DashboardTask& task) {
    // The detail line is made of the target's command and project and the number of
    // processes; without a target row the line as it reads now stands for the command.
    DashboardIncidentDetail detail{task.detail, std::nullopt, 1};
    if (const DashboardProcessNode* target = task.targetNode()) {
        // The clamp comes before the cast because a negative count would wrap to a huge
        // `std::size_t`: -1 becomes 0.
        detail = {target->command, target->project, static_cast<std::size_t>(std::max(task.relatedProcessCount, 0))};
    }
    return {task.application, std::move(detail), task.cpu, task.kind == TaskKind::build};
}

DashboardIncidentTracker::DashboardIncidentTracker()
    : DashboardIncidentTracker(std::make_shared<SystemUUIDSource>()) {}

// The lambda shares ownership of the id source, so the source lives at least as long as `makeID_`.
DashboardIncidentTracker::DashboardIncidentTracker(std::shared_ptr<UUIDSource> ids)
    : makeID_([ids = std::move(ids)] { return ids->next(); }) {}

DashboardIncidentTracker::DashboardIncidentTracker(IDMaker makeID) : makeID_(std::move(makeID)) {}

// The open incident is remembered by id, not by index, because `openIncident` inserts at the front
// and shifts every index. An index from here holds only until the next insertion.
std::optional<std::size_t> DashboardIncidentTracker::activeIncidentIndex() const {
    if (!activeIncidentID_) return std::nullopt;
    for (std::size_t i = 0; i < incidents_.size(); ++i) {
        if (incidents_[i].id == *activeIncidentID_) return i;
    }
    return std::nullopt;
}

void DashboardIncidentTracker::openIncident(const SystemMetricSample& sample, const DashboardIncidentSource& task) {
    DashboardIncident incident;
    incident.id = makeID_();
    incident.startedAt = sample.timestamp;
    incident.application = task.application;
    incident.detail = task.detail;
    // The task's own CPU counts towards the peak only at opening; later samples raise it through
    // the system reading alone. With no system reading and a task at 140, the peak starts at 140.
    incident.peakCPU = std::max(cpuOrZero(sample), task.cpu);
    incident.peakTemperature = sample.temperatureCelsius.optionalValue();
    incident.points.emplace_back(sample);
    // The id must be copied before the next line moves the incident away.
    activeIncidentID_ = incident.id;
    incidents_.insert(incidents_.begin(), std::move(incident));
}

void DashboardIncidentTracker::extendIncident(std::size_t index, const SystemMetricSample& sample) {
    if (index >= incidents_.size()) return;
    DashboardIncident& incident = incidents_[index];
    incident.points.emplace_back(sample);
    incident.peakCPU = std::max(incident.peakCPU, cpuOrZero(sample));
    // An absent temperature leaves the peak alone, and the first real one sets it: absent, 71,
    // absent, 68 gives 71.
    if (const double* temperature = sample.temperatureCelsius.value()) {
        incident.peakTemperature =
            incident.peakTemperature ? std::max(*incident.peakTemperature, *temperature) : *temperature;
    }
}

void DashboardIncidentTracker::update(const SystemMetricSample& sample, const DashboardIncidentSource* topTask) {
    const bool hot = isHotSample(sample, topTask ? std::optional<double>(topTask->cpu) : std::nullopt);
    if (const auto index = activeIncidentIndex()) {
        // The sample that ends the incident is added as well, so the curve includes the
        // cooled-down point.
        extendIncident(*index, sample);
        if (hot) return;
        DashboardIncident& incident = incidents_[*index];
        incident.status = DashboardIncidentStatus::recoveredWithoutAction;
        incident.endedAt = sample.timestamp;
        activeIncidentID_.reset();
        return;
    }
    // A hot sample without a top task opens nothing, since the incident takes its application and
    // detail from that task.
    if (hot && topTask != nullptr) openIncident(sample, *topTask);
}

void DashboardIncidentTracker::recordTermination(const DashboardIncidentSource& task,
                                                 const std::optional<std::string>& processName, Date at,
                                                 const SystemMetricSample* sample) {
    // No heat check applies here: ending a task on a cool machine still opens an incident. With
    // neither an open incident nor a sample, the action is not recorded.
    if (!activeIncidentIndex() && sample != nullptr) openIncident(*sample, task);
    if (const auto index = activeIncidentIndex()) {
        incidents_[*index].action = action(task, processName);
        incidents_[*index].actionAt = at;
    }
}

void DashboardIncidentTracker::recordRecovery(DashboardRecoveryState state, Date at) {
    const auto index = activeIncidentIndex();
    if (!index) return;
    DashboardIncidentStatus status;
    switch (state) {
        // These states are not an outcome yet, so the incident stays open for a later call.
        case DashboardRecoveryState::idle:
        case DashboardRecoveryState::recovering:
            return;
        case DashboardRecoveryState::recovered:
            status = DashboardIncidentStatus::improved;
            break;
        case DashboardRecoveryState::noImprovement:
            status = DashboardIncidentStatus::noImprovement;
            break;
        case DashboardRecoveryState::insufficientData:
            status = DashboardIncidentStatus::insufficientData;
            break;
        case DashboardRecoveryState::terminationFailed:
            status = DashboardIncidentStatus::actionFailed;
            break;
        default:
            return;
    }
    incidents_[*index].status = status;
    incidents_[*index].endedAt = at;
    // With the id cleared, a repeated call returns early and cannot overwrite the outcome or the
    // end time.
    activeIncidentID_.reset();
}

DashboardIncidentAction DashboardIncidentTracker::action(const DashboardIncidentSource& task,
                                                         const std::optional<std::string>& processName) {
    // A given process name takes precedence over the build flag: ending one child of a build is
    // recorded as a child process, not as the build.
    if (processName) return {DashboardIncidentAction::Kind::endChildProcess, *processName};
    if (task.isBuild) return {DashboardIncidentAction::Kind::endBuild, task.application};
    return {DashboardIncidentAction::Kind::endTask, task.application};
}

}  // namespace quelvara
