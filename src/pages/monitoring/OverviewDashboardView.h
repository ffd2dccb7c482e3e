#pragma once

#include <QWidget>
#include <functional>

#include "shell/common/DashboardLayoutMetrics.h"

namespace quelvara {

class DashboardStore;
class DashboardStoreAdapter;

// The overview page; it has no state of its own.
class OverviewDashboardView : public QWidget {
    Q_OBJECT
public:
    OverviewDashboardView(const DashboardLayoutMetrics& layout, DashboardStore& store, DashboardStoreAdapter& adapter,
                          std::function<void()> onOpenDiagnosis, QWidget* parent = nullptr);

    const DashboardLayoutMetrics& layout() const { return layout_; }
    void setLayoutMetrics(const DashboardLayoutMetrics& layout) { layout_ = layout; }
    DashboardStore& store() const { return store_; }
    // Runs after the page selected a source in its attention list.
    void openDiagnosis() const;

private:
    DashboardLayoutMetrics layout_;
    DashboardStore& store_;
    DashboardStoreAdapter& adapter_;
    std::function<void()> onOpenDiagnosis_;
};

}  // namespace quelvara
