/*
 * Paints a rounded tile with a symbol in its middle. The tile's size is fixed at construction, and
 * the setters store a new symbol or layout and ask for a repaint only when the value differs. The
 * glyph size is worked out again at each paint, so it needs no cache to keep in step.
 */
#include "shell/common/DashboardTaskSymbol.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardPalette.h"
#include "shell/common/DashboardSymbols.h"

namespace quelvara {

DashboardTaskSymbol::DashboardTaskSymbol(std::string symbolName, double size, const DashboardLayoutMetrics& layout,
                                         QWidget* parent)
    : QWidget(parent), symbolName_(std::move(symbolName)), size_(size), layout_(layout) {
    // Widgets have whole-pixel sizes: 30.5 gives a side of 31, while painting still uses 30.5.
    const int side = static_cast<int>(std::lround(size_));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
}

void DashboardTaskSymbol::setSymbolName(std::string symbolName) {
    if (symbolName_ == symbolName) return;
    symbolName_ = std::move(symbolName);
    update();
}

void DashboardTaskSymbol::setLayoutMetrics(const DashboardLayoutMetrics& layout) {
    if (layout_ == layout) return;
    layout_ = layout;
    update();
}

// The unscaled glyph takes 46 percent of the tile, so a tile of 50 starts from 23.
double DashboardTaskSymbol::glyphSize() const { return dashboardFontSize(size_ * 0.46, layout_.typographyScale); }

void DashboardTaskSymbol::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(0, 0, size_, size_);
    QPainterPath shape;
    shape.addRoundedRect(tile, cornerRadius(), cornerRadius());
    painter.fillPath(shape, DashboardPalette::accent.color());
    drawSymbol(painter, tile, symbolName_, Qt::white, glyphSize());
}

}  // namespace quelvara
