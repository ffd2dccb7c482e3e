#include <gtest/gtest.h>

#include <vector>

#include "SharedInterfaceTestSupport.h"
#include "diagnosis/DashboardStore.h"
#include "platform/ProcessIdentityReading.h"
#include "platform/SignalSending.h"
#include "services/MainExecutor.h"
#include "services/Observation.h"
#include "shell/common/DashboardStoreAdapter.h"

namespace quelvara {
namespace {

// What the adapter announced.
struct Recorder {
    explicit Recorder(DashboardStoreAdapter& adapter) {
        QObject::connect(&adapter, &DashboardStoreAdapter::batchChanged,
                         [this](const QStringList& batch) { batches.push_back(batch); });
        QObject::connect(&adapter, &DashboardStoreAdapter::changed,
                         [this](const QString& property) { changes.push_back(property); });
    }
    std::vector<QStringList> batches;
    std::vector<QString> changes;
};

TEST(DashboardStoreAdapter, CoalescesATickIntoOneBatch) {
    testing::testApplication();
    ObservationRegistrar registrar;
    DashboardStoreAdapter adapter(registrar);
    Recorder recorder(adapter);
    auto& batches = recorder.batches;
    auto& changes = recorder.changes;

    for (const char* property : {"latestSample", "sampleHistory", "tasks", "latestSample", "incidents", "tasks"}) {
        registrar.notify(property);
    }
    EXPECT_EQ(batches.size(), 0u);  // nothing during the tick
    QCoreApplication::processEvents();
    ASSERT_EQ(batches.size(), 1u);
    const QStringList expected{"latestSample", "sampleHistory", "tasks", "incidents"};
    EXPECT_EQ(batches.front(), expected);
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes.at(2), QStringLiteral("tasks"));

    QCoreApplication::processEvents();
    EXPECT_EQ(batches.size(), 1u);  // no empty batches

    registrar.notify("isMonitoring");
    QCoreApplication::processEvents();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches.back(), QStringList{"isMonitoring"});
}

TEST(DashboardStoreAdapter, FlushAnnouncesAtOnceAndOnlyOnce) {
    testing::testApplication();
    ObservationRegistrar registrar;
    DashboardStoreAdapter adapter(registrar);
    Recorder recorder(adapter);
    auto& batches = recorder.batches;
    registrar.notify("tasks");
    adapter.flush();
    EXPECT_EQ(batches.size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_EQ(batches.size(), 1u);
}

TEST(DashboardStoreAdapter, StopsObservingWhenGone) {
    testing::testApplication();
    ObservationRegistrar registrar;
    {
        DashboardStoreAdapter adapter(registrar);
        EXPECT_EQ(registrar.observerCount(), 1u);
        registrar.notify("tasks");  // pending, never delivered
    }
    EXPECT_EQ(registrar.observerCount(), 0u);
    registrar.notify("tasks");
    QCoreApplication::processEvents();  // the queued flush of the gone adapter must not run
}

// A kernel in which no process can be found or signalled: the store is only fed samples.
class NoProcesses final : public ProcessIdentityReading, public SignalSending {
public:
    ProcessIdentityRead readTarget(std::int32_t) const override { return ProcessIdentityRead::gone(); }
    ProcessHandle open(std::int32_t) override { return {}; }
    int send(ProcessTerminationSignal, const ProcessHandle&) override { return 1; }
};

ProcessMetric busyProcess(std::int32_t pid, const std::string& name, double cpu) {
    ProcessMetric metric;
    metric.identity = {pid, dateFromSecondsSince1970(1'700'000'000.0 + pid), "/home/user/bin/" + name};
    metric.parentPID = 1;
    metric.processGroupID = pid;
    metric.userID = 1000;
    metric.name = name;
    metric.command = RedactedCommandSummary(name, std::nullopt);
    metric.cpuPercent = cpu;
    metric.duration = 60;
    return metric;
}

TEST(DashboardStoreAdapter, ViewsSeeAWholeTickOfTheStore) {
    testing::testApplication();
    ManualExecutor executor;
    auto kernel = std::make_shared<NoProcesses>();
    DashboardStore store(executor, std::nullopt, MonitoringInterval::twoSeconds,
                         ProcessTerminationController(kernel, kernel, 1000, 4242));
    DashboardStoreAdapter adapter(store.observation());

    // What a view reads when told: the sample and the tasks must belong together.
    std::vector<QStringList> batches;
    std::vector<std::pair<bool, std::size_t>> seen;
    QObject::connect(&adapter, &DashboardStoreAdapter::batchChanged, [&](const QStringList& batch) {
        batches.push_back(batch);
        seen.emplace_back(store.latestSystemSample().has_value(), store.allTasks().size());
    });

    SystemMetricSample sample;
    sample.timestamp = dateFromSecondsSince1970(1'700'000'100.0);
    sample.cpuUsage = SensorReading<double>::available(70, "cpu");
    sample.processMetrics = {busyProcess(300, "cc1plus", 95), busyProcess(400, "node", 40)};
    store.handle(sample);
    EXPECT_TRUE(batches.empty());

    QCoreApplication::processEvents();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_TRUE(batches.front().contains(QString::fromUtf8(DashboardStore::Property::latestSystemSample.data())));
    EXPECT_TRUE(batches.front().contains(QString::fromUtf8(DashboardStore::Property::allTasks.data())));
    EXPECT_EQ(seen.front(), std::make_pair(true, store.allTasks().size()));
    EXPECT_FALSE(store.allTasks().empty());
    store.shutdown();
}

TEST(DashboardStoreAdapter, TouchesNamesAnyOfTheProperties) {
    const QStringList batch{"tasks", "incidents"};
    EXPECT_TRUE(DashboardStoreAdapter::touches(batch, {"isMonitoring", "incidents"}));
    EXPECT_FALSE(DashboardStoreAdapter::touches(batch, {"isMonitoring"}));
}

}  // namespace
}  // namespace quelvara
