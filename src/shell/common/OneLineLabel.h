#pragma once

#include <QLabel>

namespace quelvara {

// A label limited to one line: text wider than the label is cut with an ellipsis
// and the label never asks for more width than it is given.
class OneLineLabel : public QLabel {
    Q_OBJECT
public:
    explicit OneLineLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    // The text as it is drawn at the current width.
    QString displayedText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quelvara
