#pragma once

#include <QColor>
#include <QFrame>
#include <optional>

#include "shell/common/DashboardPalette.h"

class QVBoxLayout;

namespace quelvara {

enum class DashboardCardStyle {
    card,   // cardBackground with a border
    inset,  // insetFill with a border
    muted,  // mutedFill without a border
};

// A panel: a rounded fill, a one-point border, and a body layout for the content.
class DashboardCard : public QFrame {
    Q_OBJECT
public:
    explicit DashboardCard(DashboardCardStyle style = DashboardCardStyle::card, double cornerRadius = 14,
                           QWidget* parent = nullptr);

    QVBoxLayout* body() const { return body_; }
    DashboardCardStyle style() const { return style_; }
    double cornerRadius() const { return radius_; }
    void setCornerRadius(double radius);
    // A fill of the caller's own (a state colour) in place of the style's; nullopt: the style's.
    void setFillOverride(std::optional<QColor> fill);
    void setBorderVisible(bool visible);

    QColor fillColor() const;
    std::optional<QColor> borderColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DashboardCardStyle style_;
    double radius_;
    std::optional<QColor> fillOverride_;
    std::optional<bool> borderVisible_;
    QVBoxLayout* body_;
};

}  // namespace quelvara
