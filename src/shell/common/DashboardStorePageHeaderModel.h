/*
 * Adapts the dashboard store to the page header's interface by forwarding the calls. It caches
 * nothing, so each query reads the store as it is at that moment, and start and stop act on the
 * store directly.
 */
#pragma once

#include "diagnosis/DashboardStore.h"
#include "shell/common/DashboardPageHeader.h"

namespace quelvara {

// The page header's view of the store itself.
class DashboardStorePageHeaderModel final : public PageHeaderModel {
public:
    explicit DashboardStorePageHeaderModel(DashboardStore& store) : store_(store) {}

    bool isMonitoring() const override { return store_.isMonitoring(); }
    MonitoringInterval monitoringInterval() const override { return store_.monitoringInterval(); }
    std::size_t liveTaskCount() const override { return store_.liveTasks().size(); }
    std::size_t incidentCount() const override { return store_.incidents().size(); }
    std::string latestSampleText() const override;
    void startMonitoring() override { store_.startMonitoring(); }
    void stopMonitoring() override { store_.stopMonitoring(); }

private:
    // Not owned: the store must outlive this model.
    DashboardStore& store_;
};

}  // namespace quelvara
