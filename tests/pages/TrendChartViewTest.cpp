#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <tuple>
#include <utility>

#include "shell/SharedInterfaceTestSupport.h"
#include "shell/common/TrendChartView.h"

namespace quelvara {
namespace {

class TrendChartViewTest : public testing::InterfaceTest {
protected:
    // Both axes run from 0 to 100, so a data position reads as a percentage of the plot. The base
    // SetUp runs first, before the widget is sized or configured.
    void SetUp() override {
        InterfaceTest::SetUp();
        chart.resize(400, 200);
        config.xMin = 0;
        config.xMax = 100;
        config.yMin = 0;
        config.yMax = 100;
        config.xLabels = {{0, QStringLiteral("0")}, {50, QStringLiteral("50")}, {100, QStringLiteral("100")}};
        config.yLabels = {{0, QStringLiteral("0%")}, {50, QStringLiteral("50%")}, {100, QStringLiteral("100%")}};
        config.placeholder = QStringLiteral("等待数据");
        chart.setConfig(config);
    }
    // The image has the widget's size and a device pixel ratio of 1, so a position from mapToPlot
    // can be used directly as a pixel index. The white fill matters because a new QImage holds
    // uninitialised memory.
    QImage rendered() {
        QImage image(chart.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        chart.render(&image);
        return image;
    }
    // Compares red, green and blue separately and ignores alpha. With tolerance 12, an expected
    // red of 132 accepts 120 to 144; a single channel outside its range is enough to fail.
    static bool near(QColor a, QColor b, int tolerance = 40) {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
               std::abs(a.blue() - b.blue()) <= tolerance;
    }

    TrendChartView chart;
    TrendChartConfig config;
};

TEST_F(TrendChartViewTest, DrawsTheLineThroughItsValuesAndTheNewestMark) {
    std::vector<double> x;
    TrendSeries line;
    line.id = QStringLiteral("cpu");
    line.color = DashboardPalette::danger;
    line.lineWidth = 3;
    line.markNewest = true;
    line.markSize = 10;
    for (int i = 0; i <= 100; i += 10) {
        x.push_back(i);
        line.values.push_back(50.0);
    }
    chart.setData(x, {line});
    EXPECT_TRUE(chart.hasValues());
    const QImage image = rendered();
    testing::saveRendering(image, QStringLiteral("trend-chart-line"));
    const QPointF middle = chart.mapToPlot(30, 50);
    EXPECT_TRUE(near(image.pixelColor(middle.toPoint()), DashboardPalette::danger.color()));
    const QPointF above = chart.mapToPlot(30, 80);
    // y = 80 is 30 units clear of the flat line at 50, so the series colour here would mean that
    // something other than the line was painted.
    EXPECT_FALSE(near(image.pixelColor(above.toPoint()), DashboardPalette::danger.color()));
    const QPointF newest = chart.mapToPlot(100, 50);
    // The probe sits two pixels left of the newest point, which lies at xMax, so it stays inside
    // the mark of size 10 and off the plot's edge.
    EXPECT_TRUE(near(image.pixelColor((newest + QPointF(-2, 0)).toPoint()), DashboardPalette::danger.color()));
}

TEST_F(TrendChartViewTest, AnAbsentValueLeavesAGap) {
    std::vector<double> x;
    TrendSeries line;
    line.id = QStringLiteral("temperature");
    line.color = DashboardPalette::accent;
    line.lineWidth = 3;
    for (int i = 0; i <= 100; i += 10) {
        x.push_back(i);
        // The points at 40, 50 and 60 are absent. All the others share the value 50, so a line
        // wrongly joined from 30 to 70 would run straight through the probe at x = 50. The
        // explicit optional is needed because nullopt and a plain double have no common type for
        // the conditional.
        line.values.push_back(i >= 40 && i <= 60 ? std::nullopt : std::optional<double>(50));
    }
    chart.setData(x, {line});
    const QImage image = rendered();
    EXPECT_TRUE(near(image.pixelColor(chart.mapToPlot(20, 50).toPoint()), DashboardPalette::accent.color()));
    EXPECT_FALSE(near(image.pixelColor(chart.mapToPlot(50, 50).toPoint()), DashboardPalette::accent.color()));
    EXPECT_TRUE(near(image.pixelColor(chart.mapToPlot(80, 50).toPoint()), DashboardPalette::accent.color()));
}

TEST_F(TrendChartViewTest, BandsFillTheirRangeAndThePlaceholderShowsWithoutValues) {
    config.bands = {{80, 100, DashboardPalette::danger, 1.0, false}};
    config.yGrid = false;
    chart.setConfig(config);
    // The series exists and has one entry per x, but both entries are absent. hasValues must
    // therefore look at the values, not at the number of series or points.
    chart.setData({0, 100}, {TrendSeries{QStringLiteral("empty"), DashboardPalette::accent, 2, false,
                                         {std::nullopt, std::nullopt}}});
    EXPECT_FALSE(chart.hasValues());
    const QImage image = rendered();
    testing::saveRendering(image, QStringLiteral("trend-chart-empty"));
    EXPECT_TRUE(near(image.pixelColor(chart.mapToPlot(30, 90).toPoint()), DashboardPalette::danger.color(), 8));
    EXPECT_TRUE(near(image.pixelColor(chart.mapToPlot(30, 70).toPoint()), DashboardPalette::cardBackground.color(), 8));
    // The placeholder's text darkens some pixels around the plot's centre.
    const QRect centre(chart.plotRect().center().toPoint() - QPoint(40, 8), QSize(80, 16));
    int dark = 0;
    for (int y = centre.top(); y <= centre.bottom(); ++y) {
        for (int xx = centre.left(); xx <= centre.right(); ++xx) {
            // Counts over an 80 by 16 pixel box around the centre. The low bar of more than 5
            // pixels accepts whatever font the machine draws the text with.
            if (image.pixelColor(xx, y).lightness() < 200) ++dark;
        }
    }
    EXPECT_GT(dark, 5);
}

TEST_F(TrendChartViewTest, AFilledLineShadesDownToItsBaseline) {
    chart.resize(600, 240);
    std::vector<double> x;
    TrendSeries cpu;
    cpu.id = QStringLiteral("cpu");
    cpu.color = DashboardPalette::accent;
    cpu.fillArea = true;
    // Equal opacity at top and bottom makes the shading uniform, so one expected colour holds at
    // any height below the line.
    cpu.fillTopOpacity = 0.5;
    cpu.fillBottomOpacity = 0.5;
    cpu.markNewest = true;
    TrendSeries temperature;
    temperature.id = QStringLiteral("temperature");
    temperature.color = DashboardPalette::tintOrange;
    temperature.dashed = true;
    for (int i = 0; i <= 100; ++i) {
        x.push_back(i);
        // This series stays between 40 and 80 and the temperature between 20 and 40. At x = 30
        // they are about 48.6 and 20.1, so the probe at y = 6 lies below both lines and the one at
        // 95 above both.
        cpu.values.push_back(60 + 20 * std::sin(i / 8.0));
        temperature.values.push_back(30 + 10 * std::cos(i / 10.0));
    }
    chart.setData(x, {cpu, temperature});
    const QImage image = rendered();
    testing::saveRendering(image, QStringLiteral("trend-chart-filled"));
    // Below the line: the accent at half strength over the plot; above it: the plot.
    const QPointF below = chart.mapToPlot(30, 6);
    const QColor shaded = image.pixelColor(below.toPoint());
    EXPECT_TRUE(near(shaded, QColor(132, 193, 255), 12)) << shaded.name().toStdString();
    EXPECT_TRUE(near(image.pixelColor(chart.mapToPlot(30, 95).toPoint()), DashboardPalette::cardBackground.color(), 4));
    // Along the dashed line some pixels are the line's and some the shading's.
    int onLine = 0;
    int between = 0;
    // Takes 72 samples along the temperature curve, from about 39.8 down to 25.9, where the other
    // series is above 60 and its shading lies behind the dashes. A quarter unit is at most 1.5
    // pixels in a 600 pixel wide chart, so dashes and gaps are each sampled. Blended pixels at a
    // dash's end may count as neither.
    for (double xx = 2; xx < 20; xx += 0.25) {
        const QColor colour = image.pixelColor(chart.mapToPlot(xx, 30 + 10 * std::cos(xx / 10.0)).toPoint());
        if (near(colour, DashboardPalette::tintOrange.color(), 40)) ++onLine;
        if (near(colour, QColor(132, 193, 255), 30)) ++between;
    }
    EXPECT_GT(onLine, 10);
    EXPECT_GT(between, 5);
}

TEST_F(TrendChartViewTest, TrailingLabelsAndDashedGrid) {
    config.yLabelsTrailing = true;
    config.xGridStyle = {DashboardPalette::danger, 1.0, 1.0, {4, 5}};
    config.yGrid = false;
    chart.setConfig(config);
    // With no data at all, the labels and grid must still appear, because they come from the
    // configuration.
    chart.setData({}, {});
    const QImage image = rendered();
    testing::saveRendering(image, QStringLiteral("trend-chart-trailing"));
    const QRectF plot = chart.plotRect();
    EXPECT_LT(plot.left(), 2.0);
    EXPECT_GT(chart.width() - plot.right(), 10.0);
    // Some label pixels right of the plot, none left of it.
    const auto darkPixels = [&](int from, int to) {
        // Counts dark pixels over the full height in the columns from `from` up to but not
        // including `to`. The caller starts two pixels past the plot so that its edge is not taken
        // for label ink.
        int dark = 0;
        for (int x = from; x < to; ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixelColor(x, y).lightness() < 190) ++dark;
            }
        }
        return dark;
    };
    EXPECT_GT(darkPixels(static_cast<int>(plot.right()) + 2, chart.width()), 10);
    // The dashed grid line at x = 50: on and off along its length.
    const int x = static_cast<int>(std::floor(chart.mapToPlot(50, 0).x()));
    int on = 0;
    int off = 0;
    // Every row visited counts as either on or off, so a solid line fails the second check and a
    // missing line the first. The 12 pixel inset keeps the plot's top and bottom edges out of the
    // count.
    for (int y = static_cast<int>(plot.top()) + 12; y < static_cast<int>(plot.bottom()) - 12; ++y) {
        (near(image.pixelColor(x, y), DashboardPalette::danger.color(), 30) ? on : off)++;
    }
    EXPECT_GT(on, 20);
    EXPECT_GT(off, 20);
}

// Value labels on the trailing side, dashed time lines, faint solid value lines,
// a mark without its ring and a symbol over the placeholder.
TEST_F(TrendChartViewTest, TrailingLabelsGridStylesAndPlaceholderSymbol) {
    // Taken before the new configuration is set, so it still describes the plot with its labels on
    // the leading side.
    const QRectF leading = chart.plotRect();
    config.yLabelsTrailing = true;
    config.xLabels = {{50, QStringLiteral("50")}};
    config.yLabels = {{25, QStringLiteral("25%")}};
    config.xGridStyle = {DashboardPalette::danger, 1, 1, {4, 5}};
    config.yGridStyle = {DashboardPalette::accent, 0.28, 1, {}};
    // A border in the background's colour leaves no ink at the plot's edge that could be mistaken
    // for a label.
    config.plotBorder = config.plotBackground;
    config.placeholderSymbol = QStringLiteral("waveform.path.ecg");
    chart.setConfig(config);
    chart.setData({0, 100}, {TrendSeries{QStringLiteral("empty"), DashboardPalette::accent, 2, false,
                                         {std::nullopt, std::nullopt}}});
    const QRectF plot = chart.plotRect();
    EXPECT_DOUBLE_EQ(plot.left(), 0);
    EXPECT_GT(leading.left(), 0);
    EXPECT_LT(plot.right(), chart.width() - 15);  // room for "25%" at the right

    QImage image = rendered();
    testing::saveRendering(image, QStringLiteral("trend-chart-trailing"));
    // The label's ink lies right of the plot, none left of it.
    const int labelY = static_cast<int>(chart.mapToPlot(0, 25).y());
    const auto darkIn = [&](int from, int to) {
        int dark = 0;
        for (int y = labelY - 6; y <= labelY + 6; ++y) {
            for (int x = from; x < to; ++x) dark += image.pixelColor(x, y).lightness() < 200 ? 1 : 0;
        }
        return dark;
    };
    EXPECT_GT(darkIn(static_cast<int>(plot.right()) + 2, chart.width()), 5);
    EXPECT_EQ(darkIn(0, 3), 0);

    // Along the dashed line: runs of 4 pixels of the line, 5 of the plot.
    const int gridX = static_cast<int>(std::floor(chart.mapToPlot(50, 0).x()));
    int on = 0;
    int off = 0;
    // The window is 36 rows, exactly four periods of 4 + 5 pixels. It therefore holds 4 × 4 = 16
    // line pixels and 4 × 5 = 20 gap pixels wherever the pattern starts. Changing the window to a
    // length that is not a multiple of 9 would make the counts depend on that start.
    for (int y = static_cast<int>(plot.top()) + 20; y < static_cast<int>(plot.top()) + 56; ++y) {
        const QColor colour = image.pixelColor(gridX, y);
        if (near(colour, DashboardPalette::danger.color(), 10)) ++on;
        if (near(colour, DashboardPalette::cardBackground.color(), 4)) ++off;
    }
    EXPECT_EQ(on, 16);
    EXPECT_EQ(off, 20);
    // The value line: the accent at 0.28 over the plot, solid along its length.
    const int gridY = static_cast<int>(std::floor(chart.mapToPlot(0, 25).y()));
    // Fifty neighbouring pixels must all match, which rules out dashes. The stretch ends well
    // before the dashed line in the middle of the plot.
    for (int x = 10; x < 60; ++x) {
        EXPECT_TRUE(near(image.pixelColor(x, gridY), QColor(187, 221, 255), 6)) << x;
    }
    // The symbol's ink sits above the text, which is centred lower than without a symbol.
    const QPoint centre = plot.center().toPoint();
    int symbolInk = 0;
    for (int y = centre.y() - 18; y < centre.y() - 4; ++y) {
        for (int x = centre.x() - 8; x <= centre.x() + 8; ++x) symbolInk += image.pixelColor(x, y).lightness() < 200;
    }
    EXPECT_GT(symbolInk, 5);

    // A ringless mark is the series colour to its edge.
    TrendSeries line{QStringLiteral("cpu"), DashboardPalette::danger, 2, false, {50.0, 50.0}};
    line.markNewest = true;
    line.markSize = 12;
    line.markRingWidth = 0;
    // The data ends at 80 rather than at the axis limit, which leaves room for the whole mark
    // inside the plot. The braces copy the series, so later edits to `line` need another setData
    // to reach the chart.
    chart.setData({0, 80}, {line});
    image = rendered();
    const QPointF newest = chart.mapToPlot(80, 50);
    // A mark of size 12 reaches 6 pixels from its centre, so 5 pixels up is still inside it, while
    // the line of width 2 reaches only 1 pixel up.
    EXPECT_TRUE(near(image.pixelColor((newest + QPointF(0, -5)).toPoint()), DashboardPalette::danger.color(), 30));
    line.markRingWidth = 1.5;
    chart.setData({0, 80}, {line});
    image = rendered();
    EXPECT_FALSE(near(image.pixelColor((newest + QPointF(0, -5.5)).toPoint()), DashboardPalette::danger.color(), 30));

    // A square end reaches past the first point's corner; a round one does not.
    line = TrendSeries{QStringLiteral("cpu"), DashboardPalette::danger, 8, false, {50.0, 50.0}};
    chart.setData({20, 80}, {line});
    // Half the line width is 4. An offset of 3.5 on both axes is inside a square end, but its
    // distance from the point is about 4.95, so it is outside a round end of radius 4.
    const QPoint corner = (chart.mapToPlot(20, 50) + QPointF(-3.5, -3.5)).toPoint();
    EXPECT_TRUE(near(rendered().pixelColor(corner), DashboardPalette::danger.color(), 30));
    line.roundCaps = true;
    chart.setData({20, 80}, {line});
    EXPECT_FALSE(near(rendered().pixelColor(corner), DashboardPalette::danger.color(), 60));
    // The round end still reaches half a width past the point along the line, and a
    // longer round line stays whole through its inner joints.
    const QPoint end = (chart.mapToPlot(20, 50) + QPointF(-2.5, 0)).toPoint();
    EXPECT_TRUE(near(rendered().pixelColor(end), DashboardPalette::danger.color(), 30));
    line.values = {50.0, 60.0, 50.0, 60.0, 50.0};
    chart.setData({20, 35, 50, 65, 80}, {line});
    image = rendered();
    // Only the three inner points are probed, where neighbouring segments meet at a bend and a
    // badly joined line would show a hole.
    for (const double x : {35.0, 50.0, 65.0}) {
        const double y = x == 50.0 ? 50 : 60;
        EXPECT_TRUE(near(image.pixelColor(chart.mapToPlot(x, y).toPoint()), DashboardPalette::danger.color(), 30)) << x;
    }
}

// A window that slides on by whole pixels (2 s a point, half a pixel a second):
// after each slide the chart only moves what it drew and draws its new ends,
// and shows exactly what a chart drawing everything anew shows.
TEST_F(TrendChartViewTest, ASlidingWindowIsAppendedAndLooksAsIfDrawnWhole) {
    TrendChartConfig sliding;
    sliding.xMax = 1800;
    sliding.yMax = 100;
    sliding.plotCornerRadius = 16;
    const auto window = [](int newest) {
        // One point every 2 s; every 50th reading at 20 and 80, so each window has the same range.
        std::vector<double> x;
        // The overview's look: shaded, round ends, a plain mark on the newest value.
        TrendSeries cpu{.id = QStringLiteral("CPU"), .color = DashboardPalette::warning, .lineWidth = 2.4,
                        .fillArea = true, .fillTopOpacity = 0.18, .fillBottomOpacity = 0.01, .markNewest = true,
                        .markSize = 5.3, .markRingWidth = 0, .roundCaps = true};
        TrendSeries temperature = cpu;
        temperature.id = QStringLiteral("temperature");
        temperature.color = DashboardPalette::accent;
        temperature.fillTopOpacity = 0.10;
        for (int k = newest - 900; k <= newest; ++k) {
            x.push_back(1800 - 2.0 * (newest - k));
            const double wave = 50 + 25 * std::sin(k * 0.37) * std::cos(k * 0.05);
            cpu.values.push_back(k % 50 == 0 ? 20 : k % 50 == 25 ? 80 : wave);
            // Gaps: a temperature channel that fails now and then.
            temperature.values.push_back(k % 13 == 0 ? std::nullopt
                                                     : std::optional<double>(k % 50 == 10 ? 20 : k % 50 == 35 ? 80 : wave + 8));
        }
        return std::make_pair(x, std::vector<TrendSeries>{cpu, temperature});
    };
    chart.setConfig(sliding);
    chart.resize(901, 200);  // a plot 900 points wide
    ASSERT_DOUBLE_EQ(chart.plotRect().width(), 900);
    int newest = 2000;
    auto [x, series] = window(newest);
    chart.setData(x, series, 2.0 * newest - 1800);
    rendered();
    EXPECT_EQ(chart.lastSeriesDrawing(), TrendChartView::SeriesDrawing::whole);
    for (int step = 1; step <= 6; ++step) {
        newest += step % 3 == 0 ? 2 : 1;  // a missed sample now and then: two pixels
        std::tie(x, series) = window(newest);
        chart.setData(x, series, 2.0 * newest - 1800);
        const QImage appended = rendered();
        EXPECT_EQ(chart.lastSeriesDrawing(), TrendChartView::SeriesDrawing::appended) << step;
        TrendChartView whole;
        whole.setConfig(sliding);
        whole.resize(chart.size());
        whole.setData(x, series, 2.0 * newest - 1800);
        QImage expected(whole.size(), QImage::Format_ARGB32);
        expected.fill(Qt::white);
        whole.render(&expected);
        int differing = 0;
        for (int py = 0; py < expected.height(); ++py) {
            for (int px = 0; px < expected.width(); ++px) {
                if (appended.pixel(px, py) != expected.pixel(px, py)) ++differing;
            }
        }
        EXPECT_EQ(differing, 0) << step;
    }
    // A new highest value changes the fills' gradient: everything is drawn anew.
    series[0].values.back() = 95;
    chart.setData(x, series, 2.0 * newest - 1800 + 2);
    rendered();
    EXPECT_EQ(chart.lastSeriesDrawing(), TrendChartView::SeriesDrawing::whole);
    // Without an origin nothing is known of where the points were: drawn whole too.
    chart.setData(x, series);
    rendered();
    EXPECT_EQ(chart.lastSeriesDrawing(), TrendChartView::SeriesDrawing::whole);
}

TEST_F(TrendChartViewTest, SeriesAreUpdatedInPlaceByID) {
    TrendSeries cpu{QStringLiteral("cpu"), DashboardPalette::accent, 2, false, {1.0, 2.0}};
    TrendSeries fan{QStringLiteral("fan"), DashboardPalette::success, 2, false, {3.0, 4.0}};
    chart.setData({0, 1}, {cpu, fan});
    const TrendSeries* before = chart.series(QStringLiteral("fan"));
    fan.values = {5.0, 6.0};
    chart.setData({0, 1}, {cpu, fan});
    // The address must survive an update with the same ID, so a holder of the pointer sees the new
    // values after setData. Leaving an ID out, as done below for "cpu", removes that series.
    EXPECT_EQ(chart.series(QStringLiteral("fan")), before);
    EXPECT_EQ(chart.series(QStringLiteral("fan"))->values.back(), 6.0);
    chart.setData({0, 1}, {fan});
    EXPECT_EQ(chart.seriesCount(), 1u);
    EXPECT_EQ(chart.series(QStringLiteral("cpu")), nullptr);
}

}  // namespace
}  // namespace quelvara
