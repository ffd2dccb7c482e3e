#pragma once

#include <QWidget>

#include "pages/monitoring/HardwareCategory.h"
#include "shell/common/DashboardLayoutMetrics.h"

namespace quelvara {

class DashboardStore;
class DashboardStoreAdapter;

// The hardware-monitor page, built anew with these starting values each time its
// section is selected.
class HardwareMonitorView : public QWidget {
    Q_OBJECT
public:
    HardwareMonitorView(const DashboardLayoutMetrics& layout, DashboardStore& store, DashboardStoreAdapter& adapter,
                        HardwareCategory category = HardwareCategory::temperature,
                        bool isShowingDataSourceDetails = false, QWidget* parent = nullptr);

    const DashboardLayoutMetrics& layout() const { return layout_; }
    void setLayoutMetrics(const DashboardLayoutMetrics& layout) { layout_ = layout; }
    DashboardStore& store() const { return store_; }
    HardwareCategory category() const { return category_; }
    bool isShowingDataSourceDetails() const { return isShowingDataSourceDetails_; }

private:
    DashboardLayoutMetrics layout_;
    DashboardStore& store_;
    DashboardStoreAdapter& adapter_;
    HardwareCategory category_;
    bool isShowingDataSourceDetails_;
};

}  // namespace quelvara
