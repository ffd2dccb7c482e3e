#pragma once

#include <QPushButton>

namespace quelvara {

// The filled accent button: white 13-point semibold label (never scaled), at
// least 40 points high, as wide as it is offered; the fill dims while pressed.
class DashboardPrimaryButton : public QPushButton {
    Q_OBJECT
public:
    explicit DashboardPrimaryButton(const QString& text, QWidget* parent = nullptr);

    static constexpr double kCornerRadius = 11;
    static constexpr double kMinimumHeight = 40;
    static constexpr double kPressedOpacity = 0.82;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool showsFocusRing_ = false;  // only for focus that came from the keyboard
};

// A text link: a flat button in `accent` with the pointing-hand cursor; the
// caller gives its font.
QPushButton* linkButton(const QString& text, QWidget* parent = nullptr);

}  // namespace quelvara
