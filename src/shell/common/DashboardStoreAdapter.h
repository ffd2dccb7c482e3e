#pragma once

#include <QObject>

#include "diagnosis/DashboardStore.h"
#include "diagnosis/StoreChanges.h"

namespace quelvara {

// Turns the store's property notifications into one Qt signal per tick.
// Notifications that arrive while the store works through a sample are collected
// and announced together once control returns to the event loop, so a view
// refreshes once per change and never sees a half-updated tick.
//
// The registrar (the store's) must outlive the adapter.
class DashboardStoreAdapter : public QObject {
    Q_OBJECT
public:
    explicit DashboardStoreAdapter(StoreObservation& registrar, QObject* parent = nullptr);
    ~DashboardStoreAdapter() override;

    DashboardStoreAdapter(const DashboardStoreAdapter&) = delete;
    DashboardStoreAdapter& operator=(const DashboardStoreAdapter&) = delete;

    // Announces what has been collected now instead of at the next turn of the
    // event loop (for code that must see the new state at once).
    void flush();
    // What has changed since the last announcement.
    StoreChanges pending() const { return pending_; }

signals:
    // Once per batch: exactly the properties that changed since the last one.
    void storeChanged(quelvara::StoreChanges changes);

private:
    void collect(StoreProperty property);

    StoreObservation& registrar_;
    StoreObservation::Token token_;
    StoreChanges pending_;
    bool scheduled_ = false;
};

}  // namespace quelvara

Q_DECLARE_METATYPE(quelvara::StoreChanges)
