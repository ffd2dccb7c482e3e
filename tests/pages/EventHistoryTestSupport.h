#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diagnosis/DashboardStore.h"
#include "diagnosis/DerivedTestSupport.h"
#include "diagnosis/StoreTestSupport.h"
#include "support/IdleMonitor.h"

namespace quelvara::eventtest {

using quelvara::testing::at;

// A real store fed with scripted samples over a fake kernel. Incident ids are
// lower-case UUIDs "00000000-0000-4000-a000-00000000000N", so that the page's
// upper-casing shows.
class EventStoreTest : public quelvara::testing::DerivedTest {
protected:
    void SetUp() override {
        DerivedTest::SetUp();
        auto counter = std::make_shared<int>(0);
        store = std::make_unique<DashboardStore>(
            executor, std::nullopt, MonitoringInterval::twoSeconds,
            ProcessTerminationController(kernel, kernel, storetest::kUser, storetest::kSelfPID), &quelvara::testing::makeIdleMonitor,
            DashboardIncidentTracker([counter] {
                const std::string n = std::to_string(++*counter);
                return "00000000-0000-4000-a000-" + std::string(12 - n.size(), '0') + n;
            }));
    }
    void TearDown() override {
        store->shutdown();
        store.reset();
        DerivedTest::TearDown();
    }

    // A sample the tracker counts as hot whatever the readings (thermal state fair),
    // with one source `name` at 1 % of a core, so that the machine figure is the peak.
    // `project` becomes the source's detail ("name · project").
    SystemMetricSample hot(double cpu, std::optional<double> temperature, const std::string& name,
                           std::optional<std::string> project = std::nullopt) {
        SystemMetricSample sample;
        sample.timestamp = at(clock);
        sample.thermalState = SystemThermalState::fair;
        sample.cpuUsage = SensorReading<double>::available(cpu, "cpu");
        sample.temperatureCelsius = temperature ? SensorReading<double>::available(*temperature, "smc")
                                                : SensorReading<double>::unsupported("no sensor");
        sample.processMetrics = {storetest::lineage(pidFor(name), name, 1.0)};
        if (project) sample.processMetrics[0].command = RedactedCommandSummary(name, std::move(project));
        return sample;
    }
    // A calm sample without readings: it closes an open incident and moves no peak.
    SystemMetricSample calm() {
        SystemMetricSample sample;
        sample.timestamp = at(clock);
        sample.thermalState = SystemThermalState::nominal;
        sample.cpuUsage = SensorReading<double>::available(0, "cpu");
        sample.temperatureCelsius = SensorReading<double>::unsupported("no sensor");
        return sample;
    }
    void feed(SystemMetricSample sample) {
        for (const auto& process : sample.processMetrics) kernel->add(process);
        store->handle(std::move(sample));
        executor.runPending();
    }

    // Opens an incident on `name` with these peaks, keeps it `seconds` and, unless
    // `keepOpen`, closes it with a calm sample (recovered without action).
    // Returns the incident's id.
    std::string incident(const std::string& name, double cpu, std::optional<double> temperature,
                         double seconds = 10, bool keepOpen = false, std::optional<std::string> project = std::nullopt) {
        feed(hot(cpu, temperature, name, std::move(project)));
        const std::string id = store->incidents().front().id;
        clock += seconds;
        if (!keepOpen) feed(calm());
        clock += 30;
        return id;
    }

    // An incident whose top source is ended for real (the fake kernel lets it exit)
    // and whose recovery check decides after 120 s: improved when the machine cooled
    // but stayed hot, else no improvement.
    std::string endedIncident(const std::string& name, bool improves) {
        feed(hot(90, 88, name));
        const std::string id = store->incidents().front().id;
        const DashboardTask task = store->allTasks().at(0);
        store->requestTermination(task, task.processTree.at(0));
        EXPECT_TRUE(store->confirmTermination());
        executor.runPending();
        executor.advance(Seconds(0.2));
        EXPECT_EQ(store->recoveryState(), DashboardRecoveryState::recovering);
        clock += 120;
        feed(improves ? hot(20, 60, "zsh") : hot(90, 88, "zsh"));
        clock += 30;
        return id;
    }

    const DashboardIncident& byID(const std::string& id) const {
        for (const auto& incident : store->incidents()) {
            if (incident.id == id) return incident;
        }
        throw std::runtime_error("no incident " + id);
    }

    ManualExecutor executor;
    std::shared_ptr<storetest::FakeProcessTable> kernel = std::make_shared<storetest::FakeProcessTable>();
    std::unique_ptr<DashboardStore> store;
    double clock = 0;

private:
    std::int32_t pidFor(const std::string& name) {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (names_[i] == name) return static_cast<std::int32_t>(100 + i);
        }
        names_.push_back(name);
        return static_cast<std::int32_t>(100 + names_.size() - 1);
    }
    std::vector<std::string> names_;
};

}  // namespace quelvara::eventtest
