#pragma once

#include <QWidget>

#include "shell/common/DashboardPalette.h"

namespace quelvara {

// Colours a widget's text (labels and text fields) without a style sheet.
inline void setTextColor(QWidget& widget, const SRGBColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color.color());
    palette.setColor(QPalette::Text, color.color());
    palette.setColor(QPalette::ButtonText, color.color());
    widget.setPalette(palette);
}

// Fills a widget's background with a palette colour.
inline void setBackgroundColor(QWidget& widget, const SRGBColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, color.color());
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

}  // namespace quelvara
