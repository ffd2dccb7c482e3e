/*
 * Renders small filled shapes into transparent pixmaps. A shared helper prepares the pixmap and
 * painter, and each public function passes in a lambda that draws its outline in logical
 * coordinates.
 */
#include "shell/common/DashboardShapes.h"

#include <QPainter>
#include <cmath>

namespace quelvara {

namespace {

template <class Draw>
QPixmap filledPixmap(SRGBColor color, double width, double height, qreal ratio, Draw draw) {
    // Rounded up so that a fractional size is not cut off: a dot of 7 at ratio 1.5 needs 10.5
    // device pixels and gets 11.
    QPixmap pixmap(QSize(static_cast<int>(std::ceil(width * ratio)), static_cast<int>(std::ceil(height * ratio))));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color.color());
    draw(painter, QRectF(0, 0, width, height));
    return pixmap;
}

}  // namespace

QPixmap dotPixmap(SRGBColor color, double diameter, qreal ratio) {
    return filledPixmap(color, diameter, diameter, ratio,
                        [](QPainter& painter, const QRectF& box) { painter.drawEllipse(box); });
}

QPixmap capsulePixmap(SRGBColor color, double width, double height, qreal ratio) {
    return filledPixmap(color, width, height, ratio, [height](QPainter& painter, const QRectF& box) {
        painter.drawRoundedRect(box, height / 2, height / 2);
    });
}

}  // namespace quelvara
