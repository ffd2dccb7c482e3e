#pragma once

#include <QLabel>

namespace quelvara {

// The one-line fitting rule: `font` shrunk just enough for `text` to fit in
// `available` pixels, but not below `minimumScale` of its size (1: unchanged).
// What still does not fit is for the caller to elide.
QFont shrunkToFit(const QFont& font, const QString& text, double available, double minimumScale);

// A label limited to one line: text wider than the label first shrinks, down to
// the minimum scale factor of its font size (1: no shrinking), and what still
// does not fit is cut with an ellipsis; the label never asks for more width than
// it is given. Always plain text.
class OneLineLabel : public QLabel {
    Q_OBJECT
public:
    explicit OneLineLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // How far the font may shrink before the text is elided (0 < factor <= 1).
    void setMinimumScaleFactor(double factor);
    double minimumScaleFactor() const { return minimumScale_; }

    // The font and the text as they are drawn at the current width.
    QFont displayedFont() const;
    QString displayedText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double minimumScale_ = 1.0;
};

}  // namespace quelvara
