#pragma once

#include "shell/common/DashboardPage.h"

namespace quelvara {

// The hardware monitor's categories, in order.
enum class HardwareCategory { temperature, cpu, gpu, memory, disk, fan, battery };

// The hardware-monitor page, built anew with these starting values each time its
// section is selected.
class HardwareMonitorView : public DashboardPage {
    Q_OBJECT
public:
    explicit HardwareMonitorView(const DashboardPageContext& context,
                                 HardwareCategory category = HardwareCategory::temperature,
                                 bool isShowingDataSourceDetails = false, QWidget* parent = nullptr);

    HardwareCategory category() const { return category_; }
    bool isShowingDataSourceDetails() const { return isShowingDataSourceDetails_; }

private:
    HardwareCategory category_;
    bool isShowingDataSourceDetails_;
};

}  // namespace quelvara
