#pragma once

#include <QObject>
#include <QStringList>
#include <initializer_list>
#include <string_view>

#include "services/Observation.h"

namespace quelvara {

// Turns the store's property notifications into Qt signals. Notifications that
// arrive while the store works through a sample are collected and announced
// together once control returns to the event loop, so a view refreshes once per
// change and never sees a half-updated tick.
//
// The registrar (the store's) must outlive the adapter.
class DashboardStoreAdapter : public QObject {
    Q_OBJECT
public:
    explicit DashboardStoreAdapter(ObservationRegistrar& registrar, QObject* parent = nullptr);
    ~DashboardStoreAdapter() override;

    DashboardStoreAdapter(const DashboardStoreAdapter&) = delete;
    DashboardStoreAdapter& operator=(const DashboardStoreAdapter&) = delete;

    // Announces what has been collected now instead of at the next turn of the
    // event loop (for code that must see the new state at once).
    void flush();

    // Whether a batch names one of the properties.
    static bool touches(const QStringList& properties, std::initializer_list<std::string_view> names);

signals:
    // Once per changed property of a batch, in the order they first changed.
    void changed(const QString& property);
    // Once per batch, after the per-property signals.
    void batchChanged(const QStringList& properties);

private:
    void collect(std::string_view property);

    ObservationRegistrar& registrar_;
    ObservationRegistrar::Token token_;
    QStringList pending_;
    bool scheduled_ = false;
};

}  // namespace quelvara
