#include "shell/common/OneLineLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>

#include "shell/common/DashboardFont.h"

namespace quelvara {

OneLineLabel::OneLineLabel(QWidget* parent) : QLabel(parent) {
    // Ignoring the hinted width keeps a long text from widening the layout around it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QSize OneLineLabel::minimumSizeHint() const { return {0, fontMetrics().height()}; }

QSize OneLineLabel::sizeHint() const { return {fontMetrics().horizontalAdvance(text()), fontMetrics().height()}; }

void OneLineLabel::setMinimumScaleFactor(double factor) {
    const double clamped = std::clamp(factor, 0.1, 1.0);
    if (clamped == minimumScale_) return;
    minimumScale_ = clamped;
    update();
}

QFont shrunkToFit(const QFont& font, const QString& text, double available, double minimumScale) {
    const double needed = QFontMetricsF(font).horizontalAdvance(text);
    // The check for zero width also protects the division below.
    if (minimumScale >= 1.0 || needed <= available || needed <= 0) return font;
    const double floor = std::max(minimumScale, 0.1);
    const double size = fontPixelSize(font);
    QFont shrunk = font;
    // Glyph widths do not scale exactly with the size, so step down until it fits.
    for (double scale = std::max(floor, available / needed);; scale = std::max(floor, scale - 0.02)) {
        // With 200 needed, 150 available and a minimum of 0.7, the scales tried are 0.75, 0.73,
        // 0.71 and 0.7. The loop ends at the minimum even if the text is still too wide.
        setFontPixelSize(shrunk, size * scale);
        if (scale <= floor || QFontMetricsF(shrunk).horizontalAdvance(text) <= available) break;
    }
    return shrunk;
}

QFont OneLineLabel::displayedFont() const {
    return shrunkToFit(font(), text(), contentsRect().width(), minimumScale_);
}

QString OneLineLabel::displayedText() const {
    return QFontMetrics(displayedFont()).elidedText(text(), Qt::ElideRight, contentsRect().width());
}

bool OneLineLabel::isElided() const { return displayedText() != text(); }

QString OneLineLabel::elisionToolTip() const { return isElided() ? wholeTextToolTip(text()) : QString(); }

bool OneLineLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        return answerElisionToolTip(event, this, text(), isElided());
    }
    return QLabel::event(event);
}

QString wholeTextToolTip(const QString& text) { return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal); }

bool answerElisionToolTip(QEvent* event, QWidget* widget, const QString& wholeText, bool elided) {
    if (event->type() != QEvent::ToolTip) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    if (elided && !wholeText.isEmpty()) {
        QToolTip::showText(help->globalPos(), wholeTextToolTip(wholeText), widget);
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

void OneLineLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(displayedFont());
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, displayedText());
}

}  // namespace quelvara
