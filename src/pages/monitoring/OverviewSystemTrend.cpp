/*
 * Sets up the 30-minute trend chart and feeds it. The axes, labels and plot look are fixed once in
 * the constructor; after that only setPoints() changes the chart. It converts the store's points
 * into value lists, builds a CPU and a temperature series from them and passes both on with their
 * shared x positions. The legend is drawn separately, from the same two palette colours.
 */
#include "pages/monitoring/OverviewSystemTrend.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pages/monitoring/OverviewMetricStrip.h"
#include "services/Localization.h"
#include "shell/common/DashboardShapes.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"

namespace quelvara {

namespace {

// Point marks are given by their area; the chart takes a diameter.
constexpr double kMarkArea = 28;

// The left margin of 18 is what separates neighbouring items, as the swatch starts right after it.
QWidget* legendItem(SRGBColor color, std::string_view key, QWidget* parent) {
    auto* item = new QWidget(parent);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(18, 0, 0, 0);
    row->setSpacing(7);
    auto* swatch = new QLabel(item);
    swatch->setPixmap(capsulePixmap(color, 18, 3, item->devicePixelRatioF()));
    swatch->setFixedSize(18, 3);
    row->addWidget(swatch, 0, Qt::AlignVCenter);
    row->addWidget(plainLabel(localizedQString(key), 12, QFont::Normal, DashboardPalette::secondaryText, item), 0,
                   Qt::AlignVCenter);
    return item;
}

TrendSeries shadedSeries(const QString& id, SRGBColor color, double topOpacity,
                         const std::vector<std::optional<double>>& values) {
    TrendSeries series;
    series.id = id;
    series.color = color;
    series.lineWidth = 2.4;
    series.roundCaps = true;
    series.values = values;
    series.fillArea = true;
    series.fillTopOpacity = topOpacity;
    series.fillBottomOpacity = 0.01;
    // Zero is also the lower end of the y axis, so the shading reaches down to the bottom of the
    // plot.
    series.fillBaseline = 0;
    // The emptiness test guards back(), which is undefined on an empty vector. Values of 40, 42
    // and none get no mark, since an older value must not pass for the newest.
    series.markNewest = !values.empty() && values.back().has_value();
    // The root of 28 gives a mark about 5.3 points wide.
    series.markSize = std::sqrt(kMarkArea);
    series.markRingWidth = 0;  // a plain point mark
    return series;
}

}  // namespace

std::string minutesAgoText(double elapsedSeconds) {
    const double remaining = kOverviewTrendWindowSeconds - elapsedSeconds;
    // Written as a negation because every comparison with NaN is false; `remaining <= 0` would let
    // NaN through to the integer conversion.
    if (!(remaining > 0)) return localized("现在");  // also NaN
    const double minutes = std::min(remaining / 60, 1.0e15);  // keeps the conversion defined
    // The cast drops the fraction: 1230 s leaves 570 s, or 9.5 minutes, and gives "-9 分钟".
    return localizedFormat("-%d 分钟", {static_cast<std::int64_t>(minutes)});
}

// The texts come out as -30, -20 and -10 minutes and "现在".
std::vector<OverviewAxisLabel> overviewXAxisLabels() {
    std::vector<OverviewAxisLabel> labels;
    for (const double value : {0.0, 600.0, 1200.0, 1800.0}) labels.push_back({value, minutesAgoText(value)});
    return labels;
}

TrendChartConfig overviewTrendChartConfig() {
    TrendChartConfig config;
    config.xMin = 0;
    config.xMax = kOverviewTrendWindowSeconds;
    // Percent and degrees Celsius share this one fixed scale, so 50 % and 50 °C lie at the same
    // height.
    config.yMin = 0;
    config.yMax = 100;
    for (const OverviewAxisLabel& label : overviewXAxisLabels()) config.xLabels.push_back({label.value, toQString(label.text)});
    config.xGrid = false;
    config.yGrid = false;
    config.plotBackground = DashboardPalette::insetFill;
    config.plotBorder = DashboardPalette::insetFill;  // no border of its own
    config.plotCornerRadius = 16;
    config.placeholder = localizedQString("正在采集系统趋势…");
    return config;
}

// The constructor repeats these two colours for the legend; a change here has to be made there as
// well.
std::vector<TrendSeries> overviewTrendSeries(const HeatTrendSeriesValues& values) {
    return {shadedSeries(QStringLiteral("CPU"), DashboardPalette::warning, 0.18, values.cpu),
            shadedSeries(QStringLiteral("temperature"), DashboardPalette::accent, 0.10, values.temperature)};
}

OverviewSystemTrend::OverviewSystemTrend(QWidget* parent) : QWidget(parent) {
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(plainLabel(localizedQString("系统趋势"), 18, QFont::DemiBold, DashboardPalette::primaryText, this),
                      0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(legendItem(DashboardPalette::warning, "CPU 使用率", this), 0, Qt::AlignVCenter);
    header->addWidget(legendItem(DashboardPalette::accent, "温度", this), 0, Qt::AlignVCenter);
    auto* headerBox = new QWidget(this);
    // Setting the layout also moves the title and legend items, created as children of this
    // widget, into headerBox.
    headerBox->setLayout(header);
    headerBox->setFixedHeight(34);

    chart_ = new TrendChartView(this);
    chart_->setObjectName(QStringLiteral("overviewTrendChart"));
    chart_->setAccessibleName(localizedQString("30 分钟系统趋势"));
    chart_->setConfig(overviewTrendChartConfig());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(headerBox);
    // The chart takes what is left: at the page's height of 292, less 34 for the header and 12 for
    // the spacing, that is 246 points.
    column->addWidget(chart_, 1);
}

// Passes on the origin that heatTrendSeriesValues() returns, not the argument, so x positions,
// values and origin come from one conversion.
void OverviewSystemTrend::setPoints(const std::vector<HeatTrendPoint>& points, std::optional<double> origin) {
    const HeatTrendSeriesValues values = heatTrendSeriesValues(points, origin);
    chart_->setData(values.x, overviewTrendSeries(values), values.origin);
}

}  // namespace quelvara
