#include "shell/common/TrendChartView.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardSymbols.h"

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

// Absolute x values closer than this stand for the same sample.
constexpr double kSameX = 1e-6;
// The points two calls must share before what is drawn of them is kept.
constexpr std::size_t kSharedPoints = 5;

// Room around a stretch drawn again: a line's half width, its caps and smoothing.
double mendMargin(const TrendSeries& series) { return series.lineWidth + 2; }

// Enough samples per span for a smooth look, no more than the pixels can show.
int samplesFor(const CurvePoint& from, const CurvePoint& to) {
    return std::clamp(static_cast<int>(std::lround(std::abs(to.x - from.x) / 2)), 1, 16);
}

// Everything of two series but their values.
bool sameStyle(const TrendSeries& a, const TrendSeries& b) {
    TrendSeries plain = a;
    plain.values = b.values;
    return plain == b;
}

std::optional<std::pair<double, double>> rangeOf(const std::vector<std::optional<double>>& values) {
    std::optional<std::pair<double, double>> range;
    for (const auto& value : values) {
        if (!value || !std::isfinite(*value)) continue;
        if (!range) {
            range = std::make_pair(*value, *value);
        } else {
            range->first = std::min(range->first, *value);
            range->second = std::max(range->second, *value);
        }
    }
    return range;
}

// Moves an image's pixels `columns` to the left; the columns that open on the right are clear.
void moveLeft(QImage& image, int columns) {
    const int width = image.width();
    if (columns <= 0) return;
    const int kept = std::max(0, width - columns);
    const std::size_t pixel = static_cast<std::size_t>(image.depth() / 8);
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        if (kept > 0) std::memmove(line, line + static_cast<std::size_t>(columns) * pixel, static_cast<std::size_t>(kept) * pixel);
        std::memset(line + static_cast<std::size_t>(kept) * pixel, 0, static_cast<std::size_t>(width - kept) * pixel);
    }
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
    if (config.labelPoints != config_.labelPoints) setFont(systemFont(config.labelPoints));
    config_ = config;
    frameValid_ = false;
    dataValid_ = false;
    pending_.reset();
    invalidate();
}

void TrendChartView::setData(const std::vector<double>& x, const std::vector<TrendSeries>& series,
                             std::optional<double> origin) {
    // The same data again (a tick that changed nothing drawn) keeps the drawing.
    if (x == x_ && origin == origin_ && series.size() == series_.size() &&
        std::equal(series.begin(), series.end(), series_.begin(),
                   [](const TrendSeries& a, const SeriesState& b) { return a == b.given; })) {
        return;
    }
    std::vector<double> absolute(x);
    if (origin) {
        for (double& value : absolute) value += *origin;
    }
    // What is drawn is kept only when it shows the last data (nothing waits to be drawn).
    std::optional<Mending> mending;
    if (dataValid_ && !pending_ && origin && origin_) mending = mendingFor(absolute, series, *origin);
    pending_ = mending;
    if (!mending) dataValid_ = false;

    x_ = x;
    absolute_ = std::move(absolute);
    origin_ = origin;
    const bool sameSeries = series.size() == series_.size() &&
                            std::equal(series.begin(), series.end(), series_.begin(),
                                       [](const TrendSeries& a, const SeriesState& b) { return a.id == b.given.id; });
    if (sameSeries) {
        for (std::size_t i = 0; i < series.size(); ++i) {
            series_[i].given = series[i];
            series_[i].range = rangeOf(series[i].values);
        }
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
            series_.erase(found);
        } else {
            SeriesState state;
            state.given = given;
            next.push_back(std::move(state));
        }
        next.back().range = rangeOf(given.values);
    }
    series_ = std::move(next);
    invalidate();
}

std::optional<TrendChartView::Mending> TrendChartView::mendingFor(const std::vector<double>& absolute,
                                                                 const std::vector<TrendSeries>& series,
                                                                 double origin) const {
    // The same series in the same look over the same value range: what is drawn
    // of the points both calls share is still right there (the smoothing clamps
    // to that range, and the fills' gradients span it).
    if (series.size() != series_.size()) return std::nullopt;
    for (std::size_t i = 0; i < series.size(); ++i) {
        // Dashes run on from a line's start, so a dashed line is drawn whole.
        if (series[i].dashed || !sameStyle(series[i], series_[i].given)) return std::nullopt;
        if (rangeOf(series[i].values) != series_[i].range) return std::nullopt;
    }
    const QRectF plot = plotRect();
    const double span = config_.xMax - config_.xMin;
    if (!(plot.width() > 0) || !(span > 0) || !std::isfinite(span)) return std::nullopt;

    // The new points continue the drawn ones: the first is one of them, and from
    // there the two agree for a while.
    if (absolute.size() < kSharedPoints || absolute_.size() < kSharedPoints) return std::nullopt;
    std::size_t first = 0;
    while (first < absolute_.size() && !(std::abs(absolute_[first] - absolute[0]) < kSameX)) ++first;
    const auto same = [&](std::size_t drawn, std::size_t given) {
        if (!(std::abs(absolute_[drawn] - absolute[given]) < kSameX)) return false;
        for (std::size_t s = 0; s < series.size(); ++s) {
            const auto& now = series[s].values;
            const auto& before = series_[s].given.values;
            const bool hasNow = given < now.size() && now[given].has_value();
            const bool hadBefore = drawn < before.size() && before[drawn].has_value();
            if (hasNow != hadBefore || (hasNow && *now[given] != *before[drawn])) return false;
        }
        return true;
    };
    std::size_t shared = 0;
    while (first + shared < absolute_.size() && shared < absolute.size() && same(first + shared, shared)) ++shared;
    if (shared < kSharedPoints) return std::nullopt;

    // Whole device pixels since the last whole drawing; a little off the exact
    // place (at most half a pixel), so that what is kept and what is drawn anew meet.
    const double ratio = devicePixelRatioF();
    const double exact = (origin + config_.xMin - placement_.left) * plot.width() / span * ratio;
    if (!std::isfinite(exact) || std::abs(exact) > 1e9) return std::nullopt;
    const int shift = static_cast<int>(std::lround(exact));
    const int move = shift - placement_.shift;
    if (move < 0 || move >= static_cast<int>(plot.width() * ratio) / 2) return std::nullopt;

    Mending mending;
    mending.move = move;
    mending.shift = shift;
    // Points gone from the start change the first spans; points after the shared
    // ones (gone or new) change the last ones: a span is smoothed with one point on each side.
    if (first > 0) mending.startTo = absolute[1];
    if (first + shared < absolute_.size() || shared < absolute.size()) mending.endFrom = absolute[shared - 2];
    return mending;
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

double TrendChartView::pixelX(const QRectF& plot, double ratio, double absoluteX) const {
    return plot.left() + fraction(absoluteX - placement_.left + config_.xMin, config_.xMin, config_.xMax) * plot.width() -
           placement_.shift / ratio;
}

void TrendChartView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    frameValid_ = false;
    dataValid_ = false;
    pending_.reset();
    cacheValid_ = false;
}

void TrendChartView::layoutSeries(SeriesState& state, const QRectF& plot, double ratio) const {
    state.runs.clear();
    state.singles.clear();
    state.newest.reset();
    const auto& values = state.given.values;
    const std::size_t count = std::min(values.size(), absolute_.size());
    std::vector<CurvePoint> run;
    const auto finishRun = [&] {
        if (run.size() == 1) state.singles.emplace_back(run.front().x, run.front().y);
        if (run.size() > 1) state.runs.push_back(std::move(run));
        run.clear();
    };
    for (std::size_t i = 0; i < count; ++i) {
        const auto& value = values[i];
        if (!value || !std::isfinite(*value) || !std::isfinite(absolute_[i])) {
            finishRun();
            continue;
        }
        run.push_back({pixelX(plot, ratio, absolute_[i]), plot.bottom() - fraction(*value, config_.yMin, config_.yMax) * plot.height()});
        state.newest = QPointF(run.back().x, run.back().y);
    }
    finishRun();
}

void TrendChartView::paintEvent(QPaintEvent*) {
    const double ratio = devicePixelRatioF();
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
        cacheValid_ = false;
    }
    if (!cacheValid_ || cache_.size() != pixels) {
        updateSeriesImage(plot, ratio);
        cache_ = frame_.copy();
        cache_.setDevicePixelRatio(ratio);
        QPainter layer(&cache_);
        layer.drawImage(QPointF(seriesArea(plot).topLeft()), data_);
        drawOverlay(layer, plot);
        cacheValid_ = true;
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), cache_);
}

void TrendChartView::mendColumns(const QRectF& plot, const QRect& area, double ratio, int first, int last) {
    // Drawn on a strip a little wider than the columns, whose pixels lie on the
    // series image's grid: a cut through a line at the strip's edge changes the
    // smoothing of the pixels there, so only the inner columns are taken.
    constexpr int kPad = 2;
    const int from = std::max(0, first - kPad);
    const int to = std::min(data_.width(), last + kPad);
    QImage strip(to - from, data_.height(), QImage::Format_ARGB32_Premultiplied);
    strip.setDevicePixelRatio(ratio);
    strip.fill(Qt::transparent);
    {
        QPainter painter(&strip);
        painter.translate(-QPointF(area.left() + from / ratio, area.top()));
        const double left = std::max(plot.left(), area.left() + from / ratio);
        const double right = std::min(plot.right(), area.left() + to / ratio);
        drawSeries(painter, plot, QRectF(left, plot.top(), right - left, plot.height()));
    }
    const std::size_t pixel = static_cast<std::size_t>(data_.depth() / 8);
    for (int y = 0; y < data_.height(); ++y) {
        std::memcpy(data_.scanLine(y) + static_cast<std::size_t>(first) * pixel,
                    strip.constScanLine(y) + static_cast<std::size_t>(first - from) * pixel,
                    static_cast<std::size_t>(last - first) * pixel);
    }
}

void TrendChartView::updateSeriesImage(const QRectF& plot, double ratio) {
    const QRect area = seriesArea(plot);
    const QSize pixels = (QSizeF(area.size()) * ratio).toSize();
    const bool whole = !dataValid_ || !pending_ || data_.size() != pixels;
    if (whole) {
        placement_ = {(origin_ ? *origin_ : 0) + config_.xMin, 0};
    } else {
        placement_.shift = pending_->shift;
    }
    for (auto& state : series_) layoutSeries(state, plot, ratio);
    if (whole) {
        data_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        data_.setDevicePixelRatio(ratio);
        data_.fill(Qt::transparent);
    }
    if (whole) {
        QPainter layer(&data_);
        layer.translate(-QPointF(area.topLeft()));
        drawSeries(layer, plot, plot);
        lastDrawing_ = SeriesDrawing::whole;
    } else {
        moveLeft(data_, pending_->move);
        double margin = 0;
        for (const auto& state : series_) margin = std::max(margin, mendMargin(state.given));
        // The corners cut what is drawn in them; what moves through them is drawn
        // again there, so that it is cut once, as a whole drawing cuts it.
        const double corner = config_.plotCornerRadius + 1;
        double startTo = plot.left() + corner;
        double endFrom = plot.right() - corner;
        if (pending_->startTo) startTo = std::max(startTo, pixelX(plot, ratio, *pending_->startTo) + margin);
        if (pending_->endFrom) endFrom = std::min(endFrom, pixelX(plot, ratio, *pending_->endFrom) - margin);
        const auto column = [&](double x) {
            return std::clamp(static_cast<int>(std::floor((x - area.left()) * ratio)), 0, data_.width());
        };
        const int startColumns = std::min(data_.width(), column(startTo) + 1);
        const int endColumn = column(endFrom);
        if (startColumns >= endColumn) {
            mendColumns(plot, area, ratio, 0, data_.width());
        } else {
            mendColumns(plot, area, ratio, 0, startColumns);
            mendColumns(plot, area, ratio, endColumn, data_.width());
        }
        lastDrawing_ = SeriesDrawing::appended;
    }
    // The rounded plot clips the series: clear what lies outside its corners
    // (again after a move, which brings series into the left corners).
    QPainter layer(&data_);
    layer.translate(-QPointF(area.topLeft()));
    QPainterPath shape;
    shape.addRoundedRect(plot, config_.plotCornerRadius, config_.plotCornerRadius);
    QPainterPath corners;
    corners.addRect(QRectF(area));
    corners = corners.subtracted(shape);
    layer.setRenderHint(QPainter::Antialiasing);
    layer.setCompositionMode(QPainter::CompositionMode_Clear);
    layer.fillPath(corners, Qt::transparent);
    dataValid_ = true;
    pending_.reset();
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

void TrendChartView::drawSeries(QPainter& painter, const QRectF& plot, const QRectF& area) {
    painter.save();
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing);
    for (auto& state : series_) {
        const auto& given = state.given;
        if (!state.range) continue;
        const double margin = mendMargin(given);
        const double reachLeft = area.left() - margin;
        const double reachRight = area.right() + margin;
        const double top = plot.bottom() - fraction(state.range->second, config_.yMin, config_.yMax) * plot.height();
        const double bottom = plot.bottom() - fraction(state.range->first, config_.yMin, config_.yMax) * plot.height();
        // The spans of each run that reach into the area, smoothed; fills first, then lines.
        std::vector<std::vector<CurvePoint>> curves;
        std::vector<std::pair<bool, bool>> ends;  // whether a curve holds its run's first and last point
        for (const auto& run : state.runs) {
            std::size_t from = 0;
            while (from + 1 < run.size() && std::max(run[from].x, run[from + 1].x) < reachLeft) ++from;
            std::size_t to = from;
            while (to + 1 < run.size() && std::min(run[to].x, run[to + 1].x) <= reachRight) ++to;
            if (to == from) continue;
            curve_.clear();
            curve_.push_back(run[from]);
            for (std::size_t i = from; i < to; ++i) {
                appendCatmullRomSpan(run, i, 0.5, samplesFor(run[i], run[i + 1]), std::min(top, bottom),
                                     std::max(top, bottom), curve_);
            }
            curves.push_back(curve_);
            ends.emplace_back(from == 0, to + 1 == run.size());
        }
        if (given.fillArea && !curves.empty()) {
            // From the top of the shaded area down to its baseline.
            const double baseline = plot.bottom() - fraction(given.fillBaseline, config_.yMin, config_.yMax) * plot.height();
            QLinearGradient gradient(QPointF(0, top), QPointF(0, baseline));
            gradient.setColorAt(0, given.color.color(given.fillTopOpacity));
            gradient.setColorAt(1, given.color.color(given.fillBottomOpacity));
            painter.setPen(Qt::NoPen);
            painter.setBrush(gradient);
            // The line covers the fill's only visible edge: no antialiasing needed.
            painter.setRenderHint(QPainter::Antialiasing, false);
            for (const auto& curve : curves) {
                QPolygonF outline;
                outline.reserve(static_cast<qsizetype>(curve.size() + 2));
                for (const auto& point : curve) outline.append(QPointF(point.x, point.y));
                outline.append(QPointF(curve.back().x, baseline));
                outline.append(QPointF(curve.front().x, baseline));
                painter.drawPolygon(outline);
            }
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
        for (std::size_t c = 0; c < curves.size(); ++c) {
            const auto& curve = curves[c];
            const auto [atStart, atEnd] = ends[c];
            segments_.clear();
            if (given.dashed) {
                QPolygonF line;
                for (const auto& point : curve) line.append(QPointF(point.x, point.y));
                appendDashes(line, kDashOn * given.lineWidth, kDashOff * given.lineWidth, segments_);
            } else {
                segments_.reserve(static_cast<qsizetype>(curve.size()));
                for (std::size_t i = 0; i + 1 < curve.size(); ++i) {
                    segments_.append(QLineF(curve[i].x, curve[i].y, curve[i + 1].x, curve[i + 1].y));
                }
            }
            if (!roundEnds || segments_.isEmpty()) {
                painter.setPen(pen);
                painter.drawLines(segments_);
                continue;
            }
            const qsizetype firstInner = atStart ? 1 : 0;
            const qsizetype lastInner = segments_.size() - (atEnd ? 1 : 0);
            painter.setPen(pen);
            if (lastInner > firstInner) {
                painter.drawLines(segments_.constData() + firstInner, static_cast<int>(lastInner - firstInner));
            }
            painter.setPen(endPen);
            if (atStart) painter.drawLine(segments_.front());
            if (atEnd && (segments_.size() > 1 || !atStart)) painter.drawLine(segments_.back());
            painter.setPen(Qt::NoPen);
            painter.setBrush(given.color.color());
            const double radius = given.lineWidth / 2;
            if (atStart) painter.drawEllipse(QPointF(curve.front().x, curve.front().y), radius, radius);
            if (atEnd) painter.drawEllipse(QPointF(curve.back().x, curve.back().y), radius, radius);
            painter.setBrush(Qt::NoBrush);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(given.color.color());
        for (const auto& single : state.singles) {
            if (single.x() + margin < area.left() || single.x() - margin > area.right()) continue;
            painter.drawEllipse(single, given.lineWidth, given.lineWidth);
        }
    }
    painter.restore();
}

void TrendChartView::drawOverlay(QPainter& painter, const QRectF& plot) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(config_.plotBorder.color(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(plot.adjusted(0.5, 0.5, -0.5, -0.5), config_.plotCornerRadius, config_.plotCornerRadius);

    // Marks whole, over the plot's edge if they sit on it.
    for (const auto& state : series_) {
        if (!state.given.markNewest || !state.newest) continue;
        const double radius = state.given.markSize / 2;
        if (state.given.markRingWidth > 0) {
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
            const double top = plot.center().y() - total / 2;
            drawSymbol(painter, QRectF(plot.center().x() - symbolSize / 2, top, symbolSize, symbolSize),
                       config_.placeholderSymbol.toStdString(), colour, symbolSize);
            painter.setPen(colour);
            painter.setFont(textFont);
            painter.drawText(QRectF(plot.left(), top + symbolSize + kPlaceholderSpacing, plot.width(),
                                    textBounds.height()),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, config_.placeholder);
        }
    }
}

}  // namespace quelvara
