#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "diagnosis/TrendPoints.h"
#include "pages/monitoring/HardwareCategory.h"
#include "pages/monitoring/HardwareTrendPresentation.h"

class QLabel;
class QPushButton;

namespace quelvara {

class TrendChartView;

// The selected category's last 60 seconds: title, the data-details button,
// the interval caption, and the chart with the category's own value axis.
class HardwareTrendPanel : public QWidget {
    Q_OBJECT
public:
    explicit HardwareTrendPanel(QWidget* parent = nullptr);

    // `latest` decides what the empty chart says (collecting, or unavailable).
    void update(HardwareCategory category, const std::vector<HardwareTrendPoint>& points,
                const std::vector<double>& series, MonitoringInterval interval, const SystemMetricSample* latest);

    QLabel* title() const { return title_; }
    TrendChartView* chart() const { return chart_; }

signals:
    void showDataSourceDetailsRequested();

private:
    QLabel* title_;
    QPushButton* details_;
    QLabel* caption_;
    TrendChartView* chart_;
    std::optional<HardwareCategory> configuredCategory_;
    HardwareValueAxis configuredAxis_;
    HardwareTrendPlaceholder configuredPlaceholder_;
    std::vector<double> x_;
};

}  // namespace quelvara
