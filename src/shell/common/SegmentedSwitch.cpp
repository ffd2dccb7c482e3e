#include "shell/common/SegmentedSwitch.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardPalette.h"
#include "shell/common/DashboardText.h"
#include "shell/common/OneLineLabel.h"

namespace quelvara {

// An advance of 30.2 becomes 31, plus the padding on both sides and 2 more. textBox later takes
// off the padding and half a pixel per side, leaving 32, so the title fits without shrinking.
int SegmentButton::pillWidth(const QFont& font, const QString& title) {
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(title))) +
           2 * SegmentedSwitch::kPillPadding + 2;
}

SegmentButton::SegmentButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setAccessibleName(title);
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(systemFont(12, QFont::Medium));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

QSize SegmentButton::sizeHint() const {
    if (look_ == SegmentedSwitchLook::pills) {
        // The exact advance, rounded up: the whole-pixel one can fall short and cut the title.
        return {pillWidth(font(), text()), SegmentedSwitch::kPillHeight};
    }
    // The height matches the switch's default: 30 less the 2-unit margins above and below is 26.
    return {fontMetrics().horizontalAdvance(text()) + 24, SegmentedSwitch::kHeight - 4};
}
// Room for an ellipsis rather than the title, so a layout may squeeze a shrinkable segment well
// below its hint and leave the rest to displayedText.
QSize SegmentButton::minimumSizeHint() const { return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + 12, 20}; }

void SegmentButton::setLook(SegmentedSwitchLook look) {
    look_ = look;
    // The size hint depends on both the look and this font, so the layout is told to ask for it
    // again.
    setFont(systemFont(look == SegmentedSwitchLook::filled ? 13 : 12, QFont::Medium));
    updateGeometry();
    update();
}

void SegmentButton::setMinimumScaleFactor(double factor) {
    // Taken as given, since the switch clamps the factor before passing it down. The size hints
    // don't use it, so a repaint is enough.
    minimumScale_ = factor;
    update();
}

// The space for the title, used for shrinking, eliding and drawing alike so that the three agree.
// A filled segment 80 wide loses 4.5 at each side and leaves 71.
QRectF SegmentButton::textBox() const {
    const double inset = look_ == SegmentedSwitchLook::filled  ? 4
                         : look_ == SegmentedSwitchLook::pills ? SegmentedSwitch::kPillPadding
                                                               : 6;
    return QRectF(rect()).adjusted(0.5 + inset, 0.5, -0.5 - inset, -0.5);
}

QFont SegmentButton::displayedFont() const { return shrunkToFit(font(), text(), textBox().width(), minimumScale_); }

QString SegmentButton::displayedText() const {
    // Measured in the already shrunk font, so that shrinking comes first and the ellipsis only
    // handles what is still too wide.
    return QFontMetrics(displayedFont()).elidedText(text(), Qt::ElideRight, int(textBox().width()));
}

bool SegmentButton::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        return answerElisionToolTip(event, this, text(), isElided());
    }
    return QAbstractButton::event(event);
}

void SegmentButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool pills = look_ == SegmentedSwitchLook::pills;
    const bool filled = look_ == SegmentedSwitchLook::filled || pills;
    const double pressed = isDown() ? 0.6 : 1;
    // A pill has a background even when unselected. In the other looks an unselected segment
    // paints only its text and the switch's track shows behind it.
    if (pills) {
        painter.setPen(Qt::NoPen);
        painter.setBrush((isChecked() ? DashboardPalette::accent : DashboardPalette::subtleFill).color());
        painter.drawRoundedRect(QRectF(rect()), SegmentedSwitch::kPillRadius, SegmentedSwitch::kPillRadius);
    } else if (isChecked() && filled) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(DashboardPalette::accent.color());
        painter.drawRoundedRect(QRectF(rect()), SegmentedSwitch::kFilledSegmentRadius,
                                SegmentedSwitch::kFilledSegmentRadius);
    } else if (isChecked()) {
        painter.setPen(QPen(DashboardPalette::border.color(), 1));
        painter.setBrush(DashboardPalette::cardBackground.color());
        // The radius of 8 - 2 = 6 follows the track's corner at a distance of 2, the margin of the
        // raised look.
        painter.drawRoundedRect(box, SegmentedSwitch::kTrackRadius - 2, SegmentedSwitch::kTrackRadius - 2);
    }
    if (filled) {
        // 153 is 0.6 of 255, the same dimming that `pressed` gives the other text colours.
        painter.setPen(isChecked() ? QColor(255, 255, 255, isDown() ? 153 : 255)
                                   : DashboardPalette::secondaryText.color(pressed));
    } else {
        painter.setPen((isChecked() ? DashboardPalette::primaryText : DashboardPalette::secondaryText).color(pressed));
    }
    painter.setFont(displayedFont());
    painter.drawText(textBox(), Qt::AlignCenter | Qt::TextSingleLine, displayedText());
}

SegmentedSwitch::SegmentedSwitch(const QStringList& titles, int selected, QWidget* parent)
    : QWidget(parent), selected_(selected) {
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(2, 2, 2, 2);
    row_->setSpacing(2);
    // Needs row_ to exist, and also brings the initial selected_ into range.
    setTitles(titles);
    // Default segment names follow the switch's own name.
    connect(this, &QObject::objectNameChanged, this, [this] { nameSegments(); });
}

void SegmentedSwitch::setTitles(const QStringList& titles) {
    // Segments that stay keep their widget; only the texts change.
    while (count() > titles.size()) {
        // Deleting the widget takes it out of the layout and the parent too, so only the vector
        // entry is left to drop.
        delete segments_.back();
        segments_.pop_back();
    }
    for (int i = 0; i < titles.size(); ++i) {
        if (i < count()) {
            segments_[static_cast<std::size_t>(i)]->setText(titles[i]);
            segments_[static_cast<std::size_t>(i)]->setAccessibleName(titles[i]);
            continue;
        }
        auto* segment = new SegmentButton(titles[i], this);
        styleSegment(*segment);
        // The captured index stays right because segments are added and removed only at the end of
        // the row.
        connect(segment, &QAbstractButton::clicked, this, [this, i] {
            // With the mouse reason, focusInEvent leaves the ring off when the switch gains focus
            // by a click.
            setFocus(Qt::MouseFocusReason);
            choose(i);
        });
        row_->addWidget(segment, 1);
        segments_.push_back(segment);
    }
    // Selection 3 with two titles left becomes 1. With no titles it becomes -1 here and 0 on the
    // next line. No signal reports the change.
    if (selected_ >= count()) selected_ = count() - 1;
    if (selected_ < 0) selected_ = 0;
    nameSegments();
    applySelection();
}

QStringList SegmentedSwitch::titles() const {
    QStringList result;
    for (auto* segment : segments_) result.append(segment->text());
    return result;
}

void SegmentedSwitch::setSelected(int index) {
    if (index < 0 || index >= count() || index == selected_) return;
    selected_ = index;
    applySelection();
}

SegmentButton* SegmentedSwitch::segment(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return segments_[static_cast<std::size_t>(index)];
}

void SegmentedSwitch::setSegmentObjectNames(const QStringList& names) {
    explicitNames_ = names;
    nameSegments();
}

void SegmentedSwitch::setLook(SegmentedSwitchLook look) {
    // Read before look_ is overwritten. Leaving the pills look sets the default height of 30, even
    // if the caller had fixed another one before entering it.
    const bool wasPills = look_ == SegmentedSwitchLook::pills;
    look_ = look;
    const bool pills = look == SegmentedSwitchLook::pills;
    // Pills leave a 2-point margin for the focus ring round the selected one.
    const int inset = look == SegmentedSwitchLook::filled ? kFilledInset : 2;
    row_->setContentsMargins(inset, inset, inset, inset);
    row_->setSpacing(pills ? kPillSpacing : inset);
    // A height the caller gave another look is kept; pills have their own.
    if (pills) {
        // The extra 4 is the 2-unit margin above and below the pills.
        setFixedHeight(kPillHeight + 4);
    } else if (wasPills) {
        setFixedHeight(kHeight);
    }
    for (auto* segment : segments_) styleSegment(*segment);
    update();
}

void SegmentedSwitch::setMinimumScaleFactor(double factor) {
    // The lower bound keeps a zero or negative factor from shrinking the font to nothing; the
    // upper one keeps it from growing.
    minimumScale_ = std::clamp(factor, 0.1, 1.0);
    for (auto* segment : segments_) styleSegment(*segment);
}

void SegmentedSwitch::styleSegment(SegmentButton& segment) const {
    segment.setLook(look_);
    // The filled look shares the width equally, whatever the titles' lengths; pills keep their own width.
    const QSizePolicy::Policy horizontal = look_ == SegmentedSwitchLook::filled  ? QSizePolicy::Ignored
                                           : look_ == SegmentedSwitchLook::pills ? QSizePolicy::Fixed
                                                                                 : QSizePolicy::Preferred;
    segment.setSizePolicy(horizontal, QSizePolicy::Expanding);
    segment.setMinimumScaleFactor(minimumScale_);
}

void SegmentedSwitch::nameSegments() {
    for (int i = 0; i < count(); ++i) {
        // A short list is allowed: with two explicit names and a switch called "range", the third
        // segment is named "range-2".
        const QString name = i < explicitNames_.size() ? explicitNames_[i]
                                                        : objectName() + QLatin1Char('-') + QString::number(i);
        segments_[static_cast<std::size_t>(i)]->setObjectName(name);
    }
}

void SegmentedSwitch::choose(int index) {
    // This also stops the keys at the ends: Left on the first segment asks for -1 and Right on the
    // last asks for count(), and neither wraps round.
    if (index < 0 || index >= count()) return;
    // A checkable button has already toggled itself off when its click arrives, so the state must
    // be restored, but there is no change to announce.
    if (index == selected_) {
        applySelection();  // a click on the selected segment keeps it checked
        return;
    }
    selected_ = index;
    // Applied before the signal, so a slot that reads the switch sees the new selection.
    applySelection();
    emit selectionChanged(index);
}

void SegmentedSwitch::applySelection() {
    for (int i = 0; i < count(); ++i) {
        auto* segment = segments_[static_cast<std::size_t>(i)];
        // setChecked does not emit clicked, so this cannot lead back into choose.
        segment->setChecked(i == selected_);
        segment->setAccessibleDescription(localizedQString(i == selected_ ? "已选择" : "未选择"));
    }
    // The switch itself must repaint because the ring of the pills look follows the selected
    // segment.
    update();
}

void SegmentedSwitch::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            choose(selected_ - 1);
            return;
        case Qt::Key_Right:
        case Qt::Key_Down:
            choose(selected_ + 1);
            return;
        case Qt::Key_Home:
            choose(0);
            return;
        case Qt::Key_End:
            choose(count() - 1);
            return;
        default:
            // The base class passes unhandled keys on to the parent; the keys above are consumed
            // even when the selection cannot move.
            QWidget::keyPressEvent(event);
    }
}

void SegmentedSwitch::focusInEvent(QFocusEvent* event) {
    // Focus gained by a click, or by the window becoming active again, shows no ring.
    showsFocusRing_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void SegmentedSwitch::focusOutEvent(QFocusEvent* event) {
    showsFocusRing_ = false;
    update();
    QWidget::focusOutEvent(event);
}

void SegmentedSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (look_ == SegmentedSwitchLook::pills) {
        // No track: the focus ring goes round the selected pill.
        const SegmentButton* chosen = segment(selected_);
        if (showsFocusRing_ && hasFocus() && chosen) {
            painter.setPen(QPen(DashboardPalette::accent.color(0.5), 1.5));
            painter.setBrush(Qt::NoBrush);
            // Grown by 1 and stroked 1.5 wide, the ring reaches 1.75 beyond the pill, just inside
            // the 2-unit margin.
            const QRectF ring = QRectF(chosen->geometry()).adjusted(-1, -1, 1, 1);
            painter.drawRoundedRect(ring, kPillRadius + 1, kPillRadius + 1);
        }
        return;
    }
    const bool filled = look_ == SegmentedSwitchLook::filled;
    const double radius = filled ? kFilledTrackRadius : kTrackRadius;
    if (filled) {
        painter.setPen(QPen(DashboardPalette::border.color(), 1));
        painter.setBrush(DashboardPalette::subtleFill.color());
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(DashboardPalette::mutedFill.color());
    }
    painter.drawRoundedRect(track, radius, radius);
    if (showsFocusRing_ && hasFocus()) {
        painter.setPen(QPen(DashboardPalette::accent.color(0.5), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track, radius, radius);
    }
}

}  // namespace quelvara
