#pragma once

#include <QString>
#include <QWidget>

#include "shell/common/DashboardPalette.h"

namespace quelvara {

// A capsule: a short text in its colour on a fill, with an optional leading dot
// in the text colour.
class CapsuleBadge : public QWidget {
    Q_OBJECT
public:
    explicit CapsuleBadge(QWidget* parent = nullptr);

    void setBadge(const QString& text, SRGBColor foreground, SRGBColor fill);
    void setShowsDot(bool showsDot);
    // The dot's diameter and its gap to the text (defaults kDotSize and kDotSpacing).
    void setDotMetrics(int size, int spacing);
    // A rounded rectangle of this radius in place of the capsule; negative: capsule.
    void setCornerRadius(double radius);
    // Space around the dot and text (defaults kHorizontalPadding and kVerticalPadding).
    void setPadding(int horizontal, int vertical);
    // The fill drawn at this opacity over whatever lies behind the badge (default 1).
    void setFillOpacity(double opacity);
    int horizontalPadding() const { return horizontalPadding_; }
    int verticalPadding() const { return verticalPadding_; }
    double fillOpacity() const { return fillOpacity_; }

    const QString& text() const { return text_; }
    SRGBColor foreground() const { return foreground_; }
    SRGBColor fill() const { return fill_; }
    bool showsDot() const { return showsDot_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Whether the text is cut at the current width; its tooltip is then the whole text.
    bool isElided() const;

    static constexpr int kHorizontalPadding = 9;
    static constexpr int kVerticalPadding = 4;
    static constexpr int kDotSize = 6;
    static constexpr int kDotSpacing = 5;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF textBox() const;

    QString text_;
    SRGBColor foreground_ = DashboardPalette::secondaryText;
    SRGBColor fill_ = DashboardPalette::mutedFill;
    bool showsDot_ = false;
    int dotSize_ = kDotSize;
    int dotSpacing_ = kDotSpacing;
    double cornerRadius_ = -1;
    int horizontalPadding_ = kHorizontalPadding;
    int verticalPadding_ = kVerticalPadding;
    double fillOpacity_ = 1;
};

}  // namespace quelvara
