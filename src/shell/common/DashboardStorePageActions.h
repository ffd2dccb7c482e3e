/*
 * Passes each page operation straight to one method of the store, with the same arguments and
 * nothing kept in between.
 */
#pragma once

#include "diagnosis/DashboardStore.h"
#include "shell/common/DashboardPage.h"

namespace quelvara {

// The page operations carried out on the store itself.
class DashboardStorePageActions final : public DashboardPageActions {
public:
    explicit DashboardStorePageActions(DashboardStore& store) : store_(store) {}

    void selectTask(const std::string& id) override { store_.selectTask(id); }
    void selectProcess(const std::string& id) override { store_.selectProcess(id); }
    void requestTermination(const DashboardTask& task, const DashboardProcessNode& process) override {
        store_.requestTermination(task, process);
    }
    void setMonitoringInterval(MonitoringInterval interval) override { store_.setMonitoringInterval(interval); }
    void clearIncidentHistory() override { store_.clearIncidentHistory(); }

private:
    // Borrowed, not owned: the store must outlive this object, and the reference cannot be turned
    // to another store later.
    DashboardStore& store_;
};

}  // namespace quelvara
