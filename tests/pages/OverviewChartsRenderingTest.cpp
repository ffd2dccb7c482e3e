// The overview's and the evidence panel's charts drawn offscreen and probed by pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <optional>
#include <vector>

#include "pages/live-diagnosis/CorrelationTrendChart.h"
#include "pages/monitoring/OverviewSystemTrend.h"
#include "shell/SharedInterfaceTestSupport.h"

namespace quelvara {
namespace {

class ChartRenderingTest : public testing::InterfaceTest {};

// The tolerance is one budget shared by red, green and blue, not a limit for each: colours 10
// apart in all three channels differ by 30 and pass at 40, while 45 in a single channel fails.
// Alpha is not compared.
bool near(QColor a, SRGBColor b, int tolerance = 40) {
    return std::abs(a.red() - b.red) + std::abs(a.green() - b.green) + std::abs(a.blue() - b.blue) <= tolerance;
}

// Pixels close to `color` inside `box`.
int countNear(const QImage& image, const QRect& box, SRGBColor color, int tolerance = 40) {
    int count = 0;
    // Clipping keeps pixelColor inside the image. The right and bottom of a QRect are inclusive,
    // hence the <= in both loops; a box that misses the image clips to an empty rectangle and
    // counts zero, so a zero result proves absence only for a box that overlaps the image.
    const QRect clipped = box & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (near(image.pixelColor(x, y), color, tolerance)) ++count;
        }
    }
    return count;
}

QImage render(QWidget& widget) {
    // The widget may never have been shown, so its style and font are settled here before it
    // draws.
    widget.ensurePolished();
    QImage image(widget.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. White gives translucent fills and smoothed edges a
    // known colour to blend with, and the image has the widget's own size, so widget coordinates
    // serve directly as pixel coordinates.
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

// Elapsed time is in seconds along the chart's x axis; nullopt stands for a reading that failed,
// which must stay a gap and not turn into zero.
HeatTrendPoint point(double elapsed, std::optional<double> cpu, std::optional<double> temperature) {
    HeatTrendPoint p;
    p.elapsedSeconds = elapsed;
    p.cpu = cpu;
    p.temperature = temperature;
    return p;
}

TEST_F(ChartRenderingTest, EmptyCorrelationChartShowsItsWaitingTextAndNoMarks) {
    CorrelationTrendChart chart;
    chart.resize(360, 62);
    chart.setPoints({});
    EXPECT_EQ(chart.objectName(), QStringLiteral("trendChart"));
    EXPECT_EQ(chart.config().placeholder, QStringLiteral("正在积累相关性趋势…"));
    const QImage image = render(chart);
    // The plot has fractional edges; toAlignedRect rounds outward, so the zero counts below cover
    // the partly filled border pixels too.
    const QRect plot = chart.plotRect().toAlignedRect();
    EXPECT_EQ(countNear(image, plot, DashboardPalette::danger), 0);
    EXPECT_EQ(countNear(image, plot, DashboardPalette::warning), 0);
    // The text sits in the middle of the plot, in the tertiary colour.
    const QRect middle(plot.center().x() - 60, plot.top(), 120, plot.height());
    // Glyph edges are blended with the background, so the tolerance is wider than usual, and more
    // than ten matching pixels are asked for so that a stray one cannot pass for text.
    EXPECT_GT(countNear(image, middle, DashboardPalette::tertiaryText, 60), 10);
}

TEST_F(ChartRenderingTest, CorrelationChartMarksOnlyTheNewestPointsValues) {
    CorrelationTrendChart chart;
    chart.resize(400, 120);
    // Temperature until 200 s, then its reading failed; the processor reads throughout.
    chart.setPoints({point(0, 20, 50), point(100, 30, 55), point(200, 40, 60), point(250, 45, std::nullopt),
                     point(300, 50, std::nullopt)});
    const QImage image = render(chart);
    // The axis ends at 300, so the newest point lies on the right edge of the plot; the probe is
    // the centre of its mark.
    EXPECT_TRUE(near(image.pixelColor(chart.mapToPlot(300, 50).toPoint()), DashboardPalette::danger))
        << "the processor mark at the newest value";
    ASSERT_NE(chart.series(QStringLiteral("temperature")), nullptr);
    // The mark belongs to the newest point, not to the last value that could be read: the 60 at
    // 200 s must not be marked as if it were current.
    EXPECT_FALSE(chart.series(QStringLiteral("temperature"))->markNewest)
        << "the newest point has no temperature, so no temperature mark";
    // No temperature curve where the readings are missing: the stretch from 210 s to the edge.
    const QPointF from = chart.mapToPlot(215, 0);
    const QRectF plot = chart.plotRect();
    const QRect missing(QPoint(static_cast<int>(from.x()), static_cast<int>(plot.top())),
                        QPoint(static_cast<int>(plot.right()), static_cast<int>(plot.bottom())));
    // The processor curve and its fill cross the same stretch, so the tolerance is tighter here to
    // keep their blended colours out of the count.
    EXPECT_EQ(countNear(image, missing, DashboardPalette::warning, 30), 0);
    // …while it is drawn where they exist.
    EXPECT_TRUE(near(image.pixelColor(chart.mapToPlot(100, 55).toPoint()), DashboardPalette::warning, 60));
}

TEST_F(ChartRenderingTest, CorrelationChartConfiguration) {
    const TrendChartConfig config = correlationChartConfig();
    EXPECT_EQ(config.xMin, 0);
    EXPECT_EQ(config.xMax, 300);
    EXPECT_EQ(config.yMin, 0);
    EXPECT_EQ(config.yMax, 100);
    // A failed ASSERT ends the test, which keeps back() from being called on an empty list.
    ASSERT_EQ(config.xLabels.size(), 4u);
    EXPECT_EQ(config.xLabels.back().text, QStringLiteral("现在"));
    EXPECT_EQ(config.yLabels.size(), 5u);
    EXPECT_EQ(config.plotBackground, DashboardPalette::insetFill);
    EXPECT_EQ(config.plotCornerRadius, 8);
    EXPECT_TRUE(config.yLabelsTrailing);
    EXPECT_EQ(config.xGridStyle.dashes, (std::vector<double>{4, 5}));
    EXPECT_EQ(config.xGridStyle.opacity, 1.0);
    EXPECT_TRUE(config.yGridStyle.dashes.empty());
    EXPECT_DOUBLE_EQ(config.yGridStyle.opacity, 0.8);

    // In its 62-point frame the five value labels stand apart: their glyphs do not touch.
    TrendChartView chart;
    chart.setConfig(config);
    chart.resize(300, 62);
    // Five labels from 0 to 100 leave four gaps, hence the division by 4.
    const double spacing = chart.plotRect().height() / 4;
    // The tight rectangle measures the inked height of the digits, not the taller line height of
    // the font; one extra pixel keeps neighbours apart.
    EXPECT_GT(spacing, QFontMetricsF(chart.font()).tightBoundingRect(QStringLiteral("100")).height() + 1);

    // One point with both readings is the newest for both series, so both marks come out switched
    // on.
    const auto series = correlationChartSeries(heatTrendSeriesValues({point(300, 10, 50)}));
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].color, DashboardPalette::danger);
    EXPECT_TRUE(series[0].fillArea);
    EXPECT_DOUBLE_EQ(series[0].fillTopOpacity, 0.16);
    EXPECT_DOUBLE_EQ(series[0].fillBottomOpacity, 0.01);
    EXPECT_DOUBLE_EQ(series[0].lineWidth, 2.5);
    EXPECT_EQ(series[1].color, DashboardPalette::warning);
    EXPECT_FALSE(series[1].fillArea);
    EXPECT_DOUBLE_EQ(series[1].lineWidth, 2.3);
    EXPECT_TRUE(series[0].markNewest && series[1].markNewest);
    EXPECT_GT(series[0].markSize, series[1].markSize);
    EXPECT_TRUE(series[0].roundCaps && series[1].roundCaps);
    EXPECT_EQ(series[0].markRingWidth + series[1].markRingWidth, 0);
}

TEST_F(ChartRenderingTest, OverviewTrendWithoutTemperatureDrawsTheProcessorAlone) {
    OverviewSystemTrend trend;
    trend.resize(900, 292);
    std::vector<HeatTrendPoint> points;
    // One point a minute makes 31 points from 0 to 1800 s with the processor rising from 20 to 50.
    // The probes below follow from this: i = 30 gives (1800, 50) and i = 15 gives (900, 35).
    for (int i = 0; i <= 30; ++i) points.push_back(point(60.0 * i, 20 + i, std::nullopt));
    trend.setPoints(points);
    TrendChartView& chart = *trend.chart();
    EXPECT_EQ(chart.objectName(), QStringLiteral("overviewTrendChart"));
    const QImage image = render(trend);
    // The image covers the whole trend widget, while mapToPlot and plotRect work in the chart's
    // own coordinates. pos() is relative to the direct parent, so this shift is enough only while
    // the chart sits directly inside the trend widget.
    const QPoint offset = chart.pos();
    EXPECT_EQ(countNear(image, chart.plotRect().toAlignedRect().translated(offset), DashboardPalette::accent, 30), 0)
        << "no temperature curve from missing values";
    EXPECT_TRUE(near(image.pixelColor(chart.mapToPlot(1800, 50).toPoint() + offset), DashboardPalette::warning))
        << "the processor's mark at the newest value";
    EXPECT_TRUE(near(image.pixelColor(chart.mapToPlot(900, 35).toPoint() + offset), DashboardPalette::warning, 60))
        << "the processor line through the middle";
}

TEST_F(ChartRenderingTest, OverviewTrendWaitsWithItsAxisLabels) {
    OverviewSystemTrend trend;
    trend.resize(900, 292);
    trend.setPoints({});
    const TrendChartConfig& config = trend.chart()->config();
    EXPECT_EQ(config.placeholder, QStringLiteral("正在采集系统趋势…"));
    EXPECT_FALSE(trend.chart()->hasValues());
    // The time axis stays labelled while there is nothing to plot, so the labels must not depend
    // on the points.
    ASSERT_EQ(config.xLabels.size(), 4u);
    EXPECT_EQ(config.xLabels.front().text, QStringLiteral("-30 分钟"));
    EXPECT_EQ(config.xLabels.back().text, QStringLiteral("现在"));
    EXPECT_TRUE(config.yLabels.empty());
    EXPECT_FALSE(config.xGrid);
    EXPECT_EQ(config.plotCornerRadius, 16);
    const QImage image = render(trend);
    const QRect plot = trend.chart()->plotRect().toAlignedRect().translated(trend.chart()->pos());
    EXPECT_EQ(countNear(image, plot, DashboardPalette::warning), 0);
    // The box is limited in height as well as width, so only text at the very centre of the plot
    // is counted.
    const QRect middle(plot.center().x() - 80, plot.center().y() - 12, 160, 24);
    EXPECT_GT(countNear(image, middle, DashboardPalette::tertiaryText, 60), 10) << "the waiting text";
}

TEST_F(ChartRenderingTest, OverviewTrendSeriesLook) {
    // The two readings end differently on purpose: the newest point has a temperature but no
    // processor value, so each series has to decide about its own mark.
    const auto series = overviewTrendSeries(heatTrendSeriesValues({point(1700, 10, 40), point(1800, std::nullopt, 41)}));
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].color, DashboardPalette::warning);
    EXPECT_DOUBLE_EQ(series[0].fillTopOpacity, 0.18);
    EXPECT_DOUBLE_EQ(series[0].fillBottomOpacity, 0.01);
    EXPECT_FALSE(series[0].markNewest) << "the newest point has no processor value";
    EXPECT_EQ(series[1].color, DashboardPalette::accent);
    EXPECT_DOUBLE_EQ(series[1].fillTopOpacity, 0.10);
    EXPECT_TRUE(series[1].markNewest);
    for (const TrendSeries& line : series) {
        EXPECT_TRUE(line.roundCaps) << "round caps and joins";
        EXPECT_EQ(line.markRingWidth, 0) << "a plain point mark";
    }
}

}  // namespace
}  // namespace quelvara
