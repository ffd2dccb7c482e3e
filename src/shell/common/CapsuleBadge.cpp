/*
 * Draws a short text on a rounded fill, either as a widget or straight into another painter.
 * Measuring, text placement and painting are static functions of a look, a font and a box, and the
 * widget calls them with its own look, font and rectangle, so both uses share one geometry. The
 * narrower setters edit a copy of the look and pass it to setLook(), which decides between doing
 * nothing, repainting, and also asking the layout for a new size.
 */
#include "shell/common/CapsuleBadge.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "shell/common/DashboardFont.h"
#include "shell/common/OneLineLabel.h"

namespace quelvara {

CapsuleBadge::CapsuleBadge(QWidget* parent) : QWidget(parent) {
    setFont(systemFont(11, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// With default padding, a text 40 wide in a font 14 high gives 58 x 22; the default dot adds 6 +
// 5, making 69 x 22.
QSize CapsuleBadge::sizeFor(const CapsuleLook& look, const QFont& font) {
    const QFontMetrics metrics(font);
    int width = metrics.horizontalAdvance(look.text) + 2 * look.horizontalPadding;
    if (look.showsDot) width += look.dotSize + look.dotSpacing;
    return {width, metrics.height() + 2 * look.verticalPadding};
}

void CapsuleBadge::paint(QPainter& painter, const QRectF& box, const CapsuleLook& look, const QFont& font) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (look.fillOpacity > 0) {
        painter.setBrush(look.fill.color(look.fillOpacity));
        // A radius above half the height is cut to it, so in a box 22 high both -1 and 40 give 11.
        const double radius = look.cornerRadius < 0 ? box.height() / 2 : std::min(look.cornerRadius, box.height() / 2);
        painter.drawRoundedRect(box, radius, radius);
    }
    double left = box.left() + look.horizontalPadding;
    if (look.showsDot) {
        painter.setBrush(look.foreground.color());
        painter.drawEllipse(QRectF(left, box.top() + (box.height() - look.dotSize) / 2, look.dotSize, look.dotSize));
        left += look.dotSize + look.dotSpacing;
    }
    painter.setPen(look.foreground.color());
    painter.setFont(font);
    const QRectF text = textBox(box, look);
    // The font must already be set on the painter, because the elision measures with the painter's
    // own metrics.
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(look.text, Qt::ElideRight, int(text.width())));
    painter.restore();
}

QRectF CapsuleBadge::textBox(const QRectF& box, const CapsuleLook& look) {
    const double left = box.left() + look.horizontalPadding + (look.showsDot ? look.dotSize + look.dotSpacing : 0);
    // The extra 1 is slack for the text: a box 58 wide with padding 9 leaves 41 for a text of 40,
    // so a badge at its sizeFor() width is not cut when the width is truncated to an integer.
    return QRectF(left, box.top(), box.right() - left - look.horizontalPadding + 1, box.height());
}

bool CapsuleBadge::isElided(const QRectF& box, const CapsuleLook& look, const QFont& font) {
    // Uses the same width and truncation as paint(), so the answer matches what is drawn.
    return QFontMetrics(font).elidedText(look.text, Qt::ElideRight, int(textBox(box, look).width())) != look.text;
}

bool CapsuleBadge::event(QEvent* event) {
    // A tooltip set explicitly wins and goes through the base class.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        return answerElisionToolTip(event, this, look_.text, isElided());
    }
    return QWidget::event(event);
}

void CapsuleBadge::setLook(const CapsuleLook& look) {
    if (look == look_) return;
    // Must be worked out before look_ is overwritten. Colours, opacity and corner radius are left
    // out because sizeFor() does not read them; they need just a repaint.
    const bool resized = look.text != look_.text || look.showsDot != look_.showsDot ||
                         look.dotSize != look_.dotSize || look.dotSpacing != look_.dotSpacing ||
                         look.horizontalPadding != look_.horizontalPadding ||
                         look.verticalPadding != look_.verticalPadding;
    if (look.text != look_.text) setAccessibleName(look.text);
    look_ = look;
    if (resized) updateGeometry();
    update();
}

void CapsuleBadge::setBadge(const QString& text, SRGBColor foreground, SRGBColor fill) {
    change([&](CapsuleLook& look) {
        look.text = text;
        look.foreground = foreground;
        look.fill = fill;
    });
}

void CapsuleBadge::setShowsDot(bool showsDot) {
    change([&](CapsuleLook& look) { look.showsDot = showsDot; });
}

void CapsuleBadge::setDotMetrics(int size, int spacing) {
    change([&](CapsuleLook& look) {
        look.dotSize = std::max(0, size);
        look.dotSpacing = std::max(0, spacing);
    });
}

void CapsuleBadge::setCornerRadius(double radius) {
    change([&](CapsuleLook& look) { look.cornerRadius = radius; });
}

void CapsuleBadge::setPadding(int horizontal, int vertical) {
    change([&](CapsuleLook& look) {
        look.horizontalPadding = std::max(0, horizontal);
        look.verticalPadding = std::max(0, vertical);
    });
}

void CapsuleBadge::setFillOpacity(double opacity) {
    // NaN and infinities become 1, since clamping would let NaN through; 1.7 becomes 1 and -0.2
    // becomes 0, at which paint() skips the fill.
    change([&](CapsuleLook& look) { look.fillOpacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0; });
}

QSize CapsuleBadge::sizeHint() const { return sizeFor(look_, font()); }

void CapsuleBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), look_, font());
}

}  // namespace quelvara
