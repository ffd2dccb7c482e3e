/*
 * Measures and paints wrapped text through one shared routine, so the height reported to the
 * layout matches what is drawn. heightForWidth() calls paragraphsHeight() without a painter and
 * paintEvent() calls it with one. That function splits the text at line breaks and passes each
 * piece to layOut(), which wraps it and spaces the lines.
 */
#include "shell/common/LineSpacedLabel.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace quelvara {

namespace {

// Lays the text out in lines of `width`, `spacing` apart; returns the height used.
double layOut(QTextLayout& layout, double width, double spacing, Qt::Alignment alignment) {
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    bool first = true;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Space goes between lines, not after the last: three lines of height 14 with spacing 4
        // use 14 + 4 + 14 + 4 + 14 = 50.
        if (!first) y += spacing;
        first = false;
        // The width can be zero or negative once margins are subtracted, so a line gets at least
        // one pixel.
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// One layout per paragraph: a line break in the text starts a new paragraph.
double paragraphsHeight(const QString& text, const QFont& font, double width, double spacing,
                        Qt::Alignment alignment, QPainter* painter, QPointF origin) {
    double y = 0;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) y += spacing;
        QTextLayout layout(paragraphs[i], font);
        const double height = layOut(layout, width, spacing, alignment);
        if (painter) layout.draw(painter, origin + QPointF(0, y));
        y += height;
    }
    return y;
}

}  // namespace

LineSpacedLabel::LineSpacedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void LineSpacedLabel::setLineSpacing(double spacing) {
    // Turning NaN into 0 also keeps the comparison below meaningful, as NaN never equals itself.
    spacing = std::isfinite(spacing) ? std::max(0.0, spacing) : 0.0;
    if (spacing == lineSpacing_) return;
    lineSpacing_ = spacing;
    updateGeometry();
    update();
}

int LineSpacedLabel::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const double inner = width - margins.left() - margins.right();
    const double height = paragraphsHeight(text(), font(), inner, lineSpacing_, alignment(), nullptr, {});
    // Rounded up so the last line is not cut: 50.2 becomes 51.
    return static_cast<int>(std::ceil(height)) + margins.top() + margins.bottom();
}

QSize LineSpacedLabel::sizeHint() const {
    // Only the width comes from QLabel, whose own height does not include the extra spacing.
    const int width = QLabel::sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize LineSpacedLabel::minimumSizeHint() const {
    const int width = QLabel::minimumSizeHint().width();
    return {width, heightForWidth(width)};
}

void LineSpacedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRectF box = contentsRect();
    paragraphsHeight(text(), font(), box.width(), lineSpacing_, alignment(), &painter, box.topLeft());
}

}  // namespace quelvara
