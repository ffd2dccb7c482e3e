#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace quelvara {

enum class QuelvaraMarkPalette { fullColor, reversed, monochrome, template_ };

// Draws the logo mark into `canvas`: the 100 × 100 design space is scaled to the
// largest centred square that fits. `systemPrimary` colours every element in
// the template palette (the primary text colour of wherever the mark is shown).
void drawQuelvaraMark(QPainter& painter, const QRectF& canvas, QuelvaraMarkPalette palette, bool showsLoadBars,
                      const QColor& systemPrimary);

// The mark as a widget of whatever size it is given (callers fix a square size).
// It carries no accessible text; the views that show it supply their own label.
class QuelvaraMark : public QWidget {
    Q_OBJECT
public:
    explicit QuelvaraMark(QuelvaraMarkPalette palette = QuelvaraMarkPalette::fullColor, bool showsLoadBars = true,
                          QWidget* parent = nullptr);

    QuelvaraMarkPalette markPalette() const { return palette_; }
    void setMarkPalette(QuelvaraMarkPalette palette);
    bool showsLoadBars() const { return showsLoadBars_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QuelvaraMarkPalette palette_;
    bool showsLoadBars_;
};

}  // namespace quelvara
