#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diagnosis/DashboardTask.h"
#include "diagnosis/RecoveryEvaluator.h"
#include "sampling/SampleModel.h"
#include "services/Date.h"
#include "services/UUIDSource.h"

namespace quelvara {

// An incident's UUID in canonical text form.
using DashboardIncidentID = std::string;

enum class DashboardIncidentStatus { observing, improved, recoveredWithoutAction, noImprovement, insufficientData, actionFailed };

// One sample of an incident; a reading that was not available is absent.
struct DashboardIncidentPoint {
    Date timestamp{};
    std::optional<double> cpu;
    std::optional<double> temperature;
    std::optional<double> fanRPM;

    DashboardIncidentPoint() = default;
    explicit DashboardIncidentPoint(const SystemMetricSample& sample);
    bool operator==(const DashboardIncidentPoint&) const = default;
};

// The source's detail line as it was when the incident opened, kept as its parts:
// an incident outlives a change of language, and its texts are written in the
// language of the moment they are shown.
struct DashboardIncidentDetail {
    std::string command;  // the target's command summary
    std::optional<std::string> project;
    std::size_t processCount = 1;

    // "command · project", "command · N 个进程" or the command alone, as the source's
    // detail line reads.
    std::string text() const;
    bool operator==(const DashboardIncidentDetail&) const = default;
};

// The end-process action taken during an incident: what it was, not its text.
struct DashboardIncidentAction {
    enum class Kind { endTask, endBuild, endChildProcess };
    Kind kind = Kind::endTask;
    std::string name;  // the source's application, or the name of the ended child process

    // "结束 %@ 任务", "结束 %@ 构建" or "结束 %@ 子进程", looked up now.
    std::string text() const;
    bool operator==(const DashboardIncidentAction&) const = default;
};

struct DashboardIncident {
    DashboardIncidentID id;
    Date startedAt{};
    std::optional<Date> endedAt;
    std::string application;
    DashboardIncidentDetail detail;
    double peakCPU = 0;
    std::optional<double> peakTemperature;
    DashboardIncidentStatus status = DashboardIncidentStatus::observing;
    std::optional<DashboardIncidentAction> action;
    std::optional<Date> actionAt;
    std::vector<DashboardIncidentPoint> points;  // oldest first, every sample while open

    bool operator==(const DashboardIncident&) const = default;
};

// What an incident keeps of the load source that was on top when it opened.
struct DashboardIncidentSource {
    std::string application;
    DashboardIncidentDetail detail;
    double cpu = 0;        // summed per-core percentages of the source
    bool isBuild = false;  // the source was classified as a build
    bool operator==(const DashboardIncidentSource&) const = default;

    static DashboardIncidentSource from(const DashboardTask& task);
};

// The heat incidents of this run, newest first; at most one is open at a time.
class DashboardIncidentTracker {
public:
    using IDMaker = std::function<DashboardIncidentID()>;

    // Incident ids come from the system's UUID generator.
    DashboardIncidentTracker();
    // Incident ids come from `ids` (tests pass a sequential source).
    explicit DashboardIncidentTracker(std::shared_ptr<UUIDSource> ids);
    explicit DashboardIncidentTracker(IDMaker makeID);

    const std::vector<DashboardIncident>& incidents() const { return incidents_; }
    const std::optional<DashboardIncidentID>& activeIncidentID() const { return activeIncidentID_; }
    // Where the open incident is in `incidents()`; an id that matches nothing counts as none.
    std::optional<std::size_t> activeIncidentIndex() const;

    // Per-sample step: extends an open incident and closes it as recovered without
    // action on the first sample that is not hot; opens one on a hot sample when a
    // top source exists.
    void update(const SystemMetricSample& sample, const DashboardIncidentSource* topTask);
    // Writes the end-process action to the open incident, first opening one from
    // `sample` (without the hot test) when none is open.
    void recordTermination(const DashboardIncidentSource& task, const std::optional<std::string>& processName, Date at,
                           const SystemMetricSample* sample);
    // A decided recovery check closes the open incident; idle and recovering change nothing.
    void recordRecovery(DashboardRecoveryState state, Date at);

    void extendIncident(std::size_t index, const SystemMetricSample& sample);
    // The action of ending `processName` (a process other than the source's target)
    // or, without one, the source's target itself.
    static DashboardIncidentAction action(const DashboardIncidentSource& task,
                                          const std::optional<std::string>& processName);
    // Its text in the language chosen now.
    static std::string actionText(const DashboardIncidentSource& task, const std::optional<std::string>& processName) {
        return action(task, processName).text();
    }

private:
    void openIncident(const SystemMetricSample& sample, const DashboardIncidentSource& task);

    IDMaker makeID_;
    std::vector<DashboardIncident> incidents_;
    std::optional<DashboardIncidentID> activeIncidentID_;
};

}  // namespace quelvara
