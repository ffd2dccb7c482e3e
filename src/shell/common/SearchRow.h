#pragma once

#include <QString>
#include <QWidget>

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
    void setPlaceholder(const QString& placeholder);

    static constexpr int kHeight = 34;
    static constexpr double kCornerRadius = 9;

signals:
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_;
    QToolButton* clear_;
};

}  // namespace quelvara
