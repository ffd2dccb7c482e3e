#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <string>

#include "shell/common/DashboardPalette.h"

namespace quelvara {

// The settings page's uniform pieces. They take finished texts (except the
// read-only value, which looks its key up itself) and hold no state of their own.

struct SettingsTextStyle {
    double points;
    QFont::Weight weight;
    SRGBColor color;
};
// A title over a subtitle in a frame of fixed height, top-aligned.
QWidget* settingsTitleBlock(const QString& title, const SettingsTextStyle& titleStyle, const QString& subtitle,
                            const SettingsTextStyle& subtitleStyle, int spacing, int height);

// A titled group: a 48-point header of title and subtitle, a rule, then the rows.
class SettingsGroup : public QWidget {
    Q_OBJECT
public:
    SettingsGroup(const QString& title, const QString& subtitle, QWidget* content, QWidget* parent = nullptr);
};

// A 52-point row of title and subtitle on the left and a control on the right,
// ending with a rule along its bottom edge.
class SettingsRow : public QWidget {
    Q_OBJECT
public:
    SettingsRow(const QString& title, const QString& subtitle, QWidget* control, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A pill showing a fixed fact; `key` is looked up when the cell is made.
class SettingsReadOnlyValue : public QLabel {
    Q_OBJECT
public:
    explicit SettingsReadOnlyValue(std::string key, QWidget* parent = nullptr);
    const std::string& key() const { return key_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string key_;
};

// The label of a menu button: the current value and up-and-down chevrons on a pill.
// It is the button itself; the page connects its action.
class SettingsMenuValue : public QAbstractButton {
    Q_OBJECT
public:
    explicit SettingsMenuValue(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One line of a popover: the text and a check mark that keeps its width when
// hidden, so the options line up. The whole padded line takes clicks.
class SettingsOptionValue : public QAbstractButton {
    Q_OBJECT
public:
    SettingsOptionValue(const QString& text, bool isSelected, QWidget* parent = nullptr);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kMinimumTextWidth = 140;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool selected_;
    bool hovered_ = false;
};

}  // namespace quelvara
