#pragma once

#include <QObject>

#include "shell/common/DashboardLayoutMetrics.h"

namespace quelvara {

// Held by the window root: turns the window's content size into layout metrics
// and tells the pages, only when the metrics actually change (equal metrics
// reach nobody, so a resize within one width class past the widest scale costs
// nothing).
class DashboardLayoutSource : public QObject {
    Q_OBJECT
public:
    explicit DashboardLayoutSource(QObject* parent = nullptr) : QObject(parent) {}

    const DashboardLayoutMetrics& metrics() const { return metrics_; }
    void setWindowSize(double width, double height);

signals:
    void metricsChanged(const quelvara::DashboardLayoutMetrics& metrics);

private:
    DashboardLayoutMetrics metrics_ = DashboardLayoutMetrics::defaultValue();
};

}  // namespace quelvara
