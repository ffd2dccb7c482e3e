/*
 * A push button that paints itself in one of three forms, with a separate helper for link-like
 * buttons. The form is fixed at construction and selects font, size policy, size hints and
 * colours. The focus handlers record how focus arrived, and paintEvent() combines that with the
 * enabled and pressed state.
 */
#include "shell/common/DashboardPrimaryButton.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardPalette.h"
#include "shell/common/DashboardWidgetStyle.h"

namespace quelvara {

DashboardButton::DashboardButton(DashboardButtonForm form, const QString& text, QWidget* parent)
    : QPushButton(text, parent), form_(form) {
    // Only the primary form sets its own font and stretches across the available width; the others
    // keep the inherited font and the default size policy.
    if (form == DashboardButtonForm::primary) {
        setFont(systemFont(13, QFont::DemiBold));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
}

QSize DashboardButton::sizeHint() const {
    const QFontMetrics metrics(font());
    if (form_ == DashboardButtonForm::primary) {
        const int width = metrics.horizontalAdvance(text()) + 32;
        // The height follows the font once its height plus 16 exceeds the minimum; the width
        // leaves 16 on either side of the text.
        return {width, std::max(static_cast<int>(kMinimumHeight), metrics.height() + 16)};
    }
    return {metrics.horizontalAdvance(text()) + 2 * kSmallHorizontalPadding,
            metrics.height() + 2 * kSmallVerticalPadding};
}

QSize DashboardButton::minimumSizeHint() const {
    // A zero minimum width lets a layout squeeze the button below its text width.
    if (form_ == DashboardButtonForm::primary) return {0, static_cast<int>(kMinimumHeight)};
    // The width may shrink to the padding alone, but the height stays that of the hint.
    return {2 * kSmallHorizontalPadding, sizeHint().height()};
}

void DashboardButton::focusInEvent(QFocusEvent* event) {
    // Tab and Shift+Tab turn the ring on; focus from a click or from code leaves it off.
    showsFocusRing_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QPushButton::focusInEvent(event);
}

void DashboardButton::focusOutEvent(QFocusEvent* event) {
    showsFocusRing_ = false;
    QPushButton::focusOutEvent(event);
}

void DashboardButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool primary = form_ == DashboardButtonForm::primary;
    const double radius = primary ? kCornerRadius : kSmallCornerRadius;
    QPainterPath shape;
    // The half-pixel inset centres a one-wide outline on the edge pixels, keeping it sharp and
    // inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // Disabled takes precedence over pressed.
    const double fade = isEnabled() ? (isDown() ? kPressedOpacity : 1.0) : kDisabledOpacity;
    QColor label = Qt::white;
    switch (form_) {
        case DashboardButtonForm::primary:
            painter.fillPath(shape, DashboardPalette::accent.color(isDown() ? kPressedOpacity : 1.0));
            break;
        case DashboardButtonForm::destructive:
            painter.fillPath(shape, DashboardPalette::danger.color(fade));
            break;
        case DashboardButtonForm::secondary:
            painter.fillPath(shape, (isDown() ? DashboardPalette::subtleFill : DashboardPalette::cardBackground).color());
            painter.setPen(QPen(DashboardPalette::border.color(), 1));
            painter.drawPath(shape);
            label = DashboardPalette::primaryText.color(isEnabled() ? 1.0 : 0.5);
            break;
    }
    painter.setPen(label);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    // Drawn last so the ring lies over the fill and outline; it follows the same path with a pen 2
    // wide.
    if (showsFocusRing_ && hasFocus()) {
        painter.setPen(QPen(DashboardPalette::accent.color(primary ? 0.5 : 0.6), 2));
        // drawPath() also fills with the current brush, so it is cleared to keep the label
        // visible.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
}

// Returns a plain QPushButton drawn by the widget style, not a DashboardButton. The parent owns
// it; with a null parent the caller does.
QPushButton* linkButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    setTextColor(*button, DashboardPalette::accent);
    return button;
}

}  // namespace quelvara
