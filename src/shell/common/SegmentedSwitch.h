#pragma once

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>
#include <vector>

class QHBoxLayout;

namespace quelvara {

// raised: the selected segment is a white pill on a muted track (12 pt).
// filled: a subtle track with a 1-pt border; the selected segment is filled in
// the accent colour with white text, the others in secondary text (13 pt medium).
// pills: separate pills without a track (12 pt medium, 32 high, spaced 8); the
// selected one white on accent, the others secondary text on subtle fill.
enum class SegmentedSwitchLook { raised, filled, pills };

// One segment of a SegmentedSwitch (clickable; the switch keeps the focus).
class SegmentButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SegmentButton(const QString& title, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void setLook(SegmentedSwitchLook look);
    void setMinimumScaleFactor(double factor);
    // The width of a pill that shows this title whole.
    static int pillWidth(const QFont& font, const QString& title);
    // The title's font as drawn at the current width (shrunk when it must be).
    QFont displayedFont() const;
    QString displayedText() const;
    // A title cut at the current width has its whole text as tooltip.
    bool isElided() const { return displayedText() != text(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF textBox() const;

    SegmentedSwitchLook look_ = SegmentedSwitchLook::raised;
    double minimumScale_ = 1.0;
};

// A row of mutually exclusive segments on a muted track; the selected one is a
// raised white pill. One focus stop: the arrow keys, Home and End move the selection.
// Each segment is named "<switch objectName>-<index>" (see setSegmentObjectNames).
class SegmentedSwitch : public QWidget {
    Q_OBJECT
public:
    SegmentedSwitch(const QStringList& titles, int selected, QWidget* parent = nullptr);

    void setTitles(const QStringList& titles);
    QStringList titles() const;
    // Selects without announcing it (the caller set it); out of range is ignored.
    void setSelected(int index);
    int selected() const { return selected_; }
    int count() const { return static_cast<int>(segments_.size()); }
    SegmentButton* segment(int index) const;
    // Explicit object names per segment, in order (in place of the default names).
    void setSegmentObjectNames(const QStringList& names);
    void setLook(SegmentedSwitchLook look);
    SegmentedSwitchLook look() const { return look_; }
    // How far a title may shrink before it is elided (1: elide only).
    void setMinimumScaleFactor(double factor);

    static constexpr int kHeight = 30;
    static constexpr double kTrackRadius = 8;
    static constexpr double kFilledTrackRadius = 12;
    static constexpr double kFilledSegmentRadius = 9;
    static constexpr int kFilledInset = 4;  // padding and spacing of the filled look
    static constexpr int kPillHeight = 32;
    static constexpr int kPillSpacing = 8;
    static constexpr int kPillPadding = 14;  // left and right of a pill's title
    static constexpr double kPillRadius = 12;

signals:
    // The user chose another segment.
    void selectionChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void choose(int index);
    void applySelection();
    void nameSegments();
    void styleSegment(SegmentButton& segment) const;

    QHBoxLayout* row_;
    std::vector<SegmentButton*> segments_;
    QStringList explicitNames_;
    int selected_ = 0;
    SegmentedSwitchLook look_ = SegmentedSwitchLook::raised;
    double minimumScale_ = 1.0;
    bool showsFocusRing_ = false;
};

}  // namespace quelvara
