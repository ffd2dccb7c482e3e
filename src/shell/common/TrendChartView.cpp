/*
 * Draws line series over a plot with labels, bands and a grid, using two cached images. The
 * setters store their input and mark images as stale; the next paint rebuilds what is stale and
 * then copies the finished image to the widget. The first image holds what depends on
 * configuration and size, the second is a copy of it with the series drawn on top. For the second,
 * values are first turned into pixel-space curves, fills and points, split wherever a value is
 * absent. New data alone therefore never redraws the labels or grid.
 */
#include "shell/common/TrendChartView.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardSymbols.h"
#include "shell/common/SmoothCurve.h"

namespace quelvara {

namespace {

constexpr double kPlaceholderPoints = 12;
constexpr double kPlaceholderSpacing = 7;

// The dash pattern of a dashed line, in line widths.
constexpr double kDashOn = 3;
constexpr double kDashOff = 2.5;

// The "on" pieces of a dash pattern along a polyline, continuing across its corners.
void appendDashes(const QPolygonF& line, double on, double off, QList<QLineF>& out) {
    // With both lengths zero the loop below would never advance, so a length that is not positive,
    // NaN included, yields plain solid segments instead.
    if (!(on > 0) || !(off > 0)) {
        for (qsizetype i = 0; i + 1 < line.size(); ++i) out.append(QLineF(line[i], line[i + 1]));
        return;
    }
    // Pattern state lives outside the segment loop. With 6 on and 5 off, segments of 4 and 10 give
    // a dash of 4, then 2 more after the corner, a gap of 5 and the first 3 of the next dash.
    bool drawing = true;
    double left = on;  // of the current dash or gap
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        QPointF from = line[i];
        const QPointF to = line[i + 1];
        double length = std::hypot(to.x() - from.x(), to.y() - from.y());
        while (length > 0) {
            const double step = std::min(left, length);
            // Both `from` and `length` describe what remains of the segment, so this ratio is a
            // share of the remainder, not of the whole segment.
            const QPointF next = from + (to - from) * (step / length);
            if (drawing) out.append(QLineF(from, next));
            from = next;
            length -= step;
            left -= step;
            // The tolerance absorbs rounding from the repeated subtraction, which could otherwise
            // leave a sliver of a dash or gap.
            if (left <= 1e-9) {
                drawing = !drawing;
                left = drawing ? on : off;
            }
        }
    }
}

// Linear position of a value in a range, not clamped: 25 in 10 to 20 gives 1.5. A reversed range
// works too. An empty or infinite range gives 0, so no division by zero reaches the coordinates.
double fraction(double value, double low, double high) {
    const double span = high - low;
    if (!(std::abs(span) > 0) || !std::isfinite(span)) return 0;
    return (value - low) / span;
}

}  // namespace

TrendChartView::TrendChartView(QWidget* parent) : QWidget(parent) {
    setFont(systemFont(config_.labelPoints));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Drops only the image with the series; callers that change labels, bands or grid must clear
// frameValid_ as well.
void TrendChartView::invalidate() {
    cacheValid_ = false;
    update();
}

void TrendChartView::setConfig(const TrendChartConfig& config) {
    // Layout and label drawing both measure with font(), so the label size has to be put into the
    // widget's font.
    if (config.labelPoints != config_.labelPoints) setFont(systemFont(config.labelPoints));
    config_ = config;
    frameValid_ = false;
    invalidate();
}

void TrendChartView::setData(const std::vector<double>& x, const std::vector<TrendSeries>& series) {
    // The same data again (a tick that changed nothing drawn) keeps the drawing.
    if (x == x_ && series.size() == series_.size() &&
        std::equal(series.begin(), series.end(), series_.begin(),
                   [](const TrendSeries& a, const SeriesState& b) { return a == b.given; })) {
        return;
    }
    x_ = x;
    // Same ids in the same order: the states can be updated in place, since their pixel geometry
    // is rebuilt when the data is next drawn.
    const bool sameSeries = series.size() == series_.size() &&
                            std::equal(series.begin(), series.end(), series_.begin(),
                                       [](const TrendSeries& a, const SeriesState& b) { return a.id == b.given.id; });
    if (sameSeries) {
        for (std::size_t i = 0; i < series.size(); ++i) series_[i].given = series[i];
        invalidate();
        return;
    }
    // Kept by id: a series that stays keeps its state and only takes the new values.
    std::vector<SeriesState> next;
    next.reserve(series.size());
    for (const auto& given : series) {
        const auto found = std::find_if(series_.begin(), series_.end(),
                                        [&](const SeriesState& state) { return state.given.id == given.id; });
        if (found != series_.end()) {
            found->given = given;
            next.push_back(std::move(*found));
            // Removed so that a repeated id cannot pick up the moved-from state; it takes another
            // old state with that id or a fresh one.
            series_.erase(found);
        } else {
            SeriesState state;
            state.given = given;
            next.push_back(std::move(state));
        }
    }
    // States still left in series_ belong to series that are gone and are dropped here.
    series_ = std::move(next);
    invalidate();
}

// Returns the first match or null. The pointer leads into series_, so don't keep it across a
// setData call.
const TrendSeries* TrendChartView::series(const QString& id) const {
    for (const auto& state : series_) {
        if (state.given.id == id) return &state.given;
    }
    return nullptr;
}

bool TrendChartView::hasValues() const {
    for (const auto& state : series_) {
        const auto& values = state.given.values;
        // Values without a matching x don't count, the same limit that buildSeries applies.
        const std::size_t count = std::min(values.size(), x_.size());
        for (std::size_t i = 0; i < count; ++i) {
            if (values[i]) return true;
        }
    }
    return false;
}

// The plot is what the labels leave over. With leading y labels at most 30 wide and a gap of 4,
// left is 34 and right is 1, so a widget 200 wide gets a plot 165 wide.
QRectF TrendChartView::plotRect() const {
    const QFontMetricsF metrics(font());
    double labels = 0;
    for (const auto& label : config_.yLabels) labels = std::max(labels, metrics.horizontalAdvance(label.text));
    if (labels > 0) labels += config_.labelGap;
    const double left = config_.yLabelsTrailing ? 0 : labels;
    const double bottom = config_.xLabels.empty() ? 0 : metrics.height() + config_.labelGap;
    // Room for half a label where labels sit on the plot's edges.
    const double top = config_.yLabels.empty() ? 1 : std::ceil(metrics.height() / 2);
    double right = config_.yLabelsTrailing ? std::max(1.0, labels) : 1;
    for (const auto& label : config_.xLabels) {
        // A label this close to the end is centred near the right edge, so half of it would stick
        // out: a label 25 wide reserves 13.
        if (fraction(label.value, config_.xMin, config_.xMax) > 0.98) {
            right = std::max(right, std::ceil(metrics.horizontalAdvance(label.text) / 2));
        }
    }
    // A widget smaller than its labels gets an empty plot, not a negative one.
    return QRectF(left, top, std::max(0.0, width() - left - right), std::max(0.0, height() - top - bottom));
}

QPointF TrendChartView::mapToPlot(double x, double y) const { return at(plotRect(), x, y); }

// Screen y grows downwards, so the height is taken off the bottom. With the bottom at 110, a
// height of 100 and a range of 0 to 50, the value 20 lands at 70.
QPointF TrendChartView::at(const QRectF& plot, double x, double y) const {
    return {plot.left() + fraction(x, config_.xMin, config_.xMax) * plot.width(),
            plot.bottom() - fraction(y, config_.yMin, config_.yMax) * plot.height()};
}

void TrendChartView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The label positions and the plot rectangle both depend on the size, so neither image can be
    // kept.
    frameValid_ = false;
    cacheValid_ = false;
}

// Splits the values into runs of neighbouring usable points and converts each run, so no line
// bridges a gap. The values 1, 2, none, 4 give a two-point line and one single point. The results
// are cleared first because the state outlives the call.
void TrendChartView::buildSeries(SeriesState& state, const QRectF& plot) const {
    state.lines.clear();
    state.fills.clear();
    state.singles.clear();
    state.newest.reset();
    const auto& values = state.given.values;
    const std::size_t count = std::min(values.size(), x_.size());
    const auto toPixel = [&](double x, double y) {
        return CurvePoint{plot.left() + fraction(x, config_.xMin, config_.xMax) * plot.width(),
                          plot.bottom() - fraction(y, config_.yMin, config_.yMax) * plot.height()};
    };
    const double baseline = toPixel(config_.xMin, state.given.fillBaseline).y;
    std::vector<CurvePoint> run;
    const auto finishRun = [&] {
        if (run.size() == 1) {
            state.singles.emplace_back(run.front().x, run.front().y);
        } else if (run.size() > 1) {
            // Enough samples per span for a smooth look, no more than the pixels can show.
            const double spanPixels = std::abs(run.back().x - run.front().x) / static_cast<double>(run.size() - 1);
            // One sample per two pixels: points 30 apart get 15 per span, points 100 apart are
            // held at 16, and tightly packed ones keep 1, which means straight segments.
            const int samples = std::clamp(static_cast<int>(std::lround(spanPixels / 2)), 1, 16);
            const std::vector<CurvePoint> curve = catmullRomCurve(run, 0.5, samples);
            QPolygonF line;
            line.reserve(static_cast<qsizetype>(curve.size()));
            for (const auto& point : curve) line.append(QPointF(point.x, point.y));
            if (state.given.fillArea) {
                QPolygonF outline = line;
                // From the end of the curve down to the baseline and back below its start, which
                // encloses the area to be filled.
                outline.append(QPointF(curve.back().x, baseline));
                outline.append(QPointF(curve.front().x, baseline));
                QPainterPath fill;
                fill.addPolygon(outline);
                fill.closeSubpath();
                state.fills.push_back(std::move(fill));
            }
            state.lines.push_back(std::move(line));
        }
        run.clear();
    };
    for (std::size_t i = 0; i < count; ++i) {
        const auto& value = values[i];
        if (!value || !std::isfinite(*value) || !std::isfinite(x_[i])) {
            finishRun();
            continue;
        }
        run.push_back(toPixel(x_[i], *value));
        // Overwritten by each usable point, so it ends as the last one in list order, even when
        // gaps follow it.
        state.newest = QPointF(run.back().x, run.back().y);
    }
    // The last run has no gap after it to finish it.
    finishRun();
}

void TrendChartView::paintEvent(QPaintEvent*) {
    const double ratio = devicePixelRatioF();
    // The images are in device pixels: 300 by 150 at ratio 2 needs 600 by 300. Comparing sizes
    // below also catches a change of ratio without a resize.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    const QRectF plot = plotRect();
    // Labels, plot area, bands and grid change only with the configuration and
    // the size; the series are drawn over a copy of them.
    if (!frameValid_ || frame_.size() != pixels) {
        frame_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        frame_.setDevicePixelRatio(ratio);
        frame_.fill(Qt::transparent);
        QPainter layer(&frame_);
        drawFrame(layer, plot);
        frameValid_ = true;
        // The second image was copied from the old frame, so it is stale now too.
        cacheValid_ = false;
    }
    if (!cacheValid_ || cache_.size() != pixels) {
        // Drawing on a copy leaves frame_ without any series, ready for the next change of data.
        cache_ = frame_.copy();
        cache_.setDevicePixelRatio(ratio);
        QPainter layer(&cache_);
        drawData(layer, plot);
        cacheValid_ = true;
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), cache_);
}

void TrendChartView::drawFrame(QPainter& painter, const QRectF& plot) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font());
    const QFontMetricsF metrics(font());

    // Axis labels, outside the plot.
    painter.setPen(DashboardPalette::tertiaryText.color());
    for (const auto& label : config_.yLabels) {
        const double y = at(plot, config_.xMin, label.value).y();
        if (config_.yLabelsTrailing) {
            const QRectF box(plot.right() + config_.labelGap, y - metrics.height() / 2,
                             std::max(0.0, width() - plot.right() - config_.labelGap), metrics.height());
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label.text);
        } else {
            const QRectF box(0, y - metrics.height() / 2, plot.left() - config_.labelGap, metrics.height());
            painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, label.text);
        }
    }
    for (const auto& label : config_.xLabels) {
        const double x = at(plot, label.value, config_.yMin).x();
        const double textWidth = metrics.horizontalAdvance(label.text);
        // Centred on its position but kept inside the widget: at x 5 a label 30 wide would start
        // at -10 and is moved to 0. The inner maximum keeps the upper bound from falling below the
        // lower one when the label is wider than the widget.
        const double left = std::clamp(x - textWidth / 2, 0.0, std::max(0.0, width() - textWidth));
        painter.drawText(QRectF(left, plot.bottom() + config_.labelGap, textWidth + 1, metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, label.text);
    }

    // The rounded plot area; bands and grid lie within it.
    QPainterPath area;
    area.addRoundedRect(plot, config_.plotCornerRadius, config_.plotCornerRadius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(config_.plotBackground.color());
    painter.drawPath(area);
    // A rectangular clip is far cheaper than a rounded one; the corners outside
    // the rounded shape are cleared once everything in the plot is drawn.
    painter.setClipRect(plot);

    for (const auto& band : config_.bands) {
        QRectF box;
        if (band.vertical) {
            const double a = at(plot, band.from, 0).x();
            const double b = at(plot, band.to, 0).x();
            box = QRectF(QPointF(std::min(a, b), plot.top()), QPointF(std::max(a, b), plot.bottom()));
        } else {
            const double a = at(plot, 0, band.from).y();
            const double b = at(plot, 0, band.to).y();
            // The smaller value has the larger pixel y, and a band may be given in either order,
            // so the edges are sorted before the rectangle is built.
            box = QRectF(QPointF(plot.left(), std::min(a, b)), QPointF(plot.right(), std::max(a, b)));
        }
        painter.fillRect(box, band.color.color(band.opacity));
    }

    painter.setRenderHint(QPainter::Antialiasing, false);
    const auto gridPen = [](const TrendGridStyle& style) {
        QPen pen(style.color.color(style.opacity), style.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        if (style.dashes.size() >= 2 && style.lineWidth > 0) {
            // QPen counts dashes in line widths.
            QList<qreal> pattern;
            for (double length : style.dashes) pattern.append(std::max(0.01, length / style.lineWidth));
            // QPen expects dash and gap in pairs, so an odd last entry is dropped; the size check
            // above ensures that one pair remains.
            if (pattern.size() % 2 == 1) pattern.removeLast();
            pen.setDashPattern(pattern);
        }
        return pen;
    };
    // Grid lines stand at the label positions, so an axis without labels has no grid even when it
    // is switched on.
    if (config_.xGrid) {
        painter.setPen(gridPen(config_.xGridStyle));
        for (const auto& label : config_.xLabels) {
            const double x = std::floor(at(plot, label.value, 0).x()) + 0.5;
            painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        }
    }
    if (config_.yGrid) {
        painter.setPen(gridPen(config_.yGridStyle));
        for (const auto& label : config_.yLabels) {
            const double y = std::floor(at(plot, 0, label.value).y()) + 0.5;
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
}

void TrendChartView::drawData(QPainter& painter, const QRectF& plot) {
    // Curves depend on the plot rectangle as well as the values, so they are rebuilt each time
    // this layer is drawn.
    for (auto& state : series_) buildSeries(state, plot);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath area;
    area.addRoundedRect(plot, config_.plotCornerRadius, config_.plotCornerRadius);
    painter.save();
    painter.setClipRect(plot);
    for (const auto& state : series_) {
        const auto& given = state.given;
        if (!state.fills.empty()) {
            // From the top of the shaded area down to its baseline.
            double top = plot.bottom();
            // The runs of a series share one gradient starting at the highest of them, so the
            // shading matches on both sides of a gap.
            for (const auto& fill : state.fills) top = std::min(top, fill.boundingRect().top());
            QLinearGradient gradient(QPointF(0, top), QPointF(0, at(plot, 0, given.fillBaseline).y()));
            gradient.setColorAt(0, given.color.color(given.fillTopOpacity));
            gradient.setColorAt(1, given.color.color(given.fillBottomOpacity));
            painter.setPen(Qt::NoPen);
            painter.setBrush(gradient);
            // The line covers the fill's only visible edge: no antialiasing needed.
            painter.setRenderHint(QPainter::Antialiasing, false);
            for (const auto& fill : state.fills) painter.drawPath(fill);
            painter.setRenderHint(QPainter::Antialiasing, true);
        }
        painter.setBrush(Qt::NoBrush);
        // Separate solid segments take the raster engine's fast line path (a
        // stroked polyline costs several times as much); square caps overlap at
        // the joints so a solid line stays whole. Dashes are cut here, running on
        // across the segments, and drawn the same way with flat caps.
        // Round caps on every segment cost as much again as the fast path: a round
        // line keeps square caps inside (its joints bend by a few degrees at most),
        // flat ones on its two end segments, and round discs at its two ends.
        const bool roundEnds = given.roundCaps && !given.dashed;
        const Qt::PenCapStyle cap = given.dashed ? Qt::FlatCap : Qt::SquareCap;
        const QPen pen(given.color.color(), given.lineWidth, Qt::SolidLine, cap, Qt::MiterJoin);
        QPen endPen = pen;
        endPen.setCapStyle(Qt::FlatCap);
        for (const auto& line : state.lines) {
            segments_.clear();
            if (given.dashed) {
                // The pattern scales with the line: a width of 2 gives dashes of 6 and gaps of 5.
                appendDashes(line, kDashOn * given.lineWidth, kDashOff * given.lineWidth, segments_);
            } else {
                segments_.reserve(line.size());
                for (qsizetype i = 0; i + 1 < line.size(); ++i) segments_.append(QLineF(line[i], line[i + 1]));
            }
            if (!roundEnds || segments_.isEmpty()) {
                painter.setPen(pen);
                painter.drawLines(segments_);
                continue;
            }
            painter.setPen(pen);
            // The inner segments only: of 15, the 13 from the second on. The first and last follow
            // with flat caps, as square ones would stick out past the round discs.
            if (segments_.size() > 2) painter.drawLines(segments_.constData() + 1, static_cast<int>(segments_.size() - 2));
            painter.setPen(endPen);
            painter.drawLine(segments_.front());
            // A line of one segment has the same front and back and must not be drawn twice.
            if (segments_.size() > 1) painter.drawLine(segments_.back());
            painter.setPen(Qt::NoPen);
            painter.setBrush(given.color.color());
            const double radius = given.lineWidth / 2;
            // A disc as wide as the line, centred on its end point, makes the round cap.
            painter.drawEllipse(line.front(), radius, radius);
            painter.drawEllipse(line.back(), radius, radius);
            painter.setBrush(Qt::NoBrush);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(given.color.color());
        for (const auto& single : state.singles) {
            // Here the line width is the radius, so a lone point is twice as wide as the line.
            painter.drawEllipse(single, given.lineWidth, given.lineWidth);
        }
    }
    QPainterPath corners;
    corners.addRect(plot);
    // What remains is the four slivers between the rectangle and its rounded shape.
    corners = corners.subtracted(area);
    // Clear mode erases down to full transparency, including what the copied frame had in these
    // corners. This relies on painting into an image with an alpha channel.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(corners, Qt::transparent);
    // Ends both the clip and the clear mode; otherwise the border and marks below would erase
    // instead of draw.
    painter.restore();

    painter.setPen(QPen(config_.plotBorder.color(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(plot.adjusted(0.5, 0.5, -0.5, -0.5), config_.plotCornerRadius, config_.plotCornerRadius);

    // Marks whole, over the plot's edge if they sit on it.
    for (const auto& state : series_) {
        // A series without a usable point has no newest position to mark.
        if (!state.given.markNewest || !state.newest) continue;
        const double radius = state.given.markSize / 2;
        if (state.given.markRingWidth > 0) {
            // The ring is centred on the mark's outline, so it adds half its width on each side:
            // size 8 with a ring of 2 measures 10 across.
            painter.setPen(QPen(Qt::white, state.given.markRingWidth));
        } else {
            painter.setPen(Qt::NoPen);
        }
        painter.setBrush(state.given.color.color());
        painter.drawEllipse(*state.newest, radius, radius);
    }

    if (!hasValues() && !config_.placeholder.isEmpty()) {
        const QColor colour = DashboardPalette::tertiaryText.color();
        const QFont textFont = systemFont(kPlaceholderPoints);
        painter.setPen(colour);
        painter.setFont(textFont);
        if (config_.placeholderSymbol.isEmpty()) {
            painter.drawText(plot, Qt::AlignCenter | Qt::TextWordWrap, config_.placeholder);
        } else {
            // Symbol over text, the pair centred on the plot.
            const QFontMetricsF textMetrics(textFont);
            const double symbolSize = fontPixelSize(textFont) * 1.2;
            const QRectF textBounds = textMetrics.boundingRect(plot, Qt::AlignHCenter | Qt::TextWordWrap,
                                                               config_.placeholder);
            const double total = symbolSize + kPlaceholderSpacing + textBounds.height();
            // With a symbol of 19, the gap of 7 and text 14 high, the total is 40. Around a centre
            // at 100 the symbol starts at 80 and the text runs from 106 to 120.
            const double top = plot.center().y() - total / 2;
            drawSymbol(painter, QRectF(plot.center().x() - symbolSize / 2, top, symbolSize, symbolSize),
                       config_.placeholderSymbol.toStdString(), colour, symbolSize);
            // Set again so that the text does not depend on the state in which drawSymbol leaves
            // the painter.
            painter.setPen(colour);
            painter.setFont(textFont);
            painter.drawText(QRectF(plot.left(), top + symbolSize + kPlaceholderSpacing, plot.width(),
                                    textBounds.height()),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, config_.placeholder);
        }
    }
}

}  // namespace quelvara
