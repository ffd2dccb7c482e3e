#include "shell/common/QuelvaraMark.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>

#include "shell/common/DashboardPalette.h"

namespace quelvara {

namespace {

struct MarkColors {
    QColor frame;
    QColor wave;  // lead wave, tail and the plain bars
    QColor peak;  // peak and the highlighted bar
};

// Three palettes use fixed dashboard colours; template_ leaves the switch and gives systemPrimary
// to all three roles.
MarkColors colorsFor(QuelvaraMarkPalette palette, const QColor& systemPrimary) {
    const QColor navy = DashboardPalette::markNavy.color();
    const QColor accent = DashboardPalette::accent.color();
    const QColor orange = DashboardPalette::markOrange.color();
    switch (palette) {
        case QuelvaraMarkPalette::fullColor: return {navy, accent, orange};
        case QuelvaraMarkPalette::reversed: return {QColor(Qt::white), accent, orange};
        case QuelvaraMarkPalette::monochrome: return {navy, navy, navy};
        case QuelvaraMarkPalette::template_: break;
    }
    return {systemPrimary, systemPrimary, systemPrimary};
}

// Four corner brackets in one path: each moveTo starts a new subpath, so no line joins one corner
// to the next.
QPainterPath framePath() {
    QPainterPath path;
    path.moveTo(24, 10);
    path.lineTo(15, 10);
    path.cubicTo(12, 10, 10, 12, 10, 15);
    path.lineTo(10, 25);
    path.moveTo(76, 10);
    path.lineTo(85, 10);
    path.cubicTo(88, 10, 90, 12, 90, 15);
    path.lineTo(90, 25);
    path.moveTo(10, 75);
    path.lineTo(10, 85);
    path.cubicTo(10, 88, 12, 90, 15, 90);
    path.lineTo(24, 90);
    path.moveTo(76, 90);
    path.lineTo(85, 90);
    path.cubicTo(88, 90, 90, 88, 90, 85);
    path.lineTo(90, 75);
    return path;
}

QPainterPath leadWavePath() {
    QPainterPath path(QPointF(15, 57));
    path.cubicTo(21, 57, 21, 52, 26, 52);
    path.cubicTo(30, 52, 30, 60, 34, 60);
    path.cubicTo(39, 60, 40, 49, 45, 49);
    path.cubicTo(50, 49, 50, 57, 54, 57);
    return path;
}

// Starts at (54, 57), where the lead wave ends, and stops at (77, 55), where the tail begins. A
// shared end point must be moved in both paths, or the line breaks there.
QPainterPath peakPath() {
    QPainterPath path(QPointF(54, 57));
    path.cubicTo(59, 57, 59, 31, 65, 31);
    path.cubicTo(71, 31, 72, 55, 77, 55);
    return path;
}

QPainterPath tailPath() {
    QPainterPath path(QPointF(77, 55));
    path.cubicTo(81, 55, 82, 46, 86, 46);
    path.cubicTo(89, 46, 89, 56, 90, 56);
    return path;
}

struct LoadBar {
    QRectF rect;
    bool highlighted;
};

const std::array<LoadBar, 5> kLoadBars{{
    {{27, 69, 6, 9}, false},
    {{41, 65, 6, 13}, false},
    {{55, 68, 6, 10}, false},
    {{69, 62, 6, 16}, true},
    {{83, 68, 6, 10}, false},
}};

void stroke(QPainter& painter, const QPainterPath& path, const QColor& color, double width) {
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.strokePath(path, pen);
}

}  // namespace

void drawQuelvaraMark(QPainter& painter, const QRectF& canvas, QuelvaraMarkPalette palette, bool showsLoadBars,
                      const QColor& systemPrimary) {
    const double side = std::min(canvas.width(), canvas.height());
    // The negated test rejects a NaN side as well as zero and negative ones.
    if (!(side > 0)) return;
    const MarkColors colors = colorsFor(palette, systemPrimary);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The offset is in canvas units, so it must come before the scaling. A 300 by 200 canvas gives
    // side 200, an x offset of 50 and a scale of 2, which also makes the frame's width of 7 come
    // out as 14.
    painter.translate(canvas.left() + (canvas.width() - side) / 2, canvas.top() + (canvas.height() - side) / 2);
    painter.scale(side / 100, side / 100);

    stroke(painter, framePath(), colors.frame, 7);
    stroke(painter, leadWavePath(), colors.wave, 6);
    stroke(painter, peakPath(), colors.peak, 6);
    // Drawn after the peak, so the tail's round cap lies on top where the two meet.
    stroke(painter, tailPath(), colors.wave, 6);

    if (showsLoadBars) {
        for (const LoadBar& bar : kLoadBars) {
            QPainterPath shape;
            shape.setFillRule(Qt::WindingFill);
            // Half the width as corner radius makes the bar ends semicircles: 3 for a bar 6 wide.
            const double radius = bar.rect.width() / 2;
            shape.addRoundedRect(bar.rect, radius, radius);
            painter.fillPath(shape, bar.highlighted ? colors.peak : colors.wave);
        }
    }
    painter.restore();
}

QuelvaraMark::QuelvaraMark(QuelvaraMarkPalette palette, bool showsLoadBars, QWidget* parent)
    : QWidget(parent), palette_(palette), showsLoadBars_(showsLoadBars) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void QuelvaraMark::setMarkPalette(QuelvaraMarkPalette palette) {
    if (palette_ == palette) return;
    palette_ = palette;
    update();
}

void QuelvaraMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The text colour is read from the widget's QPalette at paint time, so a changed palette needs
    // no copy here.
    drawQuelvaraMark(painter, QRectF(rect()), palette_, showsLoadBars_, palette().color(QPalette::WindowText));
}

}  // namespace quelvara
