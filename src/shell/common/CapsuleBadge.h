#pragma once

#include <QString>
#include <QWidget>

#include "shell/common/DashboardPalette.h"

class QPainter;

namespace quelvara {

// What a capsule shows: a short text in its colour on a fill, with an optional
// leading dot in the text colour.
struct CapsuleLook {
    static constexpr int kHorizontalPadding = 9;
    static constexpr int kVerticalPadding = 4;
    static constexpr int kDotSize = 6;
    static constexpr int kDotSpacing = 5;

    QString text{};
    SRGBColor foreground = DashboardPalette::secondaryText;
    SRGBColor fill = DashboardPalette::mutedFill;
    double fillOpacity = 1;     // the fill over whatever lies behind the badge
    bool showsDot = false;
    int dotSize = kDotSize;     // diameter
    int dotSpacing = kDotSpacing;  // between the dot and the text
    double cornerRadius = -1;   // a rounded rectangle of this radius; negative: a capsule
    int horizontalPadding = kHorizontalPadding;
    int verticalPadding = kVerticalPadding;

    bool operator==(const CapsuleLook&) const = default;
};

// A capsule badge. Its size and drawing are also given as functions, so that a
// row painted in one pass shows the very same badge.
class CapsuleBadge : public QWidget {
    Q_OBJECT
public:
    explicit CapsuleBadge(QWidget* parent = nullptr);

    static QSize sizeFor(const CapsuleLook& look, const QFont& font);
    static void paint(QPainter& painter, const QRectF& box, const CapsuleLook& look, const QFont& font);
    // Where the text goes in `box`, and whether it is cut there.
    static QRectF textBox(const QRectF& box, const CapsuleLook& look);
    static bool isElided(const QRectF& box, const CapsuleLook& look, const QFont& font);

    void setLook(const CapsuleLook& look);
    const CapsuleLook& look() const { return look_; }

    void setBadge(const QString& text, SRGBColor foreground, SRGBColor fill);
    void setShowsDot(bool showsDot);
    // The dot's diameter and its gap to the text.
    void setDotMetrics(int size, int spacing);
    // A rounded rectangle of this radius in place of the capsule; negative: capsule.
    void setCornerRadius(double radius);
    // Space around the dot and text.
    void setPadding(int horizontal, int vertical);
    // The fill drawn at this opacity over whatever lies behind the badge (default 1).
    void setFillOpacity(double opacity);
    int horizontalPadding() const { return look_.horizontalPadding; }
    int verticalPadding() const { return look_.verticalPadding; }
    double fillOpacity() const { return look_.fillOpacity; }

    const QString& text() const { return look_.text; }
    SRGBColor foreground() const { return look_.foreground; }
    SRGBColor fill() const { return look_.fill; }
    bool showsDot() const { return look_.showsDot; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Whether the text is cut at the current width; its tooltip is then the whole text.
    bool isElided() const { return isElided(QRectF(rect()), look_, font()); }

    static constexpr int kHorizontalPadding = CapsuleLook::kHorizontalPadding;
    static constexpr int kVerticalPadding = CapsuleLook::kVerticalPadding;
    static constexpr int kDotSize = CapsuleLook::kDotSize;
    static constexpr int kDotSpacing = CapsuleLook::kDotSpacing;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    template <class Change>
    void change(Change&& change) {
        CapsuleLook look = look_;
        change(look);
        setLook(look);
    }

    CapsuleLook look_;
};

}  // namespace quelvara
