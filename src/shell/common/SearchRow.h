#pragma once

#include <QString>
#include <QWidget>

#include "shell/common/DashboardPalette.h"

class QHBoxLayout;
class QLineEdit;
class QToolButton;

namespace quelvara {

// A search field: a magnifier symbol, a frameless line edit with a placeholder
// and a clear button that shows while there is text, on an inset fill.
class SearchRow : public QWidget {
    Q_OBJECT
public:
    explicit SearchRow(const QString& placeholder = {}, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* clearButton() const { return clear_; }
    QString text() const;
    // Sets the text without a textChanged signal (the caller already knows it).
    void setText(const QString& text);
    // Whether the clear button shows while there is text (default true).
    void setShowsClearButton(bool shows);
    // The field's fill, corner radius and whether a border frames it (defaults insetFill, kCornerRadius, true).
    void setBackground(SRGBColor fill, double cornerRadius, bool bordered);
    // Space left and right of the contents, and between the symbol and the field (defaults 10 and 6).
    void setContentSpacing(int horizontalPadding, int symbolSpacing);

    static constexpr int kHeight = 34;
    static constexpr double kCornerRadius = 9;

signals:
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHBoxLayout* row_;
    QLineEdit* edit_;
    QToolButton* clear_;
    bool showsClear_ = true;
    SRGBColor fill_ = DashboardPalette::insetFill;
    double cornerRadius_ = kCornerRadius;
    bool bordered_ = true;
};

}  // namespace quelvara
