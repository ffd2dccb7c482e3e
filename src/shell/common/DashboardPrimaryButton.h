#pragma once

#include <QPushButton>

namespace quelvara {

// The kit's three buttons.
// primary: the filled accent button: white 13-point semibold label (never
//   scaled), at least 40 points high, as wide as it is offered.
// secondary: a bordered button of the small control size in the caller's font.
// destructive: the small control size filled with `danger`, a white label.
// The fill dims while pressed, a disabled button fades, and a ring shows only
// focus that came from the keyboard.
enum class DashboardButtonForm { primary, secondary, destructive };

class DashboardButton : public QPushButton {
    Q_OBJECT
public:
    DashboardButton(DashboardButtonForm form, const QString& text, QWidget* parent = nullptr);

    DashboardButtonForm form() const { return form_; }

    static constexpr double kCornerRadius = 11;
    static constexpr double kMinimumHeight = 40;
    static constexpr double kPressedOpacity = 0.82;
    // The small control size of the secondary and destructive forms.
    static constexpr double kSmallCornerRadius = 6;
    static constexpr int kSmallHorizontalPadding = 10;
    static constexpr int kSmallVerticalPadding = 4;
    static constexpr double kDisabledOpacity = 0.38;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    DashboardButtonForm form_;
    bool showsFocusRing_ = false;  // only for focus that came from the keyboard
};

// The primary form, as the event detail and the shell use it by name.
class DashboardPrimaryButton : public DashboardButton {
    Q_OBJECT
public:
    explicit DashboardPrimaryButton(const QString& text, QWidget* parent = nullptr)
        : DashboardButton(DashboardButtonForm::primary, text, parent) {}
};

// A text link: a flat button in `accent` with the pointing-hand cursor; the
// caller gives its font.
QPushButton* linkButton(const QString& text, QWidget* parent = nullptr);

}  // namespace quelvara
