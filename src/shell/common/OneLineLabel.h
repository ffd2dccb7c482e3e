#pragma once

#include <QLabel>

namespace quelvara {

// The one-line fitting rule: `font` shrunk just enough for `text` to fit in
// `available` pixels, but not below `minimumScale` of its size (1: unchanged).
// What still does not fit is for the caller to elide.
QFont shrunkToFit(const QFont& font, const QString& text, double available, double minimumScale);

// The whole of a text that is shown cut, as a tooltip. Always plain text: a
// process's name or command can never be read as markup.
QString wholeTextToolTip(const QString& text);
// Answers `event` when it asks for a tooltip: the whole text while it is shown cut,
// no tooltip otherwise (true: handled). For widgets that draw a cut text themselves.
bool answerElisionToolTip(QEvent* event, QWidget* widget, const QString& wholeText, bool elided);

// A label limited to one line: text wider than the label first shrinks, down to
// the minimum scale factor of its font size (1: no shrinking), and what still
// does not fit is cut with an ellipsis; the label never asks for more width than
// it is given. Always plain text. While the text is cut, its tooltip is the whole
// text (unless a tooltip of its own was set).
class OneLineLabel : public QLabel {
    Q_OBJECT
public:
    explicit OneLineLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // How far the font may shrink before the text is elided (0 < factor <= 1).
    void setMinimumScaleFactor(double factor);

    // The font and the text as they are drawn at the current width.
    QFont displayedFont() const;
    QString displayedText() const;
    // Whether the text is cut at the current width (shrinking alone is not).
    bool isElided() const;
    // The tooltip shown now: the whole text while it is cut, else none.
    QString elisionToolTip() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double minimumScale_ = 1.0;
};

}  // namespace quelvara
