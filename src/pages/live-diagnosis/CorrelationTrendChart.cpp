/*
 * Prepares the whole machine's CPU and temperature as two lines over a fixed five-minute window.
 * The frame (domains, grid, labels, waiting text) is built once from the label helpers and handed
 * to the base chart in the constructor; afterwards each setPoints() call replaces only the data.
 * The free functions touch no widget, and both series share the one axis from 0 to 100.
 */
#include "pages/live-diagnosis/CorrelationTrendChart.h"

#include <cmath>

#include "services/Localization.h"
#include "shell/common/DashboardText.h"

namespace quelvara {

namespace {

// Point marks are given by their area; the chart takes a diameter.
double markDiameter(double symbolArea) { return std::sqrt(symbolArea); }

QString qtText(const std::string& text) { return toQString(text); }

}  // namespace

// Turns a position into an age by subtracting it from the window: x = 0 is age 300 and reads
// "-5m", x = 250 is age 50 and reads "-50s", and x = 300 or beyond gives the word for now.
std::string elapsedAxisLabel(double x) {
    const double age = kCorrelationWindowSeconds - x;
    // Written as a negated test because every ordered comparison with NaN is false; `age < 1`
    // would let NaN through to the integer cast.
    if (!(age >= 1)) return localized("现在");  // also NaN
    // Beyond any chart position; keeps the conversion below defined.
    const double bounded = std::min(age, 1.0e15);
    // The cast truncates, so age 200 (3.33 minutes) reads "-3m" and age 100 reads "-1m".
    if (bounded >= 60) return "-" + std::to_string(static_cast<long long>(bounded / 60)) + "m";
    return "-" + std::to_string(static_cast<long long>(bounded)) + "s";
}

std::vector<AxisLabelText> correlationXAxisLabels() {
    std::vector<AxisLabelText> labels;
    for (const double value : {0.0, 100.0, 200.0, 300.0}) labels.push_back({value, elapsedAxisLabel(value)});
    return labels;
}

std::vector<AxisLabelText> correlationYAxisLabels() {
    std::vector<AxisLabelText> labels;
    for (const int value : {0, 25, 50, 75, 100}) labels.push_back({static_cast<double>(value), std::to_string(value)});
    return labels;
}

TrendChartConfig correlationChartConfig() {
    TrendChartConfig config;
    config.xMin = 0;
    config.xMax = kCorrelationWindowSeconds;
    config.yMin = 0;
    config.yMax = 100;
    for (const AxisLabelText& label : correlationXAxisLabels()) config.xLabels.push_back({label.value, qtText(label.text)});
    for (const AxisLabelText& label : correlationYAxisLabels()) config.yLabels.push_back({label.value, qtText(label.text)});
    config.xGrid = true;
    config.xGridStyle.color = DashboardPalette::border;
    config.xGridStyle.dashes = {4, 5};
    config.yGrid = true;
    config.yGridStyle.color = DashboardPalette::border;
    config.yGridStyle.opacity = 0.8;
    config.yLabelsTrailing = true;
    // Five values over a 62-point chart: small labels close to the plot keep them apart.
    config.labelPoints = kCorrelationLabelPoints;
    config.labelGap = 3;
    config.plotBackground = DashboardPalette::insetFill;
    config.plotBorder = DashboardPalette::insetFill;  // no border of its own
    config.plotCornerRadius = 8;
    config.placeholder = localizedQString("正在积累相关性趋势…");
    return config;
}

std::vector<TrendSeries> correlationChartSeries(const HeatTrendSeriesValues& values) {
    TrendSeries cpu;
    cpu.id = QStringLiteral("CPU");
    cpu.color = DashboardPalette::danger;
    cpu.lineWidth = 2.5;
    cpu.roundCaps = true;
    cpu.values = values.cpu;
    cpu.fillArea = true;
    cpu.fillTopOpacity = 0.16;
    cpu.fillBottomOpacity = 0.01;
    cpu.fillBaseline = 0;
    // Testing for empty first keeps back() from being called on an empty vector, which is
    // undefined.
    cpu.markNewest = !values.cpu.empty() && values.cpu.back().has_value();
    // An area of 36 gives a diameter of 6; the temperature mark's 30 gives about 5.5.
    cpu.markSize = markDiameter(36);
    cpu.markRingWidth = 0;  // plain point marks

    TrendSeries temperature;
    temperature.id = QStringLiteral("temperature");
    temperature.color = DashboardPalette::warning;
    temperature.lineWidth = 2.3;
    temperature.roundCaps = true;
    temperature.values = values.temperature;
    temperature.markNewest = !values.temperature.empty() && values.temperature.back().has_value();
    temperature.markSize = markDiameter(30);
    temperature.markRingWidth = 0;
    return {std::move(cpu), std::move(temperature)};
}

CorrelationTrendChart::CorrelationTrendChart(QWidget* parent) : TrendChartView(parent) {
    setObjectName(QStringLiteral("trendChart"));
    setAccessibleName(localizedQString("整机 CPU 与温度趋势，范围最近 5 分钟"));
    setConfig(correlationChartConfig());
    setMinimumSize(0, 0);
}

void CorrelationTrendChart::setPoints(const std::vector<HeatTrendPoint>& points, std::optional<double> origin) {
    // The x values, the series and the origin all come from this one conversion, so they describe
    // the same points.
    const HeatTrendSeriesValues values = heatTrendSeriesValues(points, origin);
    setData(values.x, correlationChartSeries(values), values.origin);
}

}  // namespace quelvara
