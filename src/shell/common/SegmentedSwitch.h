#pragma once

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>
#include <vector>

class QHBoxLayout;

namespace quelvara {

// One segment of a SegmentedSwitch (clickable; the switch keeps the focus).
class SegmentButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SegmentButton(const QString& title, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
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

    static constexpr int kHeight = 30;
    static constexpr double kTrackRadius = 8;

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

    QHBoxLayout* row_;
    std::vector<SegmentButton*> segments_;
    QStringList explicitNames_;
    int selected_ = 0;
    bool showsFocusRing_ = false;
};

}  // namespace quelvara
