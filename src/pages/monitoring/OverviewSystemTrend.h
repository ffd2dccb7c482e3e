#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "diagnosis/TrendPoints.h"
#include "shell/common/HeatTrendSeries.h"
#include "shell/common/TrendChartView.h"

class QLabel;

namespace quelvara {

// The label of an x position of the 30-minute axis: "现在" at 1800 s or later,
// else "-%d 分钟" with the whole minutes before the newest sample.
std::string minutesAgoText(double elapsedSeconds);

struct OverviewAxisLabel {
    double value = 0;
    std::string text;
    bool operator==(const OverviewAxisLabel&) const = default;
};
// The labels at 0, 600, 1200 and 1800.
std::vector<OverviewAxisLabel> overviewXAxisLabels();

// The chart's frame: domains 0…1800 and 0…100, the four minute labels without
// grid lines, no y axis, the rounded inset plot and the waiting text.
TrendChartConfig overviewTrendChartConfig();
// The processor and temperature series, each a shaded line that marks its value
// at the newest point only when that point has one.
std::vector<TrendSeries> overviewTrendSeries(const HeatTrendSeriesValues& values);

// The header with its legend over the 30-minute chart.
class OverviewSystemTrend : public QWidget {
    Q_OBJECT
public:
    explicit OverviewSystemTrend(QWidget* parent = nullptr);
    // Takes the store's points of the last 1800 seconds and where that window starts.
    void setPoints(const std::vector<HeatTrendPoint>& points, std::optional<double> origin = std::nullopt);
    TrendChartView* chart() const { return chart_; }

private:
    TrendChartView* chart_;
};

}  // namespace quelvara
