/*
 * Checks the adapter that stands between a store's observers and the views. It collects the
 * properties that the store reports during a tick and announces them as one set when the event
 * loop runs, or at once through flush(). The tests cover this merging, the adapter's end of life,
 * even in the middle of a notification, and the match with what a real store reports. Every test
 * that builds an adapter first calls testApplication() and then runs the queue by hand with
 * processEvents().
 */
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
    // The lambda captures this recorder and the connection does not end with it. Declare the
    // recorder after its adapter, as the tests do, and let the adapter announce nothing once the
    // recorder is gone.
    explicit Recorder(DashboardStoreAdapter& adapter) {
        QObject::connect(&adapter, &DashboardStoreAdapter::storeChanged,
                         [this](StoreChanges batch) { batches.push_back(batch); });
    }
    // One entry per announcement, so the size tells how often views would have refreshed.
    std::vector<StoreChanges> batches;
};

using P = StoreProperty;

TEST(DashboardStoreAdapter, CoalescesATickIntoOneBatch) {
    testing::testApplication();
    StoreObservation registrar;
    DashboardStoreAdapter adapter(registrar);
    Recorder recorder(adapter);
    auto& batches = recorder.batches;

    // Six notifications name only four different properties, because latestSystemSample and
    // allTasks come twice. The batch must hold those four.
    for (P property : {P::latestSystemSample, P::sampleHistory, P::allTasks, P::latestSystemSample, P::incidents,
                       P::allTasks}) {
        registrar.notify(property);
    }
    EXPECT_EQ(batches.size(), 0u);  // nothing during the tick
    QCoreApplication::processEvents();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches.front(), (StoreChanges{P::latestSystemSample, P::sampleHistory, P::allTasks, P::incidents}));

    QCoreApplication::processEvents();
    EXPECT_EQ(batches.size(), 1u);  // no empty batches

    // A later change starts a fresh batch that carries nothing over from the first.
    registrar.notify(P::isMonitoring);
    QCoreApplication::processEvents();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches.back(), StoreChanges{P::isMonitoring});
}

TEST(DashboardStoreAdapter, FlushAnnouncesAtOnceAndOnlyOnce) {
    testing::testApplication();
    StoreObservation registrar;
    DashboardStoreAdapter adapter(registrar);
    Recorder recorder(adapter);
    auto& batches = recorder.batches;
    registrar.notify(P::allTasks);
    EXPECT_EQ(adapter.pending(), StoreChanges{P::allTasks});
    adapter.flush();
    EXPECT_EQ(batches.size(), 1u);
    EXPECT_TRUE(adapter.pending().empty());
    // The notification came before flush(), so a queued delivery may still run here. It finds
    // nothing pending and must stay silent.
    QCoreApplication::processEvents();
    EXPECT_EQ(batches.size(), 1u);
}

TEST(DashboardStoreAdapter, StopsObservingWhenGone) {
    testing::testApplication();
    StoreObservation registrar;
    {
        DashboardStoreAdapter adapter(registrar);
        // The constructor registers the adapter, and leaving this block must take it off the
        // registrar again.
        EXPECT_EQ(registrar.observerCount(), 1u);
        registrar.notify(P::allTasks);  // pending, never delivered
    }
    EXPECT_EQ(registrar.observerCount(), 0u);
    registrar.notify(P::allTasks);
    QCoreApplication::processEvents();  // the queued flush of the gone adapter must not run
}

TEST(DashboardStoreAdapter, GoneDuringANotificationIsNotCalled) {
    testing::testApplication();
    StoreObservation registrar;
    // An earlier observer tears down the page that owns the adapter while the
    // store is still telling its observers about the same change.
    std::unique_ptr<DashboardStoreAdapter> page;
    // This observer is registered before the adapter exists, so it is reached first and destroys
    // the adapter while the notification is still under way. It refers to the pointer itself,
    // which is filled on the next line.
    registrar.observe([&](StoreProperty) { page.reset(); });
    page = std::make_unique<DashboardStoreAdapter>(registrar);
    DashboardStoreAdapter survivor(registrar);
    Recorder recorder(survivor);

    registrar.notify(P::isMonitoring);
    EXPECT_EQ(page, nullptr);
    // The lambda and the survivor remain, so only the destroyed adapter has left the list.
    EXPECT_EQ(registrar.observerCount(), 2u);
    QCoreApplication::processEvents();
    // The survivor was registered after the removed adapter, so its batch shows that the round
    // went on past the removal.
    ASSERT_EQ(recorder.batches.size(), 1u);
    EXPECT_EQ(recorder.batches.front(), StoreChanges{P::isMonitoring});
}

TEST(DashboardStoreAdapter, ViewsSeeAWholeTickOfTheStore) {
    testing::testApplication();
    testing::SampleFedStore fed;
    DashboardStore& store = fed.store;
    DashboardStoreAdapter adapter(store.observation());

    // What a view reads when told: the sample and the tasks must belong together.
    std::vector<StoreChanges> batches;
    // Each entry pairs whether a sample was present with the number of tasks at that moment.
    std::vector<std::pair<bool, std::size_t>> seen;
    QObject::connect(&adapter, &DashboardStoreAdapter::storeChanged, [&](StoreChanges batch) {
        batches.push_back(batch);
        // The store is read inside the slot, as a view would do, and not after the event loop has
        // finished.
        seen.emplace_back(store.latestSystemSample().has_value(), store.allTasks().size());
    });

    store.handle(testing::busySample());
    EXPECT_TRUE(batches.empty());

    QCoreApplication::processEvents();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_TRUE(batches.front().contains(P::latestSystemSample));
    EXPECT_TRUE(batches.front().contains(P::allTasks));
    // The count seen in the slot equals the count afterwards, so the announcement came once the
    // tick was complete.
    EXPECT_EQ(seen.front(), std::make_pair(true, store.allTasks().size()));
    EXPECT_FALSE(store.allTasks().empty());
}

// A tick announces exactly what it changed: the first busy sample changes the
// sample, the history, the task lists and the selection; an identical later
// sample changes only what every sample changes.
TEST(DashboardStoreAdapter, ATickAnnouncesExactlyTheChangedProperties) {
    testing::testApplication();
    testing::SampleFedStore fed;
    DashboardStore& store = fed.store;
    DashboardStoreAdapter adapter(store.observation());
    Recorder recorder(adapter);

    // Registered on the store itself, this list records every notification at once, repeats
    // included. It serves as the reference for the adapter's batch.
    std::vector<StoreProperty> direct;
    store.observation().observe([&](StoreProperty property) { direct.push_back(property); });
    store.handle(testing::busySample());
    QCoreApplication::processEvents();
    ASSERT_EQ(recorder.batches.size(), 1u);
    StoreChanges expected;
    // Inserting into a set drops the repeats, which makes the result comparable with the merged
    // batch.
    for (StoreProperty property : direct) expected.insert(property);
    EXPECT_EQ(recorder.batches.front(), expected);
    EXPECT_TRUE(expected.contains(P::latestSystemSample));
    EXPECT_TRUE(expected.contains(P::sampleHistory));
    EXPECT_FALSE(expected.contains(P::isMonitoring));
    EXPECT_FALSE(expected.contains(P::incidents));

    // Emptied so that the second reference set holds only what the next sample changes.
    direct.clear();
    SystemMetricSample later = testing::busySample();
    // Same content as the first sample but five seconds later, so changes that come from new
    // values can be told from those that each sample brings.
    later.timestamp = later.timestamp + Seconds(5);
    store.handle(later);
    QCoreApplication::processEvents();
    ASSERT_EQ(recorder.batches.size(), 2u);
    StoreChanges second;
    for (StoreProperty property : direct) second.insert(property);
    EXPECT_EQ(recorder.batches.back(), second);
    EXPECT_TRUE(second.contains(P::latestSystemSample));
    EXPECT_FALSE(second.contains(P::selectedTaskID));  // the selection stayed
}

TEST(StoreChanges, SetOperations) {
    StoreChanges changes{P::allTasks, P::incidents};
    EXPECT_TRUE(changes.contains(P::allTasks));
    EXPECT_FALSE(changes.contains(P::liveTasks));
    // One shared property is enough: incidents is in both sets although isMonitoring is not.
    EXPECT_TRUE(changes.intersects({P::isMonitoring, P::incidents}));
    EXPECT_FALSE(changes.intersects({P::isMonitoring}));
    EXPECT_FALSE(changes.empty());
    EXPECT_TRUE(StoreChanges().empty());
    EXPECT_EQ(changes.size(), 2);
    // The full set must have as many members as there are properties, so a property added to the
    // count but not to all() fails here.
    EXPECT_EQ(StoreChanges::all().size(), storePropertyCount);
    EXPECT_TRUE(StoreChanges::all().contains(P::monitor));
    EXPECT_EQ(storePropertyName(P::latestSystemSample), "latestSystemSample");
}

}  // namespace
}  // namespace quelvara
