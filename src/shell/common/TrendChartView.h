#pragma once

#include <QImage>
#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

#include "shell/common/DashboardPalette.h"
#include "shell/common/SmoothCurve.h"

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
    QString id{};
    SRGBColor color = DashboardPalette::accent;
    double lineWidth = 2;
    bool dashed = false;
    std::vector<std::optional<double>> values{};  // one per x; absent = no point, no mark, a gap in the curve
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
// place. The frame and the series are kept in images, so a repaint only copies
// them; and when the x values are given from an origin (the window slid on), the
// series' image is moved by whole pixels and only what changed at its ends is
// drawn again: a new point is appended to what is drawn, not all drawn anew.
class TrendChartView : public QWidget {
    Q_OBJECT
public:
    explicit TrendChartView(QWidget* parent = nullptr);

    void setConfig(const TrendChartConfig& config);
    const TrendChartConfig& config() const { return config_; }
    // `x` gives the x value of each index of every series' values; with an
    // `origin`, x is measured from it (absolute position = origin + x), so that
    // the points of a later call are found again among those drawn.
    void setData(const std::vector<double>& x, const std::vector<TrendSeries>& series,
                 std::optional<double> origin = std::nullopt);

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

    // How the last repaint drew the series: all of them, or moved and mended at the ends.
    enum class SeriesDrawing { none, whole, appended };
    SeriesDrawing lastSeriesDrawing() const { return lastDrawing_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct SeriesState {
        TrendSeries given;
        std::vector<std::vector<CurvePoint>> runs;  // runs of two or more present values, in pixels
        std::vector<QPointF> singles;               // runs of one value
        std::optional<QPointF> newest;
        std::optional<std::pair<double, double>> range;  // of the present values
    };
    // Where the series are drawn: absolute x at the plot's left edge when they
    // were last drawn whole, and how many device pixels they moved since.
    struct Placement {
        double left = 0;
        int shift = 0;
    };

    // Where a value lands on a plot of this rectangle (measuring the plot takes the labels' widths).
    QPointF at(const QRectF& plot, double x, double y) const;
    double pixelX(const QRectF& plot, double ratio, double absoluteX) const;
    void layoutSeries(SeriesState& state, const QRectF& plot, double ratio) const;
    // What can be kept of the drawn series for new data: the device pixels to move
    // them by (and their shift from then on), and where their start and their end
    // changed (absolute x: drawn again up to `startTo` and from `endFrom`); none:
    // draw them whole.
    struct Mending {
        int move = 0;
        int shift = 0;
        std::optional<double> startTo;
        std::optional<double> endFrom;
    };
    std::optional<Mending> mendingFor(const std::vector<double>& absolute, const std::vector<TrendSeries>& series,
                                      double origin) const;
    QRect seriesArea(const QRectF& plot) const { return plot.toAlignedRect(); }
    void drawFrame(QPainter& painter, const QRectF& plot);
    // The series where they cross `area` (of the plot), clipped to it.
    void drawSeries(QPainter& painter, const QRectF& plot, const QRectF& area);
    void drawOverlay(QPainter& painter, const QRectF& plot);
    void updateSeriesImage(const QRectF& plot, double ratio);
    // Draws the series image's device columns first…last again.
    void mendColumns(const QRectF& plot, const QRect& area, double ratio, int first, int last);
    void invalidate();

    TrendChartConfig config_;
    std::vector<double> x_;
    std::vector<double> absolute_;  // origin + x, or x without an origin
    std::optional<double> origin_;
    std::vector<SeriesState> series_;
    QList<QLineF> segments_;  // scratch for drawing
    std::vector<CurvePoint> curve_;  // scratch for drawing
    QImage frame_;  // labels, plot area, bands, grid
    bool frameValid_ = false;
    QImage data_;  // the series over the plot, transparent elsewhere
    bool dataValid_ = false;
    Placement placement_;
    std::optional<Mending> pending_;  // what the next repaint mends, when the series can be kept
    SeriesDrawing lastDrawing_ = SeriesDrawing::none;
    QImage cache_;  // the frame with the series and marks over it
    bool cacheValid_ = false;
};

}  // namespace quelvara
