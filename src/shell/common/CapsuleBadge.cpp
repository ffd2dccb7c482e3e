/*
 * Draws a short text on a rounded fill, with an optional dot before it, and asks its layout for
 * the size that content needs. The setters drop values that are already set. Changes to the text
 * or the dot call updateGeometry() so the layout asks sizeHint() again, while colours and corner
 * radius only repaint. sizeHint() and paintEvent() add up the same paddings and dot metrics, so a
 * change to one must be matched in the other.
 */
#include "shell/common/CapsuleBadge.h"

#include <QPainter>
#include <algorithm>

#include "shell/common/DashboardFont.h"

namespace quelvara {

CapsuleBadge::CapsuleBadge(QWidget* parent) : QWidget(parent) {
    setFont(systemFont(11, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapsuleBadge::setBadge(const QString& text, SRGBColor foreground, SRGBColor fill) {
    if (text == text_ && foreground == foreground_ && fill == fill_) return;
    const bool resized = text != text_;
    text_ = text;
    foreground_ = foreground;
    fill_ = fill;
    setAccessibleName(text);
    if (resized) updateGeometry();
    update();
}

void CapsuleBadge::setShowsDot(bool showsDot) {
    if (showsDot_ == showsDot) return;
    showsDot_ = showsDot;
    updateGeometry();
    update();
}

void CapsuleBadge::setDotMetrics(int size, int spacing) {
    if (size == dotSize_ && spacing == dotSpacing_) return;
    // Negative values become 0, so neither sizeHint() nor the text position can shrink below the
    // plain paddings.
    dotSize_ = std::max(0, size);
    dotSpacing_ = std::max(0, spacing);
    updateGeometry();
    update();
}

void CapsuleBadge::setCornerRadius(double radius) {
    if (radius == cornerRadius_) return;
    cornerRadius_ = radius;
    update();
}

QSize CapsuleBadge::sizeHint() const {
    const QFontMetrics metrics(font());
    // A text 40 wide gives 40 + 18 = 58, and 69 with the default dot (6 + 5 more).
    int width = metrics.horizontalAdvance(text_) + 2 * kHorizontalPadding;
    if (showsDot_) width += dotSize_ + dotSpacing_;
    return {width, metrics.height() + 2 * kVerticalPadding};
}

void CapsuleBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_.color());
    // A radius above half the height is cut to it: in a box 22 high, 14 becomes 11, the same ends
    // a capsule has.
    const double radius = cornerRadius_ < 0 ? box.height() / 2 : std::min(cornerRadius_, box.height() / 2);
    painter.drawRoundedRect(box, radius, radius);
    double left = kHorizontalPadding;
    if (showsDot_) {
        painter.setBrush(foreground_.color());
        painter.drawEllipse(QRectF(left, (box.height() - dotSize_) / 2, dotSize_, dotSize_));
        left += dotSize_ + dotSpacing_;
    }
    painter.setPen(foreground_.color());
    painter.setFont(font());
    // The spare pixel keeps a badge at its exact hint from eliding its text: 58 - 9 - 9 + 1 leaves
    // 41 for a text 40 wide.
    const QRectF textBox(left, 0, box.width() - left - kHorizontalPadding + 1, box.height());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(text_, Qt::ElideRight, int(textBox.width())));
}

}  // namespace quelvara
