/*
 * Recomputes the metrics for each reported size and stores them before emitting, so a slot that
 * reads metrics() sees the new values.
 */
#include "shell/common/DashboardLayoutSource.h"

namespace quelvara {

void DashboardLayoutSource::setWindowSize(double width, double height) {
    const DashboardLayoutMetrics next = DashboardLayoutMetrics::forSize(width, height);
    if (next == metrics_) return;
    metrics_ = next;
    emit metricsChanged(metrics_);
}

}  // namespace quelvara
