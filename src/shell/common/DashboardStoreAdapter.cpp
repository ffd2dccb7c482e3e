#include "shell/common/DashboardStoreAdapter.h"

#include <QMetaObject>

namespace quelvara {

DashboardStoreAdapter::DashboardStoreAdapter(ObservationRegistrar& registrar, QObject* parent)
    : QObject(parent), registrar_(registrar) {
    token_ = registrar_.observe([this](std::string_view property) { collect(property); });
}

DashboardStoreAdapter::~DashboardStoreAdapter() { registrar_.cancel(token_); }

void DashboardStoreAdapter::collect(std::string_view property) {
    const QString name = QString::fromUtf8(property.data(), static_cast<qsizetype>(property.size()));
    if (!pending_.contains(name)) pending_.append(name);
    if (scheduled_) return;
    scheduled_ = true;
    // Queued: runs after the event that is updating the store has returned.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (scheduled_) flush();
        },
        Qt::QueuedConnection);
}

void DashboardStoreAdapter::flush() {
    scheduled_ = false;
    if (pending_.isEmpty()) return;
    const QStringList batch = std::exchange(pending_, {});
    for (const QString& property : batch) emit changed(property);
    emit batchChanged(batch);
}

bool DashboardStoreAdapter::touches(const QStringList& properties, std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) {
        if (properties.contains(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())))) return true;
    }
    return false;
}

}  // namespace quelvara
