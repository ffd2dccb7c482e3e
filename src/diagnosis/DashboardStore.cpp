/*
 * Runs the dashboard's state on the main thread: a monitor's producer thread posts samples, and
 * handle() turns each into the latest sample, history, ranked tasks, selection, tray state and
 * incidents, in a fixed order. The members are shared by those steps without locks, so they must
 * be touched on the main executor alone. Ending a process is a second path: a request is held
 * until confirmed, run as a job of its own, checked for exit, and then watched by a recovery
 * evaluator that later samples feed. Jobs that may outlive the store carry a weak liveness token
 * and test it before using the store.
 */
#include "diagnosis/DashboardStore.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "services/Localization.h"

namespace quelvara {

namespace {

// The ended node's name, unless it is the task's own target process.
std::optional<std::string> actionProcessName(const DashboardPendingTermination& request) {
    // An empty result means that the task's own target was ended, so the incident's action is
    // worded for the whole task or build instead of a child process.
    if (request.process.isTarget) {
        return std::nullopt;
    }
    return request.process.name;
}

DashboardTerminationStatus statusFor(const DashboardPendingTermination& request, DashboardTerminationPhase phase) {
    return DashboardTerminationStatus{request.process.id, request.process.name, request.process.pid, request.mode,
                                      phase};
}

// The result matters for a signal that was not sent; the other kinds leave it at its default.
DashboardTerminationMessage messageFor(const DashboardPendingTermination& request,
                                       DashboardTerminationMessage::Kind kind,
                                       ProcessTerminationResult result = {}) {
    return {kind, request.process.name, request.mode, result};
}

bool isForced(const DashboardPendingTermination& request) {
    return request.mode == ProcessTerminationSignal::forced;
}

// Checked even when a ready monitor is passed in, because setMonitoringInterval() calls the
// factory later to build a replacement. Throwing here reports an empty factory at construction
// instead of at the first change of interval.
DashboardStore::MonitorFactory& requiredFactory(DashboardStore::MonitorFactory& factory) {
    if (!factory) throw std::invalid_argument("DashboardStore needs a monitor factory");
    return factory;
}

}  // namespace

// Without a given monitor the factory builds one for the starting interval. Members are
// initialised in declaration order, not in the order written here, so monitor_ has to be declared
// before monitorFactory_: the first calls the factory that the second moves away.
DashboardStore::DashboardStore(MainExecutor& executor, std::optional<LiveSystemMonitor> monitor,
                               MonitoringInterval interval, ProcessTerminationController terminationController,
                               MonitorFactory monitorFactory, DashboardIncidentTracker incidentTracker)
    : executor_(executor),
      monitoringInterval_(interval),
      monitor_(monitor ? std::move(*monitor) : requiredFactory(monitorFactory)(duration(interval))),
      monitorFactory_(std::move(requiredFactory(monitorFactory))),
      terminationController_(std::move(terminationController)),
      incidentTracker_(std::move(incidentTracker)) {}

DashboardStore::~DashboardStore() {
    // Jobs still queued for this store (samples, exit checks) find it gone.
    liveness_.reset();
    // Runs after the token is gone, so shutdown() skips the isMonitoring assignment and observers
    // are not notified from a store that is being destroyed.
    shutdown();
}

// MARK: Observed assignments

void DashboardStore::setIsMonitoring(bool value) {
    assignObserved(isMonitoring_, value, registrar_, Property::isMonitoring);
}
void DashboardStore::setSelectedTaskID(std::string value) {
    assignObserved(selectedTaskID_, std::move(value), registrar_, Property::selectedTaskID);
}
void DashboardStore::setSelectedProcessID(std::optional<std::string> value) {
    assignObserved(selectedProcessID_, std::move(value), registrar_, Property::selectedProcessID);
}
void DashboardStore::setPendingTermination(std::optional<DashboardPendingTermination> value) {
    assignObserved(pendingTermination_, std::move(value), registrar_, Property::pendingTermination);
}
void DashboardStore::setTerminationStatus(std::optional<DashboardTerminationStatus> value) {
    assignObserved(terminationStatus_, std::move(value), registrar_, Property::terminationStatus);
}
void DashboardStore::setRecoveryState(DashboardRecoveryState value) {
    assignObserved(recoveryState_, value, registrar_, Property::recoveryState);
}
void DashboardStore::setRecoveryContext(std::optional<DashboardRecoveryContext> value) {
    assignObserved(recoveryContext_, std::move(value), registrar_, Property::recoveryContext);
}
void DashboardStore::setTerminationMessage(std::optional<DashboardTerminationMessage> value) {
    assignObserved(terminationMessage_, std::move(value), registrar_, Property::terminationMessage);
}
void DashboardStore::setLatestSystemSample(std::optional<SystemMetricSample> value) {
    assignObserved(latestSystemSample_, std::move(value), registrar_, Property::latestSystemSample);
}
void DashboardStore::setIncidents(std::vector<DashboardIncident> value) {
    assignObserved(incidents_, std::move(value), registrar_, Property::incidents);
}
// Copies the tracker's list into the observed one. The tracker changes without notifying anyone
// here, so code that changes it has to call this afterwards or the views keep the old list.
void DashboardStore::publishIncidents() { setIncidents(incidentTracker_.incidents()); }

// MARK: Monitoring

void DashboardStore::startMonitoring() {
    // A second start while a stream exists does nothing, so there are never two streams feeding
    // handle().
    if (monitoringStream_) {
        return;
    }
    setIsMonitoring(true);
    // The number ties the posted jobs to this run. If run 1 is stopped (the counter becomes 2) and
    // run 2 is started (3), a job still queued from run 1 holds 1, does not match and is dropped.
    const std::uint64_t generation = ++monitoringGeneration_;
    std::weak_ptr<Liveness> alive = liveness_;
    // Taken out as a pointer so that the producer thread can post without reading a member through
    // the store, which may be going away on the main thread.
    MainExecutor* executor = &executor_;
    monitoringStream_ = monitor_.produceSamples([this, alive, executor, generation](SystemMetricSample sample) {
        // Producer thread: only hand the sample over; the main thread decides.
        executor->post([this, alive, generation, sample = std::move(sample)]() mutable {
            // The token is tested first: once it has expired the store is gone, and reading
            // monitoringGeneration_ would touch freed memory. This holds because both this job and
            // the destructor run on the main thread.
            if (alive.expired() || generation != monitoringGeneration_) {
                return;  // stopped, replaced or gone since the sample was taken
            }
            handle(std::move(sample));
        });
    });
}

void DashboardStore::stopMonitoring() {
    if (monitoringStream_) {
        // Raised before the stream is handed over, so that samples already posted are ignored even
        // if the producer takes a while to end.
        ++monitoringGeneration_;
        reaper_.reap(std::move(monitoringStream_));
    }
    setIsMonitoring(false);
}

void DashboardStore::setMonitoringInterval(MonitoringInterval interval) {
    if (interval == monitoringInterval_) {
        return;
    }
    // Read before stopMonitoring(), which clears the flag. The old stream has to be let go before
    // monitor_ is replaced, and the new one starts from the new monitor with a fresh generation.
    const bool wasMonitoring = isMonitoring_;
    stopMonitoring();
    assignObserved(monitoringInterval_, interval, registrar_, Property::monitoringInterval);
    assignAlwaysNotifying(monitor_, monitorFactory_(duration(interval)), registrar_, Property::monitor);
    if (wasMonitoring) {
        startMonitoring();
    }
}

void DashboardStore::shutdown() {
    // Repeats the stopping steps of stopMonitoring() instead of calling it, since that would
    // assign the observed flag during destruction too. After an explicit shutdown the destructor's
    // second call finds no stream and just shuts the reaper down again.
    if (monitoringStream_) {
        ++monitoringGeneration_;
        reaper_.reap(std::move(monitoringStream_));
    }
    reaper_.shutdown();
    if (liveness_) {
        setIsMonitoring(false);
    }
}

// MARK: Per-sample tick

void DashboardStore::recordSourceUpdates(const SystemMetricSample& sample) {
    // A reading that is missing leaves the earlier time in place, so the map tells when a source
    // last delivered, not when it was last asked. With CPU readings at 10 and 12 and none at 14,
    // the entry stays at 12.
    const auto record = [&](bool available, DataSourceMetricID id) {
        if (available) {
            lastSuccessfulSourceUpdates_[id] = sample.timestamp;
        }
    };
    record(sample.cpuUsage.isAvailable(), DataSourceMetricID::cpu);
    record(sample.temperatureCelsius.isAvailable(), DataSourceMetricID::temperature);
    record(sample.fanRPM.isAvailable(), DataSourceMetricID::fan);
    record(sample.gpuUsage.isAvailable(), DataSourceMetricID::gpu);
    record(sample.memoryUsage.isAvailable(), DataSourceMetricID::memory);
    record(sample.diskBytesPerSecond.isAvailable(), DataSourceMetricID::disk);
    const auto presence = sample.batteryPower.presence.kind;
    // The battery reading has a time of its own, which is used instead of the sample's. A definite
    // "no battery" counts as a successful answer; an unknown presence does not.
    if (sample.batteryPower.sampledAt && presence != BatteryPresence::Kind::unknown) {
        lastSuccessfulSourceUpdates_[DataSourceMetricID::battery] = *sample.batteryPower.sampledAt;
    }
}

void DashboardStore::updateTrayAbnormalStart(const SystemMetricSample& sample) {
    std::optional<double> topTaskCPU;
    if (!liveTasks_.empty()) {
        topTaskCPU = liveTasks_.front().cpu;
    }
    // Keeps the start of the current abnormal stretch. For abnormal samples at 10 and 12, a normal
    // one at 14 and an abnormal one at 16, the start is 10, 10, none and then 16. It depends on
    // liveTasks_ being up to date, so handle() calls it after updateLiveTasks().
    if (isAbnormal(trayPresentationState(&sample, topTaskCPU))) {
        if (!trayAbnormalStartedAt_) {
            trayAbnormalStartedAt_ = sample.timestamp;
        }
    } else {
        trayAbnormalStartedAt_.reset();
    }
}

// Handles one sample on the main thread. The steps depend on each other: ranking reads the
// previous tick's allTasks_, the tasks are then rebuilt, and the live tasks, selection, tray state
// and incidents are derived from the new ones. Moving a step can make it work on data from the
// previous tick.
void DashboardStore::handle(SystemMetricSample incoming) {
    // 1. Battery presence: only a definite answer replaces the confirmed one.
    if (incoming.batteryPower.presence.kind != BatteryPresence::Kind::unknown) {
        confirmedBatteryPresence_ = incoming.batteryPower.presence;
    }
    // 2. Data sources.
    recordSourceUpdates(incoming);
    // Nothing reads the process lists of past samples, so the history keeps its
    // samples without one; an hour of samples does not hold an hour of processes.
    std::vector<ProcessMetric> processes = std::move(incoming.processMetrics);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the
    // history copy is made. The list is then put back for the grouping and target steps below.
    incoming.processMetrics = {};
    SystemMetricSample forHistory = incoming;
    incoming.processMetrics = std::move(processes);
    // 3. Latest sample.
    setLatestSystemSample(std::move(incoming));
    // From here on the stored sample is read, as incoming has been moved from. The reference stays
    // good as long as no later step assigns or resets latestSystemSample_.
    const SystemMetricSample& sample = *latestSystemSample_;
    // 4. History.
    sampleHistory_.append(std::move(forHistory));
    registrar_.notify(Property::sampleHistory);
    // 5. Recovery check.
    std::optional<DashboardRecoveryState> outcome;
    // Runs only while a check is in progress. A decided state ends the check at once, so later
    // samples cannot change it, and the outcome is kept aside until the tracker has seen this
    // sample in step 14.
    if (recoveryEvaluator_) {
        const DashboardRecoveryState state = recoveryEvaluator_->evaluate(sample);
        setRecoveryState(state);
        if (state != DashboardRecoveryState::recovering) {
            outcome = state;
            recoveryEvaluator_.reset();
        }
    }
    // 6. Grouping.
    // Grouped into the last tick's loads, whose storage it reuses.
    ApplicationLoad::loads(sample.processMetrics, groupingScratch_, recycledLoads_);
    std::vector<ApplicationLoad> rawLoads = std::move(recycledLoads_);
    // The move may leave anything behind, so the member is brought to a known empty state until
    // step 10 gives the loads back.
    recycledLoads_.clear();
    // The selection falls back to the raw order, not the smoothed one.
    const auto firstBusy = std::find_if(rawLoads.begin(), rawLoads.end(),
                                        [](const ApplicationLoad& load) { return load.loadScore() > 0; });
    // Copied now, because the loads may be cleared or moved before the selection step needs the
    // id. With scores 0, 0 and 3 in grouping order, the third source is the fallback.
    const std::string fallbackTaskID = firstBusy == rawLoads.end() ? std::string() : firstBusy->id;
    // 7. First-sample rule: a sampler's first process sample has no rates yet, so an
    // all-zero first sample would only rank the sources by name.
    bool rankNothing = false;
    if (!rawLoads.empty()) {
        // Counts just the samples that produced at least one load, so empty samples at the start
        // do not use up the first-sample rule. A later sample with all scores at zero is ranked as
        // usual.
        ++processMetricSampleCount_;
        rankNothing = processMetricSampleCount_ == 1 &&
                      std::all_of(rawLoads.begin(), rawLoads.end(),
                                  [](const ApplicationLoad& load) { return load.loadScore() == 0; });
    }
    // 8. Ranking and stable targets.
    if (rankNothing) {
        // Empty input also makes rankLoads() and stabilizeTargets() forget their state. The next
        // sample therefore starts from its own raw scores instead of being averaged with these
        // zeros.
        rawLoads.clear();
    }
    std::vector<ApplicationLoad> stable =
        stabilizeTargets(rankLoads(std::move(rawLoads), sample.timestamp), sample.timestamp);
    // 9. End-process targets.
    rebuildTerminationTargets(sample);
    // 10. Tasks, each rebuilt in the storage of the previous tick's task of its
    // source, so that a steady machine costs next to no allocation.
    const bool tasksChanged = assignTasks(stable);
    // Kept for two reasons: the next grouping reuses the storage, and refreshTexts() rebuilds the
    // tasks from these loads between samples. Their order must stay that of allTasks_.
    recycledLoads_ = std::move(stable);
    if (tasksChanged) {
        registrar_.notify(Property::allTasks);
    }
    // 11. Live tasks.
    updateLiveTasks();
    // 12. Selection.
    repairSelection(fallbackTaskID);
    // 13. tray abnormal start.
    updateTrayAbnormalStart(sample);
    // 14. Incidents: the tracker's own update first, so that a cool sample has already
    // closed the incident when an outcome arrives.
    if (liveTasks_.empty()) {
        incidentTracker_.update(sample, nullptr);
    } else {
        // A local copy of what the tracker needs; it has to live until update() returns, as a
        // pointer to it is passed.
        const DashboardIncidentSource top = DashboardIncidentSource::from(liveTasks_.front());
        incidentTracker_.update(sample, &top);
    }
    if (outcome) {
        incidentTracker_.recordRecovery(*outcome, sample.timestamp);
    }
    publishIncidents();
}

void DashboardStore::updateLiveTasks() {
    const std::size_t liveCount = std::min(allTasks_.size(), liveTaskCount);
    // The sizes are compared first, which also keeps std::equal within range: when they match,
    // allTasks_ has at least as many elements as liveTasks_. Observers are notified just when the
    // visible head of the list differs.
    const bool liveChanged = liveTasks_.size() != liveCount ||
                             !std::equal(liveTasks_.begin(), liveTasks_.end(), allTasks_.begin());
    if (liveChanged) {
        liveTasks_.resize(liveCount);
        // Assigns over existing elements, so their strings and vectors can keep their storage from
        // one tick to the next.
        std::copy(allTasks_.begin(), allTasks_.begin() + static_cast<std::ptrdiff_t>(liveCount), liveTasks_.begin());
        registrar_.notify(Property::liveTasks);
    }
}

void DashboardStore::refreshTexts() {
    // Rebuilds tasks without waiting for a sample after a change of language. With no tasks, or
    // with the memos already in the current language, there is nothing to redo. Ranking, targets
    // and selection are left alone, because ids and order stay the same.
    if (allTasks_.empty() || interfaceLanguageCode() == taskMemoLanguage_) return;
    // `recycledLoads_` still holds the sources the tasks were made of, in their order.
    if (assignTasks(recycledLoads_)) registrar_.notify(Property::allTasks);
    updateLiveTasks();
}

// Rebuilds allTasks_ in the order of the loads and returns whether anything differs. It first
// pairs each load with a previous task by id, then moves the paired tasks and their memos into new
// lists and updates them in place. allTasks_ and taskMemos_ are parallel: entry i of one belongs
// to entry i of the other.
bool DashboardStore::assignTasks(const std::vector<ApplicationLoad>& loads) {
    // Which previous task each load reuses; of two with one id the first. All
    // found before any is moved, as the index views the old tasks' ids.
    previousTaskIndex_.clear();
    for (std::size_t i = 0; i < allTasks_.size(); ++i) {
        previousTaskIndex_.emplace_back(std::string_view(allTasks_[i].id), i);
    }
    // By id, then position: the first of two tasks with one id comes first.
    std::sort(previousTaskIndex_.begin(), previousTaskIndex_.end());
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    reusedTasks_.assign(loads.size(), none);
    std::vector<bool>& taken = takenTasks_;
    taken.assign(allTasks_.size(), false);
    for (std::size_t i = 0; i < loads.size(); ++i) {
        const std::string_view id = loads[i].id;
        const auto found = std::lower_bound(previousTaskIndex_.begin(), previousTaskIndex_.end(), id,
                                            [](const auto& entry, std::string_view wanted) { return entry.first < wanted; });
        // A previous task can be moved out just once, so a second load with the same id gets a
        // fresh task. With old tasks A, B, A and loads B, A, A, the loads get old task 1, old task
        // 0 and none: the last search lands on task 0 again, which is taken.
        if (found != previousTaskIndex_.end() && found->first == id && !taken[found->second]) {
            taken[found->second] = true;
            reusedTasks_[i] = found->second;
        }
    }
    // The entries view strings inside allTasks_, and the loop below moves those tasks away.
    // Clearing drops the views before they can dangle and keeps the capacity.
    previousTaskIndex_.clear();

    // Texts kept in another language are not reused.
    std::string language = interfaceLanguageCode();
    if (language != taskMemoLanguage_) {
        // Sized to the old tasks, because the loop below indexes the memos with the old task
        // positions.
        taskMemos_.assign(allTasks_.size(), DashboardTaskMemo());
        taskMemoLanguage_ = std::move(language);
    }
    nextTasks_.clear();
    nextTaskMemos_.clear();
    bool changed = loads.size() != allTasks_.size();
    for (std::size_t i = 0; i < loads.size(); ++i) {
        DashboardTask task;
        DashboardTaskMemo memo;
        if (reusedTasks_[i] != none) {
            // A task that merely changed its place counts as a change too, since observers see an
            // ordered list.
            changed |= reusedTasks_[i] != i;
            task = std::move(allTasks_[reusedTasks_[i]]);
            memo = std::move(taskMemos_[reusedTasks_[i]]);
        } else {
            changed = true;
        }
        const ApplicationLoad& load = loads[i];
        // The compound assignment evaluates its right side even when changed is already true. A
        // short-circuiting "changed || ..." would skip assign() and leave the remaining tasks with
        // old values.
        changed |= task.assign(load, memo.classification(load, &terminationController_, &classificationScratch_),
                               &memo, &treeScratch_);
        nextTasks_.push_back(std::move(task));
        nextTaskMemos_.push_back(std::move(memo));
    }
    // Swapping keeps both buffers alive for the next tick; the old, partly moved-from entries are
    // then cleared from the spare lists.
    allTasks_.swap(nextTasks_);
    taskMemos_.swap(nextTaskMemos_);
    nextTasks_.clear();
    nextTaskMemos_.clear();
    return changed;
}

// Rebuilt in full for each sample, so a process that has gone or may no longer be offered loses
// its entry. The keys are the node ids that requestTermination() looks up.
void DashboardStore::rebuildTerminationTargets(const SystemMetricSample& sample) {
    std::unordered_map<std::string, ProcessTerminationTarget> targets;
    targets.reserve(sample.processMetrics.size());
    for (const ProcessMetric& process : sample.processMetrics) {
        ProcessTerminationTarget target = ProcessTerminationTarget::from(process);
        // Offered only where the controller's own listing checks would pass.
        if (!terminationController_.mayOffer(target)) {
            continue;
        }
        // The first process with a key wins.
        targets.try_emplace(processNodeID(process.identity), std::move(target));
    }
    processTerminationTargets_ = std::move(targets);
}

// MARK: Ranking

std::vector<ApplicationLoad> DashboardStore::rankLoads(std::vector<ApplicationLoad> loads, Date at) {
    // With no loads both the scores and the hold time are forgotten, so the next loads start
    // afresh. Otherwise the scores are smoothed on every call, while the order is reconsidered
    // only after the hold has passed.
    if (loads.empty()) {
        smoothedTaskScores_.clear();
        lastTaskRankingUpdate_.reset();
        return {};
    }
    std::unordered_map<std::string_view, std::size_t> byID;
    byID.reserve(loads.size());
    for (std::size_t i = 0; i < loads.size(); ++i) {
        // The keys view ids inside loads, so the map must not be used once the loads are moved
        // into the result.
        byID.try_emplace(loads[i].id, i);  // of two loads with one id the first wins
    }
    // A source that disappears loses its history; if it returns, it starts from its raw score.
    std::erase_if(smoothedTaskScores_, [&](const auto& entry) { return !byID.contains(std::string_view(entry.first)); });
    for (const ApplicationLoad& load : loads) {
        const double raw = load.loadScore();
        const auto previous = smoothedTaskScores_.find(load.id);
        if (previous == smoothedTaskScores_.end()) {
            smoothedTaskScores_.emplace(load.id, raw);
        } else {
            // Blends the new score with the previous blend, so a short spike moves a source less
            // than a lasting load does.
            previous->second = newScoreWeight * raw + previousScoreWeight * previous->second;
        }
    }
    // There is no earlier order to preserve, so the grouping order is taken as it is and the hold
    // starts now.
    if (allTasks_.empty()) {
        lastTaskRankingUpdate_ = at;
        return loads;
    }

    // The previous order of the sources still present, then the new ones in grouping order.
    std::vector<std::size_t> order;
    order.reserve(loads.size());
    std::vector<bool> placed(loads.size(), false);
    const auto place = [&](std::string_view id) {
        const auto found = byID.find(id);
        // Skips sources that have gone and loads already placed, so an index enters the order at
        // most once. That matters further down, where each index is moved from.
        if (found != byID.end() && !placed[found->second]) {
            placed[found->second] = true;
            order.push_back(found->second);
        }
    };
    for (const DashboardTask& task : allTasks_) {
        place(task.id);
    }
    for (const ApplicationLoad& load : loads) {
        place(load.id);
    }

    // While holding, sources keep their places even if their scores have changed a lot; new ones
    // join at the end. A missing time counts as not holding.
    const bool holding = lastTaskRankingUpdate_ && secondsBetween(*lastTaskRankingUpdate_, at) < rankingHoldSeconds;
    if (!holding) {
        // Insertion: a source moves left only past neighbours it beats by more than the margin.
        std::vector<double> scores;
        scores.reserve(order.size());
        for (const std::size_t index : order) {
            scores.push_back(smoothedTaskScores_.at(loads[index].id));
        }
        for (std::size_t i = 1; i < order.size(); ++i) {
            // Suppose the margin were 5 and the scores 20, 24, 30. 24 stays behind 20, as the gap
            // is 4; 30 passes 24 and then 20, giving 30, 20, 24. The result need not be fully
            // sorted: close scores keep their old order, which stops sources from swapping back
            // and forth.
            for (std::size_t j = i; j > 0 && scores[j] > scores[j - 1] + overtakingMargin; --j) {
                std::swap(scores[j], scores[j - 1]);
                std::swap(order[j], order[j - 1]);
            }
        }
        lastTaskRankingUpdate_ = at;
    }

    std::vector<ApplicationLoad> result;
    result.reserve(order.size());
    for (const std::size_t index : order) {
        result.push_back(std::move(loads[index]));
    }
    return result;
}

// Keeps the target process of each source steady between refreshes, so that it does not jump
// between processes of similar load. The order of the loads is not changed.
std::vector<ApplicationLoad> DashboardStore::stabilizeTargets(std::vector<ApplicationLoad> loads, Date at) {
    if (loads.empty()) {
        stableTargetPIDs_.clear();
        lastTargetRankingUpdate_.reset();
        return {};
    }
    std::unordered_set<std::string_view> ids;
    ids.reserve(loads.size());
    for (const ApplicationLoad& load : loads) {
        ids.insert(load.id);
    }
    std::erase_if(stableTargetPIDs_, [&](const auto& entry) { return !ids.contains(entry.first); });

    const bool refreshing =
        !lastTargetRankingUpdate_ || secondsBetween(*lastTargetRankingUpdate_, at) >= rankingHoldSeconds;
    // Outside a refresh the remembered pid is looked up among this sample's processes, and the
    // target becomes that process with its current readings. If it is no longer there, the target
    // chosen by the grouping stands and is remembered below.
    for (ApplicationLoad& load : loads) {
        if (!refreshing) {
            const auto kept = stableTargetPIDs_.find(load.id);
            if (kept != stableTargetPIDs_.end()) {
                const auto member = std::find_if(load.processes.begin(), load.processes.end(),
                                                 [&](const ProcessMetric& p) { return p.identity.pid == kept->second; });
                if (member != load.processes.end() && !(*member == load.target)) {
                    load.target = *member;
                }
            }
        }
        stableTargetPIDs_[load.id] = load.target.identity.pid;
    }
    // The time moves on at a refresh alone; updating it on each call would keep pushing the next
    // refresh away.
    if (refreshing) {
        lastTargetRankingUpdate_ = at;
    }
    return loads;
}

// MARK: Selection

const DashboardTask* DashboardStore::selectedTask() const { return selection().selectedTask(); }

void DashboardStore::selectTask(const std::string& id) {
    const auto found =
        std::find_if(allTasks_.begin(), allTasks_.end(), [&](const DashboardTask& task) { return task.id == id; });
    // An id that is not in the current list leaves the selection as it was. Otherwise the process
    // selection moves to the new task's target, so it does not keep pointing into the former task.
    if (found == allTasks_.end()) {
        return;
    }
    const DashboardTask& task = *found;
    setSelectedTaskID(id);
    const DashboardProcessNode* target = task.targetNode();
    setSelectedProcessID(target ? std::optional<std::string>(target->id) : std::nullopt);
}

void DashboardStore::selectProcess(const std::string& id) {
    const DashboardTask* task = selectedTask();
    // A process can be selected only within the selected task; other ids are ignored.
    if (task && task->node(id)) {
        setSelectedProcessID(id);
    }
}

// Called after the tasks were rebuilt. The task is repaired first, because the process is then
// checked against it: a selected process still in the task is kept, otherwise the task's target is
// selected, or nothing if there is none.
void DashboardStore::repairSelection(const std::string& fallbackTaskID) {
    if (!selectedTask()) {
        setSelectedTaskID(fallbackTaskID);
    }
    const DashboardTask* task = selectedTask();
    if (selectedProcessID_ && task && task->node(*selectedProcessID_)) {
        return;
    }
    const DashboardProcessNode* target = task ? task->targetNode() : nullptr;
    setSelectedProcessID(target ? std::optional<std::string>(target->id) : std::nullopt);
}

// MARK: Ending a process

void DashboardStore::requestTermination(const DashboardTask& task, const DashboardProcessNode& process) {
    const auto target = processTerminationTargets_.find(process.id);
    // Without an entry from the latest sample the process is not offered for ending, and no
    // confirmation is raised.
    if (target == processTerminationTargets_.end()) {
        return;
    }
    // A repeated request for the same process escalates: a graceful attempt that ends as
    // unresponsive makes the next one forced. If the forced attempt fails as well, the phase is
    // failed, so a further request is graceful again.
    const bool unresponsive = terminationStatus_ && terminationStatus_->processNodeID == process.id &&
                              terminationStatus_->phase == DashboardTerminationPhase::unresponsive;
    const ProcessTerminationSignal mode = unresponsive ? ProcessTerminationSignal::forced : ProcessTerminationSignal::graceful;
    // The target is in place before the pending request announces the confirmation.
    pendingTerminationTarget_ = target->second;
    setTerminationMessage(std::nullopt);
    setPendingTermination(DashboardPendingTermination{task, process, mode});
}

std::optional<std::pair<DashboardPendingTermination, ProcessTerminationTarget>> DashboardStore::takePendingTermination() {
    if (!pendingTermination_ || !pendingTerminationTarget_) {
        return std::nullopt;
    }
    // Copied before both members are cleared. Taking the pair empties the request, so confirming
    // twice runs it once.
    auto pair = std::make_pair(*pendingTermination_, *pendingTerminationTarget_);
    pendingTerminationTarget_.reset();
    setPendingTermination(std::nullopt);
    return pair;
}

void DashboardStore::cancelPendingTermination() {
    pendingTerminationTarget_.reset();
    setPendingTermination(std::nullopt);
}

bool DashboardStore::confirmTermination() {
    auto pending = takePendingTermination();
    if (!pending) {
        return false;
    }
    // Its own main-thread job, like a task started from the alert's action.
    std::weak_ptr<Liveness> alive = liveness_;
    // The job owns its request and target, so a new request made before it runs cannot change what
    // is ended.
    executor_.post([this, alive, request = std::move(pending->first), target = std::move(pending->second)] {
        if (!alive.expired()) {
            runTermination(request, target);
        }
    });
    return true;
}

void DashboardStore::runTermination(const DashboardPendingTermination& request, const ProcessTerminationTarget& target) {
    // A copy, because latestSystemSample_ is replaced by new samples while the exit checks run.
    // Recovery has to be compared with the state before the process ended.
    const std::optional<SystemMetricSample> baseline = latestSystemSample_;
    const ProcessTerminationResult result = terminationController_.terminate(target, request.mode);
    // Covers every result other than a sent signal. The attempt ends here: no exit check is
    // started, and the failure is written to the incident.
    if (result.kind != ProcessTerminationResult::Kind::signalSent) {
        setTerminationStatus(statusFor(request, DashboardTerminationPhase::failed));
        setTerminationMessage(messageFor(request, DashboardTerminationMessage::Kind::notSent, result));
        recordTerminationFailure(request);
        return;
    }
    setTerminationStatus(statusFor(request, DashboardTerminationPhase::verifying));
    // A recovery check of an earlier attempt stops; its state stays until this one ends.
    recoveryEvaluator_.reset();
    setTerminationMessage(messageFor(request, DashboardTerminationMessage::Kind::confirming));
    std::weak_ptr<Liveness> alive = liveness_;
    // The checks run as later main-thread jobs; samples keep being handled in between.
    terminationController_.waitForExit(target, executor_, [this, alive, request, baseline](bool stillRunning) {
        // The checks may finish after the store is gone, so the token is tested before a member is
        // used.
        if (alive.expired()) {
            return;
        }
        if (stillRunning) {
            handleProcessStillRunning(request);
        } else {
            handleProcessExited(request, baseline);
        }
    });
}

void DashboardStore::handleProcessExited(const DashboardPendingTermination& request,
                                         const std::optional<SystemMetricSample>& baseline) {
    setTerminationStatus(statusFor(request, DashboardTerminationPhase::exited));
    setTerminationMessage(messageFor(request, DashboardTerminationMessage::Kind::exited));
    // With no sample from before the attempt there is nothing to compare with, so no recovery
    // check starts and no incident entry is written.
    if (!baseline) {
        setRecoveryState(DashboardRecoveryState::insufficientData);
        return;
    }
    setRecoveryContext(DashboardRecoveryContext{request.task.id, request.task.application, request.process.id,
                                                request.process.name, request.process.pid, baseline->timestamp,
                                                RecoveryEvaluator::defaultObservationWindow,
                                                DashboardRecoveryMetrics(*baseline)});
    // Uses the baseline's time and values, so that an incident opened by this call begins with the
    // state before the process ended.
    recordTermination(request, baseline->timestamp, &*baseline);
    publishIncidents();
    // Later samples are judged by this evaluator in step 5 of handle(), which drops it once the
    // state is decided. Until then the state set below remains recovering.
    recoveryEvaluator_ = RecoveryEvaluator{*baseline, baseline->timestamp, RecoveryEvaluator::defaultObservationWindow};
    setRecoveryState(DashboardRecoveryState::recovering);
}

void DashboardStore::handleProcessStillRunning(const DashboardPendingTermination& request) {
    // A graceful attempt leaves the phase open for a forced one, while a forced attempt has
    // nothing stronger to follow it. Both are recorded as failures, so the incident closes even if
    // the user then tries again.
    setTerminationStatus(statusFor(request, isForced(request) ? DashboardTerminationPhase::failed
                                                              : DashboardTerminationPhase::unresponsive));
    setTerminationMessage(messageFor(request, DashboardTerminationMessage::Kind::stillRunning));
    recordTerminationFailure(request);
}

void DashboardStore::recordTerminationFailure(const DashboardPendingTermination& request) {
    recoveryEvaluator_.reset();
    setRecoveryState(DashboardRecoveryState::terminationFailed);
    // Before the first sample there is no sample time to use, so the clock supplies one and the
    // tracker gets no sample.
    const Date at = latestSystemSample_ ? latestSystemSample_->timestamp : currentDate();
    recordTermination(request, at, latestSystemSample_ ? &*latestSystemSample_ : nullptr);
    // Must follow recordTermination(): that call writes the action to the open incident, or opens
    // one, and this call closes it. In the reverse order the action could open a new incident that
    // nothing here would close.
    incidentTracker_.recordRecovery(DashboardRecoveryState::terminationFailed, at);
    publishIncidents();
}

void DashboardStore::recordTermination(const DashboardPendingTermination& request, Date at,
                                       const SystemMetricSample* sample) {
    incidentTracker_.recordTermination(DashboardIncidentSource::from(request.task), actionProcessName(request), at, sample);
}

// MARK: Derived values

LiveDiagnosisSelection DashboardStore::selection() const {
    // Bundles the current lists, ids, status and targets, so that the selection getters of the
    // store derive their answers from the same state.
    return LiveDiagnosisSelection{allTasks_,         liveTasks_,         selectedTaskID_,
                                  selectedProcessID_, terminationStatus_, processTerminationTargets_};
}

std::vector<DashboardTask> DashboardStore::displayedTasks() const { return selection().displayedTasks(); }

std::optional<DashboardProcessNode> DashboardStore::selectedProcessNode() const {
    const DashboardProcessNode* node = selection().selectedProcessNode();
    // Returns a copy, so the caller's node does not depend on the task list, which the next tick
    // rebuilds.
    return node ? std::optional<DashboardProcessNode>(*node) : std::nullopt;
}

bool DashboardStore::canTerminateSelectedProcess() const { return selection().canTerminateSelectedProcess(); }

std::optional<DashboardTerminationStatus> DashboardStore::selectedTerminationStatus() const {
    return selection().selectedTerminationStatus();
}

TaskDiagnosis DashboardStore::selectedDiagnosis() const { return selection().selectedDiagnosis(); }

std::vector<DataSourceDescriptor> DashboardStore::dataSources() const {
    return dataSourceDescriptors(latestSample(), monitoringInterval_, lastSuccessfulSourceUpdates_);
}

// The namespace is spelled out because inside the class the bare name finds the member, which
// hides the free function. The same goes for the other forwarding methods whose names match a free
// function.
std::string DashboardStore::latestSampleText() const { return quelvara::latestSampleText(latestSample()); }

std::string DashboardStore::percentText(const SensorReading<double>& reading) { return quelvara::percentText(reading); }

std::string DashboardStore::batteryStatusLine(const BatteryPowerReadings& battery) {
    return quelvara::batteryStatusLine(battery);
}

std::vector<HeatTrendPoint> DashboardStore::trendSamples(double windowSeconds) const {
    return heatTrendPoints(sampleHistory_.samples(), windowSeconds, sampleHistory_.firstSequence());
}

std::vector<HardwareTrendPoint> DashboardStore::hardwareTrendPoints(double windowSeconds) const {
    return quelvara::hardwareTrendPoints(sampleHistory_.samples(), windowSeconds, sampleHistory_.firstSequence());
}

std::vector<DashboardSensorStatus> DashboardStore::sensorStatuses() const {
    return dashboardSensorStatuses(latestSample());
}

// Passes the remembered presence along with the latest sample, so a sample with unknown presence
// does not erase an earlier definite answer.
bool DashboardStore::showsBattery() const { return quelvara::showsBattery(latestSample(), confirmedBatteryPresence_); }

OverviewFourthMetricPresentation DashboardStore::batteryOrDiskMetric() const {
    return quelvara::batteryOrDiskMetric(latestSample(), confirmedBatteryPresence_);
}

TrayPresentation DashboardStore::trayPresentation() const {
    return makeTrayPresentation(latestSample(), allTasks_, trayAbnormalStartedAt_);
}

// The caller supplies the replacement tracker and with it the source of new incident ids. A
// recovery check in progress and the termination status are not touched.
void DashboardStore::clearIncidentHistory(DashboardIncidentTracker emptyTracker) {
    incidentTracker_ = std::move(emptyTracker);
    setIncidents({});
}

}  // namespace quelvara
