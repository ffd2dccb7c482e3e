/*
 * Paints a one-pixel line by filling its whole area, with the thickness fixed on one axis and the
 * length left to the layout.
 */
#include "shell/common/DashboardDivider.h"

#include <QPainter>

#include "shell/common/DashboardPalette.h"

namespace quelvara {

DashboardDivider::DashboardDivider(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation) {
    // The two branches mirror each other: the thin axis is Fixed, the long one Expanding, so the
    // surrounding layout stretches the line.
    if (orientation_ == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void DashboardDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), DashboardPalette::border.color());
}

}  // namespace quelvara
