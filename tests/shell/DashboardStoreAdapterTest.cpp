#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SharedInterfaceTestSupport.h"
#include "StoreTestSupport.h"
#include "diagnosis/DashboardStore.h"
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

TEST(DashboardStoreAdapter, GoneDuringANotificationIsNotCalled) {
    testing::testApplication();
    ObservationRegistrar registrar;
    // An earlier observer tears down the page that owns the adapter while the
    // store is still telling its observers about the same change.
    std::unique_ptr<DashboardStoreAdapter> page;
    registrar.observe([&](std::string_view) { page.reset(); });
    page = std::make_unique<DashboardStoreAdapter>(registrar);
    DashboardStoreAdapter survivor(registrar);
    Recorder recorder(survivor);

    registrar.notify("isMonitoring");
    EXPECT_EQ(page, nullptr);
    EXPECT_EQ(registrar.observerCount(), 2u);
    QCoreApplication::processEvents();
    ASSERT_EQ(recorder.batches.size(), 1u);
    EXPECT_EQ(recorder.batches.front(), QStringList{"isMonitoring"});
}

TEST(DashboardStoreAdapter, ViewsSeeAWholeTickOfTheStore) {
    testing::testApplication();
    testing::SampleFedStore fed;
    DashboardStore& store = fed.store;
    DashboardStoreAdapter adapter(store.observation());

    // What a view reads when told: the sample and the tasks must belong together.
    std::vector<QStringList> batches;
    std::vector<std::pair<bool, std::size_t>> seen;
    QObject::connect(&adapter, &DashboardStoreAdapter::batchChanged, [&](const QStringList& batch) {
        batches.push_back(batch);
        seen.emplace_back(store.latestSystemSample().has_value(), store.allTasks().size());
    });

    store.handle(testing::busySample());
    EXPECT_TRUE(batches.empty());

    QCoreApplication::processEvents();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_TRUE(batches.front().contains(QString::fromUtf8(DashboardStore::Property::latestSystemSample.data())));
    EXPECT_TRUE(batches.front().contains(QString::fromUtf8(DashboardStore::Property::allTasks.data())));
    EXPECT_EQ(seen.front(), std::make_pair(true, store.allTasks().size()));
    EXPECT_FALSE(store.allTasks().empty());
}

TEST(DashboardStoreAdapter, TouchesNamesAnyOfTheProperties) {
    const QStringList batch{"tasks", "incidents"};
    EXPECT_TRUE(DashboardStoreAdapter::touches(batch, {"isMonitoring", "incidents"}));
    EXPECT_FALSE(DashboardStoreAdapter::touches(batch, {"isMonitoring"}));
}

}  // namespace
}  // namespace quelvara
