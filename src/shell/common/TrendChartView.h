#pragma once

#include <QImage>
#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "shell/common/DashboardPalette.h"

namespace quelvara {

struct TrendAxisLabel {
    double value = 0;
    QString text;
};

// A shaded area: between x = from and x = to over the plot's height (vertical),
// or between y = from and y = to over its width.
struct TrendBand {
    double from = 0;
    double to = 0;
    SRGBColor color = DashboardPalette::accent;
    double opacity = 0.08;
    bool vertical = true;
};

struct TrendSeries {
    QString id;
    SRGBColor color = DashboardPalette::accent;
    double lineWidth = 2;
    bool dashed = false;
    std::vector<std::optional<double>> values;  // one per x; absent = no point, no mark, a gap in the curve
    bool fillArea = false;
    double fillTopOpacity = 0.2;
    double fillBottomOpacity = 0.0;
    double fillBaseline = 0;
    bool markNewest = false;  // a point mark on the newest present value
    double markSize = 6;
    double markRingWidth = 1.5;  // a white ring around the mark; 0: none
    bool roundCaps = false;      // round ends and joints of a solid line (else square)

    bool operator==(const TrendSeries&) const = default;
};

// How the grid lines of one axis are drawn; `dashes`: on and off lengths in points (none: solid).
struct TrendGridStyle {
    SRGBColor color = DashboardPalette::border;
    double opacity = 1.0;
    double lineWidth = 1.0;
    std::vector<double> dashes;
};

struct TrendChartConfig {
    double xMin = 0;
    double xMax = 1;
    double yMin = 0;
    double yMax = 1;
    std::vector<TrendAxisLabel> xLabels;  // custom labels at given positions
    std::vector<TrendAxisLabel> yLabels;
    bool xGrid = true;  // a line at each x label
    bool yGrid = true;  // a line at each y label
    TrendGridStyle xGridStyle;
    TrendGridStyle yGridStyle;
    bool yLabelsTrailing = false;  // the y labels right of the plot instead of left
    double labelPoints = 10;       // size of the axis labels' font
    double labelGap = 6;           // between the plot and its labels
    std::vector<TrendBand> bands;
    SRGBColor plotBackground = DashboardPalette::cardBackground;
    SRGBColor plotBorder = DashboardPalette::border;
    double plotCornerRadius = 10;
    QString placeholder;  // centred over the plot while no series has a value
    QString placeholderSymbol;  // a symbol name drawn above the placeholder; empty: none
};

// The one trend chart of the pages, drawn with QPainter: explicit domains,
// labels at given positions with grid lines, shaded bands, smooth lines
// (Catmull-Rom, alpha 0.5) with optional gradient fills and newest-point marks,
// in a rounded plot area that clips them. Series are kept by id and updated in
// place; the drawing is kept in an image that is redrawn only when the data,
// the configuration or the size changed, so a repaint only copies it.
class TrendChartView : public QWidget {
    Q_OBJECT
public:
    explicit TrendChartView(QWidget* parent = nullptr);

    void setConfig(const TrendChartConfig& config);
    const TrendChartConfig& config() const { return config_; }
    // `x` gives the x value of each index of every series' values.
    void setData(const std::vector<double>& x, const std::vector<TrendSeries>& series);

    const std::vector<double>& xValues() const { return x_; }
    std::size_t seriesCount() const { return series_.size(); }
    const TrendSeries* series(const QString& id) const;
    // Whether any series has a value (otherwise the placeholder shows).
    bool hasValues() const;

    // Where the plot lies in the widget, and where a value lands on it.
    QRectF plotRect() const;
    QPointF mapToPlot(double x, double y) const;

    QSize sizeHint() const override { return {480, 240}; }
    QSize minimumSizeHint() const override { return {160, 100}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct SeriesState {
        TrendSeries given;
        std::vector<QPolygonF> lines;  // one per run of present values
        std::vector<QPainterPath> fills;
        std::vector<QPointF> singles;     // runs of one value
        std::optional<QPointF> newest;
    };

    // Where a value lands on a plot of this rectangle (measuring the plot takes the labels' widths).
    QPointF at(const QRectF& plot, double x, double y) const;
    void buildSeries(SeriesState& state, const QRectF& plot) const;
    void drawFrame(QPainter& painter, const QRectF& plot);
    void drawData(QPainter& painter, const QRectF& plot);
    void invalidate();

    TrendChartConfig config_;
    std::vector<double> x_;
    std::vector<SeriesState> series_;
    QList<QLineF> segments_;  // scratch for drawing
    QImage frame_;  // labels, plot area, bands, grid
    bool frameValid_ = false;
    QImage cache_;  // the frame with the series over it
    bool cacheValid_ = false;
};

}  // namespace quelvara
