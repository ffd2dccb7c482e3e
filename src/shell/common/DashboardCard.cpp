/*
 * Paints a rounded panel behind whatever the owner puts in its body layout. The style supplies
 * default colours, and two optional overrides, for fill and border, take precedence over it.
 * Nothing is cached: the setters store a value and schedule a repaint, and paintEvent() resolves
 * the colours again.
 */
#include "shell/common/DashboardCard.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <utility>

namespace quelvara {

DashboardCard::DashboardCard(DashboardCardStyle style, double cornerRadius, QWidget* parent)
    : QFrame(parent), style_(style), radius_(cornerRadius) {
    // The border is drawn in paintEvent(), so QFrame must not reserve room for a frame of its own.
    setFrameShape(QFrame::NoFrame);
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(16, 16, 16, 16);
    body_->setSpacing(10);
}

void DashboardCard::setCornerRadius(double radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    update();
}

void DashboardCard::setFillOverride(std::optional<QColor> fill) {
    if (fillOverride_ == fill) return;
    fillOverride_ = std::move(fill);
    update();
}

void DashboardCard::setBorderVisible(bool visible) {
    // While no choice has been stored the optional is empty and equals neither true nor false, so
    // the first call stores its value even if it matches the style's default. From then on the
    // style no longer decides.
    if (borderVisible_ == visible) return;
    borderVisible_ = visible;
    update();
}

QColor DashboardCard::fillColor() const {
    if (fillOverride_) return *fillOverride_;
    switch (style_) {
        case DashboardCardStyle::card:
            return DashboardPalette::cardBackground.color();
        case DashboardCardStyle::inset:
            return DashboardPalette::insetFill.color();
        case DashboardCardStyle::muted:
            return DashboardPalette::mutedFill.color();
    }
    // Reached just for a value outside the enumerators; the switch has no default label.
    return DashboardPalette::cardBackground.color();
}

std::optional<QColor> DashboardCard::borderColor() const {
    // Without an explicit choice, card and inset have a border and muted has none.
    const bool visible = borderVisible_.value_or(style_ != DashboardCardStyle::muted);
    if (!visible) return std::nullopt;
    return DashboardPalette::border.color();
}

void DashboardCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto border = borderColor();
    // The one-point border lies inside the widget, centred on the half pixel;
    // without one the fill takes the whole widget.
    const QRectF box = border ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
    painter.setPen(border ? QPen(*border, 1) : QPen(Qt::NoPen));
    painter.setBrush(fillColor());
    painter.drawRoundedRect(box, radius_, radius_);
}

}  // namespace quelvara
