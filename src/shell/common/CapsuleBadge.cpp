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

void CapsuleBadge::setPadding(int horizontal, int vertical) {
    horizontal = std::max(0, horizontal);
    vertical = std::max(0, vertical);
    if (horizontal == horizontalPadding_ && vertical == verticalPadding_) return;
    horizontalPadding_ = horizontal;
    verticalPadding_ = vertical;
    updateGeometry();
    update();
}

void CapsuleBadge::setFillOpacity(double opacity) {
    opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
    if (opacity == fillOpacity_) return;
    fillOpacity_ = opacity;
    update();
}

QSize CapsuleBadge::sizeHint() const {
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(text_) + 2 * horizontalPadding_;
    if (showsDot_) width += dotSize_ + dotSpacing_;
    return {width, metrics.height() + 2 * verticalPadding_};
}

QRectF CapsuleBadge::textBox() const {
    const double left = horizontalPadding_ + (showsDot_ ? dotSize_ + dotSpacing_ : 0);
    return QRectF(left, 0, width() - left - horizontalPadding_ + 1, height());
}

bool CapsuleBadge::isElided() const {
    return QFontMetrics(font()).elidedText(text_, Qt::ElideRight, int(textBox().width())) != text_;
}

bool CapsuleBadge::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        return answerElisionToolTip(event, this, text_, isElided());
    }
    return QWidget::event(event);
}

void CapsuleBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_.color(fillOpacity_));
    const double radius = cornerRadius_ < 0 ? box.height() / 2 : std::min(cornerRadius_, box.height() / 2);
    painter.drawRoundedRect(box, radius, radius);
    if (showsDot_) {
        painter.setBrush(foreground_.color());
        painter.drawEllipse(QRectF(horizontalPadding_, (box.height() - dotSize_) / 2, dotSize_, dotSize_));
    }
    painter.setPen(foreground_.color());
    painter.setFont(font());
    const QRectF text = textBox();
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(text_, Qt::ElideRight, int(text.width())));
}

}  // namespace quelvara
