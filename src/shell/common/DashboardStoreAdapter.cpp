/*
 * Gathers the store's notifications and emits them as one signal, from a queued call or an
 * explicit flush.
 */
#include "shell/common/DashboardStoreAdapter.h"

#include <QMetaObject>
#include <utility>

namespace quelvara {

DashboardStoreAdapter::DashboardStoreAdapter(StoreObservation& registrar, QObject* parent)
    : QObject(parent), registrar_(registrar) {
    token_ = registrar_.observe([this](StoreProperty property) { collect(property); });
}

DashboardStoreAdapter::~DashboardStoreAdapter() { registrar_.cancel(token_); }

void DashboardStoreAdapter::collect(StoreProperty property) {
    pending_.insert(property);
    if (scheduled_) return;
    scheduled_ = true;
    // Queued: runs after the event that is updating the store has returned.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // After an explicit flush() the flag is false, so the call still waiting in the queue
            // does nothing unless a newer change has set it again.
            if (scheduled_) flush();
        },
        Qt::QueuedConnection);
}

void DashboardStoreAdapter::flush() {
    scheduled_ = false;
    if (pending_.empty()) return;
    // The batch is emptied before the signal goes out, so a change made by a slot starts a new
    // one.
    emit storeChanged(std::exchange(pending_, StoreChanges()));
}

}  // namespace quelvara
