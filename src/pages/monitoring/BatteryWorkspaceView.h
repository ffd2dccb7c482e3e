#pragma once

#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "diagnosis/DataSourceDescriptor.h"
#include "pages/monitoring/BatteryWorkspacePresentation.h"
#include "shell/common/DashboardCard.h"

class QLabel;
class QPushButton;

namespace quelvara {

// One battery field: title, value and, when the reading failed, its reason.
class BatteryFieldCard : public DashboardCard {
    Q_OBJECT
public:
    explicit BatteryFieldCard(QWidget* parent = nullptr);
    void setField(const BatteryFieldPresentation& field);

    QLabel* valueLabel() const { return value_; }
    QLabel* reasonLabel() const { return reason_; }

private:
    QLabel* title_;
    QLabel* value_;
    QLabel* reason_;
};

// The battery tab: charge, charging state, power source, time remaining and
// the last successful read, with the data-details button and the privacy line.
class BatteryWorkspaceView : public DashboardCard {
    Q_OBJECT
public:
    explicit BatteryWorkspaceView(QWidget* parent = nullptr);

    void update(const SystemMetricSample* latest, const std::vector<DataSourceDescriptor>& dataSources);

    BatteryFieldCard* field(const std::string& id) const;

signals:
    void showDataSourceDetailsRequested();

private:
    QPushButton* details_;
    std::map<std::string, BatteryFieldCard*> cards_;
};

}  // namespace quelvara
