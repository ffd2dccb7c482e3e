/*
 * Builds and paints a push button whose look is drawn here in full, while text, font and pressed
 * state still live in QPushButton. The focus handlers set a flag that the paint handler combines
 * with the current focus to decide on a ring. The link helper takes another way: it leaves the
 * painting to the stock button and only sets a text colour.
 */
#include "shell/common/DashboardPrimaryButton.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardPalette.h"
#include "shell/common/DashboardWidgetStyle.h"

namespace quelvara {

DashboardPrimaryButton::DashboardPrimaryButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setFont(systemFont(13, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
}

QSize DashboardPrimaryButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(text()) + 32;
    // Padding is 16 px on each side and 8 px above and below. A text 60 px wide and 17 px high
    // gives 92 by 40, since 17 + 16 = 33 stays under the minimum.
    return {width, std::max(static_cast<int>(kMinimumHeight), metrics.height() + 16)};
}

// The zero width lets a layout squeeze the button narrower than its text.
QSize DashboardPrimaryButton::minimumSizeHint() const { return {0, static_cast<int>(kMinimumHeight)}; }

void DashboardPrimaryButton::focusInEvent(QFocusEvent* event) {
    // Focus from a click or from setFocus() with its default reason leaves the flag false.
    showsFocusRing_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QPushButton::focusInEvent(event);
}

void DashboardPrimaryButton::focusOutEvent(QFocusEvent* event) {
    showsFocusRing_ = false;
    QPushButton::focusOutEvent(event);
}

void DashboardPrimaryButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, DashboardPalette::accent.color(isDown() ? kPressedOpacity : 1.0));
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (showsFocusRing_ && hasFocus()) {
        QPen ring(DashboardPalette::accent.color(0.5), 2);
        painter.setPen(ring);
        // The painter's brush is still empty here, so only the outline is stroked and the label
        // stays visible.
        painter.drawPath(shape);
    }
}

QPushButton* linkButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    setTextColor(*button, DashboardPalette::accent);
    return button;
}

}  // namespace quelvara
