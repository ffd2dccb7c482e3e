/*
 * Draws a widget over a known backdrop and compares colours channel by channel, so tests can check
 * single pixels.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QLayout>
#include <QWidget>
#include <cstdlib>

namespace quelvara::kittest {

// A colour no kit piece uses, so untouched pixels show.
inline const QColor kBackdrop(255, 0, 255);

inline QImage renderOnBackdrop(QWidget& widget) {
    widget.ensurePolished();
    if (widget.layout()) widget.layout()->activate();
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(kBackdrop);
    // DrawWindowBackground is left out; with it, Qt could fill areas the widget itself leaves
    // unpainted.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline bool near(QColor a, QColor b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace quelvara::kittest
