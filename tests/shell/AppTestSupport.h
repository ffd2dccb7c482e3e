#pragma once

#include <QCoreApplication>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "SharedInterfaceTestSupport.h"
#include "StoreTestSupport.h"
#include "diagnosis/DashboardStore.h"
#include "sampling/ProcessIdentityReading.h"
#include "sampling/SignalSending.h"
#include "services/AppPreferences.h"
#include "support/IdleMonitor.h"
#include "support/ManualExecutor.h"
#include "shell/common/DashboardPage.h"
#include "shell/common/DashboardStoreAdapter.h"
#include "shell/common/DashboardStorePageActions.h"

namespace quelvara::testing {

// A kernel with a few of the user's processes; it counts the signals it is asked to send.
class FakeKernel final : public ProcessIdentityReading, public SignalSending {
public:
    ProcessIdentityRead readTarget(std::int32_t pid) const override {
        const auto it = processes.find(pid);
        if (it == processes.end()) return ProcessIdentityRead::gone();
        return ProcessIdentityRead::present(it->second);
    }
    ProcessHandle open(std::int32_t pid) override { return ProcessHandle::opened(pid, -1); }
    int send(ProcessTerminationSignal, const ProcessHandle&) override {
        ++sent;
        return 0;
    }

    std::map<std::int32_t, ProcessTerminationTarget> processes;
    int sent = 0;
};

constexpr std::uint32_t kUser = 1000;


// A hot sample (serious thermal state) with one busy process.
inline SystemMetricSample hotSample(double at, const ProcessMetric& busy) {
    SystemMetricSample sample;
    sample.timestamp = dateFromSecondsSince1970(at);
    sample.cpuUsage = SensorReading<double>::available(85, "/proc/stat CPU ticks");
    sample.temperatureCelsius = SensorReading<double>::available(82, "thermal zone");
    sample.thermalState = SystemThermalState::serious;
    sample.processMetrics = {busy};
    return sample;
}

// A store over a fake kernel and virtual time, with preferences in memory, and
// the Qt adapter views listen to.
class AppFixture : public InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        kernel = std::make_shared<FakeKernel>();
        preferences = std::make_unique<AppPreferences>(defaults);
        store = std::make_unique<DashboardStore>(executor, std::nullopt, preferences->monitoringInterval(),
                                                 ProcessTerminationController(kernel, kernel, kUser, 4242),
                                                 &makeIdleMonitor);
        adapter = std::make_unique<DashboardStoreAdapter>(store->observation());
        actions = std::make_unique<DashboardStorePageActions>(*store);
    }
    void TearDown() override {
        actions.reset();
        adapter.reset();
        store->shutdown();
        store.reset();
        preferences.reset();
        InterfaceTest::TearDown();
    }

    // What the shell hands a page: the store to read and its operations over the same store.
    DashboardPageContext pageContext(const DashboardLayoutMetrics& layout) const {
        return DashboardPageContext{*store, *actions, *adapter, layout};
    }

    // Lets queued widget work, deferred deletions and the adapter's batch run.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Feeds a hot sample of one busy process the kernel knows; returns its pid.
    std::int32_t feedBusyProcess(double at = 1'700'000'100.0) {
        const ProcessMetric busy = busyProcess(300, "cc1plus", 95);
        kernel->processes[busy.identity.pid] = ProcessTerminationTarget::from(busy);
        store->handle(hotSample(at, busy));
        return busy.identity.pid;
    }

    ManualExecutor executor;
    std::shared_ptr<FakeKernel> kernel;
    std::unique_ptr<AppPreferences> preferences;
    std::unique_ptr<DashboardStore> store;
    std::unique_ptr<DashboardStoreAdapter> adapter;
    std::unique_ptr<DashboardStorePageActions> actions;
};

template <class T = QWidget>
T* findNamed(const QObject& root, const char* name) {
    return root.findChild<T*>(QString::fromLatin1(name));
}

}  // namespace quelvara::testing
