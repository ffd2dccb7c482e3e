#pragma once

#include <QLabel>

namespace quelvara {

// A wrapping plain-text label with extra space between its lines (QLabel has
// none). The text stays plain whatever it holds; it is never truncated.
class LineSpacedLabel : public QLabel {
    Q_OBJECT
public:
    explicit LineSpacedLabel(QWidget* parent = nullptr);

    // Extra space between two lines, in pixels (default 0).
    void setLineSpacing(double spacing);
    double lineSpacing() const { return lineSpacing_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double lineSpacing_ = 0;
};

}  // namespace quelvara
