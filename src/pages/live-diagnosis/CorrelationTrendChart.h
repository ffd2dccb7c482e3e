#pragma once

#include <optional>
#include <string>
#include <vector>

#include "diagnosis/TrendPoints.h"
#include "shell/common/HeatTrendSeries.h"
#include "shell/common/TrendChartView.h"

namespace quelvara {

// The chart's fixed window in seconds; its labels and texts are written for it.
inline constexpr double kCorrelationWindowSeconds = 300;
inline constexpr double kCorrelationLabelPoints = 8;

// The label of an x position: the age 300 − x as "-Nm" (whole minutes, from 60 s)
// or "-Ns" (whole seconds, from 1 s), else "现在" (also for a value that is not a number).
std::string elapsedAxisLabel(double x);

struct AxisLabelText {
    double value = 0;
    std::string text;
    bool operator==(const AxisLabelText&) const = default;
};

// The x marks (three steps over the window, as an automatic axis with a desired
// count of three places them) and the y marks 0, 25, 50, 75, 100.
std::vector<AxisLabelText> correlationXAxisLabels();
std::vector<AxisLabelText> correlationYAxisLabels();

// The chart's fixed frame: domains 0…300 and 0…100, dashed x grid, y labels with
// their grid, the inset plot and the waiting text.
TrendChartConfig correlationChartConfig();
// The processor series (area and line) and the temperature line; each marks its
// value at the newest point only when that point has one.
std::vector<TrendSeries> correlationChartSeries(const HeatTrendSeriesValues& values);

// The chart widget configured for the correlation trend ("trendChart").
class CorrelationTrendChart : public TrendChartView {
    Q_OBJECT
public:
    explicit CorrelationTrendChart(QWidget* parent = nullptr);
    // Takes the store's points of the window and where the window starts.
    void setPoints(const std::vector<HeatTrendPoint>& points, std::optional<double> origin = std::nullopt);
};

}  // namespace quelvara
