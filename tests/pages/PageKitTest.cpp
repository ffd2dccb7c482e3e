/*
 * Builds each shared page widget by itself, drives it through setters, clicks, key presses or
 * tooltip events, and checks what it then reports. Looks are checked by drawing the widget over a
 * known backdrop and reading single pixels, picked so that one pixel answers one question: the
 * fill, the outline, or the empty area outside a round corner. The near helper allows a colour
 * difference, which its last argument sets where a check needs it looser or exact. A widget gets
 * its size before it is drawn, because the sampled positions are worked out from that size. Signal
 * spies count reports, so an extra one fails just as a missing one does.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>
#include <functional>
#include <cmath>
#include <vector>

#include "shell/SharedInterfaceTestSupport.h"
#include "shell/common/CapsuleBadge.h"
#include "shell/common/DashboardCard.h"
#include "shell/common/DashboardConfirmation.h"
#include "shell/common/DashboardDivider.h"
#include "shell/common/DashboardScrollArea.h"
#include "shell/common/DashboardText.h"
#include "shell/common/EmptyStateView.h"
#include "shell/common/OneLineLabel.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/SearchRow.h"
#include "shell/common/SegmentedSwitch.h"

#include "pages/PageKitTestSupport.h"

namespace quelvara {
namespace {

using kittest::kBackdrop;
using kittest::near;
using kittest::renderOnBackdrop;

// Adds nothing to InterfaceTest. GoogleTest builds a new fixture object for each test, so nothing
// kept in it passes from one test to the next.
class PageKitTest : public testing::InterfaceTest {};

TEST_F(PageKitTest, CardStylesFillBorderAndRoundedCorners) {
    // The border flag picks the colour expected on the top edge: muted is the one style without an
    // outline, so its fill has to reach the edge.
    struct Case {
        DashboardCardStyle style;
        SRGBColor fill;
        bool border;
    };
    for (const Case& c : {Case{DashboardCardStyle::card, DashboardPalette::cardBackground, true},
                          Case{DashboardCardStyle::inset, DashboardPalette::insetFill, true},
                          Case{DashboardCardStyle::muted, DashboardPalette::mutedFill, false}}) {
        DashboardCard card(c.style, 14);
        // Fixes the sample points used below: (60, 40) is the centre of the card and (60, 0) the
        // middle of its top edge, far from the corners on both sides.
        card.resize(120, 80);
        const QImage image = renderOnBackdrop(card);
        EXPECT_TRUE(near(image.pixelColor(60, 40), c.fill.color()));
        // The top edge's middle: the border, or the fill where there is none.
        EXPECT_TRUE(near(image.pixelColor(60, 0), (c.border ? DashboardPalette::border : c.fill).color(), 12))
            << image.pixelColor(60, 0).name().toStdString() << " " << image.pixelColor(60, 1).name().toStdString();
        // Outside the rounded corner nothing is drawn.
        EXPECT_EQ(image.pixelColor(1, 1), kBackdrop);
        EXPECT_NE(card.body(), nullptr);
    }
    DashboardCard state(DashboardCardStyle::muted, 10);
    state.resize(60, 40);
    // The card is built with the muted style on purpose: finding warningFill at its centre shows
    // that the override wins over the fill of the style.
    state.setFillOverride(DashboardPalette::warningFill.color());
    EXPECT_TRUE(near(renderOnBackdrop(state).pixelColor(30, 20), DashboardPalette::warningFill.color()));
}

TEST_F(PageKitTest, CapsuleBadgeColoursAndDot) {
    CapsuleBadge badge;
    badge.setBadge(QStringLiteral("可用"), DashboardPalette::success, DashboardPalette::successFill);
    badge.setShowsDot(true);
    // A widget that was not laid out has a size unrelated to its content. The positions below are
    // counted from the padding, so the badge must have exactly the size it asks for.
    badge.resize(badge.sizeHint());
    const QImage image = renderOnBackdrop(badge);
    testing::saveRendering(image, QStringLiteral("kit-badge"));
    const int middle = badge.height() / 2;
    // Three pixels before the end of the left padding there is only fill. Half a dot further than
    // the padding is the centre of the dot, which shows that the dot starts where the padding
    // ends.
    EXPECT_TRUE(near(image.pixelColor(CapsuleBadge::kHorizontalPadding - 3, middle), DashboardPalette::successFill.color()));
    EXPECT_TRUE(near(image.pixelColor(CapsuleBadge::kHorizontalPadding + CapsuleBadge::kDotSize / 2, middle),
                     DashboardPalette::success.color(), 30));
    EXPECT_EQ(image.pixelColor(0, 0), kBackdrop);  // capsule ends are round
    EXPECT_EQ(badge.accessibleName(), QStringLiteral("可用"));
    // Taken before the dot metrics change, as the base for both later width checks.
    const int withDot = badge.sizeHint().width();
    EXPECT_EQ(image.pixelColor(2, 2), kBackdrop);
    // The hint must count both the dot and its gap: 7 + 6 = 13 makes the badge 2 wider, so the
    // metrics it starts with add up to 11.
    badge.setDotMetrics(7, 6);  // a larger dot further from the text
    EXPECT_EQ(badge.sizeHint().width(), withDot + 2);
    // Pixel (2, 2) was still backdrop with the round capsule ends. With a radius of 4 the same
    // pixel lies inside the shape, so it tells the two outlines apart.
    badge.setCornerRadius(4);  // a rounded rectangle: its corners are filled nearer the edge
    badge.resize(badge.sizeHint());
    const QImage rounded = renderOnBackdrop(badge);
    EXPECT_TRUE(near(rounded.pixelColor(2, 2), DashboardPalette::successFill.color(), 30));
    // The dot is now 7 wide, so an offset of 3 from the padding is its middle pixel.
    EXPECT_TRUE(near(rounded.pixelColor(CapsuleBadge::kHorizontalPadding + 3, middle), DashboardPalette::success.color(), 30));
    // Without the dot its gap must go too, or an empty space would be left before the text.
    badge.setShowsDot(false);
    EXPECT_LT(badge.sizeHint().width(), withDot);
}

TEST_F(PageKitTest, DividerIsOnePointOfBorder) {
    DashboardDivider rule;
    // The caller chooses the length and the hint gives the thickness; the vertical divider below
    // swaps the two.
    rule.resize(50, rule.sizeHint().height());
    EXPECT_EQ(rule.height(), 1);
    // The tolerance is 0 because a line drawn between two pixel rows would mix with the backdrop
    // and miss the exact border colour.
    EXPECT_TRUE(near(renderOnBackdrop(rule).pixelColor(25, 0), DashboardPalette::border.color(), 0));
    DashboardDivider column(Qt::Vertical);
    column.resize(column.sizeHint().width(), 30);
    EXPECT_EQ(column.width(), 1);
}

TEST_F(PageKitTest, SegmentedSwitchSelectsByClickAndKeyboard) {
    SegmentedSwitch scope({QStringLiteral("需关注"), QStringLiteral("全部来源")}, 0);
    // The name is given after construction, yet the segments must carry it with their index, as in
    // processListScope-1. Code that finds a segment by name relies on this.
    scope.setObjectName(QStringLiteral("processListScope"));
    scope.resize(220, SegmentedSwitch::kHeight);
    scope.show();
    QSignalSpy chosen(&scope, &SegmentedSwitch::selectionChanged);
    ASSERT_EQ(scope.count(), 2);
    EXPECT_EQ(scope.segment(1)->objectName(), QStringLiteral("processListScope-1"));
    EXPECT_TRUE(scope.segment(0)->isChecked());
    EXPECT_EQ(scope.segment(0)->accessibleDescription(), QStringLiteral("已选择"));
    EXPECT_EQ(scope.segment(1)->accessibleDescription(), QStringLiteral("未选择"));

    const QImage image = renderOnBackdrop(scope);
    testing::saveRendering(image, QStringLiteral("kit-segmented"));
    const QRect first = scope.segment(0)->geometry();
    const QRect second = scope.segment(1)->geometry();
    // Sampled 4 pixels from the left edge of each segment, since a point in the middle could hit a
    // stroke of the title instead of the fill.
    EXPECT_TRUE(near(image.pixelColor(first.left() + 4, first.center().y()), DashboardPalette::cardBackground.color()));
    EXPECT_TRUE(near(image.pixelColor(second.left() + 4, second.center().y()), DashboardPalette::mutedFill.color()));

    scope.segment(1)->click();
    // An assertion rather than an expectation, because the next line reads the first report and
    // would be out of range without one.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);
    EXPECT_EQ(scope.selected(), 1);
    scope.segment(1)->click();  // already selected: no second report
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_TRUE(scope.segment(1)->isChecked());

    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    // The key goes to the switch and not to one of its segments, so the switch itself moves the
    // selection. sendEvent delivers at once, so the result can be read on the next line. Unlike
    // setSelected below, a key press counts as the user's choice and is reported.
    QApplication::sendEvent(&scope, &left);
    EXPECT_EQ(scope.selected(), 0);
    EXPECT_EQ(chosen.count(), 2);
    scope.setSelected(1);  // the caller's own choice is not reported back
    EXPECT_EQ(chosen.count(), 2);
    EXPECT_TRUE(scope.segment(1)->isChecked());
    EXPECT_EQ(scope.focusPolicy(), Qt::StrongFocus);

    // Replacing the titles changes the number of segments but keeps the selected index, here 1, as
    // long as that index still exists.
    scope.setTitles({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    EXPECT_EQ(scope.count(), 3);
    EXPECT_EQ(scope.selected(), 1);
    // Names given one by one replace those built from the name of the switch.
    scope.setSegmentObjectNames({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    EXPECT_EQ(scope.segment(2)->objectName(), QStringLiteral("z"));
}

// The filled look: a subtle, outlined track; the selected segment in the accent
// colour with white text; equal widths; long titles shrink before they are cut.
TEST_F(PageKitTest, SegmentedSwitchFilledLook) {
    const QStringList titles{QStringLiteral("Temperature"), QStringLiteral("CPU"), QStringLiteral("GPU"),
                             QStringLiteral("Memory"),      QStringLiteral("Disk"), QStringLiteral("Fan"),
                             QStringLiteral("Battery")};
    // Seven titles of very different length: Temperature is too long for an equal share of the
    // width, while CPU fits easily. The checks on cutting and shrinking below need both kinds.
    SegmentedSwitch tabs(titles, 0);
    tabs.setLook(SegmentedSwitchLook::filled);
    tabs.setFixedSize(604, 40);
    tabs.show();
    const QImage image = renderOnBackdrop(tabs);
    testing::saveRendering(image, QStringLiteral("kit-segmented-filled"));

    const int inset = SegmentedSwitch::kFilledInset;
    // Seven segments have six gaps between them, each as wide as the inset, and one more inset on
    // either side. That takes eight insets from the 604 before the rest is divided by 7.
    const double expected = (604.0 - 2 * inset - inset * 6) / 7;
    // The share need not be a whole number, so a segment may be up to one pixel off.
    for (int i = 0; i < tabs.count(); ++i) EXPECT_NEAR(tabs.segment(i)->width(), expected, 1) << i;
    EXPECT_EQ(tabs.segment(0)->geometry().left(), inset);
    EXPECT_EQ(tabs.segment(0)->geometry().top(), inset);
    EXPECT_EQ(tabs.segment(0)->font().weight(), QFont::Medium);

    // Column 302 is the middle of the switch and falls on the fourth segment, which is not
    // selected. Row 0 therefore shows the outline, and row 2 the track below it.
    EXPECT_TRUE(near(image.pixelColor(302, 0), DashboardPalette::border.color(), 12));           // outline
    EXPECT_TRUE(near(image.pixelColor(302, 2), DashboardPalette::subtleFill.color()));          // track
    EXPECT_EQ(image.pixelColor(0, 0), kBackdrop);                                                // rounded corner
    const QRect selected = tabs.segment(0)->geometry();
    EXPECT_TRUE(near(image.pixelColor(selected.left() + 2, selected.center().y()), DashboardPalette::accent.color()));
    const QRect other = tabs.segment(3)->geometry();
    EXPECT_TRUE(near(image.pixelColor(other.left() + 2, other.center().y()), DashboardPalette::subtleFill.color()));
    // White text on the accent fill, secondary text elsewhere.
    const auto countNear = [&](const QRect& box, QColor colour) {
        // Where the strokes of a letter fall depends on the font, so no single pixel can be named.
        // Counting the matching pixels in the whole box still shows which colour the text has.
        int count = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) count += near(image.pixelColor(x, y), colour, 20) ? 1 : 0;
        }
        return count;
    };
    // The limits are low on purpose: they prove that text was drawn in this colour without fixing
    // its shape. The zero for accent pixels further down shows that the selection colour stays out
    // of other segments.
    EXPECT_GT(countNear(selected, Qt::white), 20);
    EXPECT_GT(countNear(other, DashboardPalette::secondaryText.color()), 10);
    EXPECT_EQ(countNear(other, DashboardPalette::accent.color()), 0);

    // Too wide for its share: cut without shrinking, whole once it may shrink.
    EXPECT_TRUE(tabs.segment(0)->displayedText().endsWith(QStringLiteral("…")));
    // Set on the switch and passed on to its segments, but each segment shrinks only as far as its
    // own title needs. Temperature gets a smaller font, while CPU keeps its full size.
    tabs.setMinimumScaleFactor(0.7);
    EXPECT_EQ(tabs.segment(0)->displayedText(), QStringLiteral("Temperature"));
    EXPECT_LT(tabs.segment(0)->displayedFont().pointSizeF(), tabs.segment(0)->font().pointSizeF());
    EXPECT_EQ(tabs.segment(1)->displayedFont(), tabs.segment(1)->font());

    // Segments added later take the look too.
    tabs.setTitles(titles.mid(0, 6));
    // Going down to six titles and back to seven makes the last segment a late one. Its font is
    // compared with that of segment 1, which was there throughout.
    tabs.setTitles(titles);
    EXPECT_EQ(tabs.segment(6)->displayedText(), QStringLiteral("Battery"));
    EXPECT_EQ(tabs.segment(6)->font(), tabs.segment(1)->font());
}

TEST_F(PageKitTest, SearchRowReportsTextAndClears) {
    SearchRow search(QStringLiteral("搜索进程"));
    search.resize(240, SearchRow::kHeight);
    search.show();
    QSignalSpy changed(&search, &SearchRow::textChanged);
    EXPECT_EQ(search.lineEdit()->placeholderText(), QStringLiteral("搜索进程"));
    // isHidden tells whether the button itself was hidden, whatever the state of the widgets
    // around it.
    EXPECT_TRUE(search.clearButton()->isHidden());
    // Text set on the inner line edit stands for typing and is reported, as is a click on the
    // clear button. setText on the row is the caller's own change and must leave the count at 2.
    search.lineEdit()->setText(QStringLiteral("node"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("node"));
    EXPECT_FALSE(search.clearButton()->isHidden());
    search.clearButton()->click();
    EXPECT_TRUE(search.text().isEmpty());
    EXPECT_EQ(changed.count(), 2);
    search.setText(QStringLiteral("quiet"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(search.text(), QStringLiteral("quiet"));

    const QImage image = renderOnBackdrop(search);
    EXPECT_TRUE(near(image.pixelColor(search.width() / 2, 0), DashboardPalette::border.color(), 12));
    EXPECT_EQ(image.pixelColor(0, 0), kBackdrop);
}

TEST_F(PageKitTest, EmptyStateShowsItsTextsAsPlainText) {
    EmptyStateView empty;
    // The title holds markup and the hint is empty: the first must stay literal text, and the
    // second must hide its label. The next call gives a hint, so the label has to come back when
    // the same view is filled again.
    empty.setContent(QStringLiteral("checkmark.circle"), QStringLiteral("<b>暂无</b>"), QString());
    EXPECT_EQ(empty.titleLabel()->text(), QStringLiteral("<b>暂无</b>"));
    EXPECT_EQ(empty.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(empty.hintLabel()->isHidden());
    empty.setContent(QStringLiteral("checkmark.circle"), QStringLiteral("暂无"), QStringLiteral("提示"));
    EXPECT_FALSE(empty.hintLabel()->isHidden());
    // Title and hint are joined by one space, so a screen reader gets both from the view itself.
    EXPECT_EQ(empty.accessibleName(), QStringLiteral("暂无 提示"));
    EXPECT_EQ(empty.symbolName(), QStringLiteral("checkmark.circle"));
}

TEST_F(PageKitTest, ConfirmationIsSafeByDefaultAndAnswersOnce) {
    QWidget window;
    window.resize(400, 300);
    window.show();
    // Collects the answers of both openings. Comparing the whole list shows that each box answers
    // once, since a second answer sent while closing would add an entry.
    std::vector<bool> answers;
    auto open = [&] {
        auto* box = new DashboardConfirmation(&window, {QStringLiteral("dialog"), QStringLiteral("ok"), QStringLiteral("no")});
        box->setTexts(QStringLiteral("结束？"), QStringLiteral("<b>node</b> 会被结束"), QStringLiteral("结束进程"));
        QObject::connect(box, &DashboardConfirmation::answered, [&](bool confirmed) { answers.push_back(confirmed); });
        // open returns at once, unlike exec, so the test can go on and work with the box while it
        // is showing.
        box->open();
        return box;
    };
    // The box deletes itself after its answer. QPointer turns null when that happens, where a
    // plain pointer would be left dangling.
    QPointer<DashboardConfirmation> box = open();
    EXPECT_EQ(box->defaultButton(), box->cancelButton());
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // Qt gives the second text of a message box its own label, found here by Qt's internal name.
    // Its format is checked separately because textFormat on the box speaks for the main text, and
    // the process name stands in this one.
    auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->confirmButton()->text(), QStringLiteral("结束进程"));
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return presses the default button, which is cancel, so an unthinking key press answers
    // false.
    QApplication::sendEvent(box, &enter);
    EXPECT_EQ(answers, std::vector<bool>{false});
    // No event loop is running here to carry out the posted deletion, so it is delivered by hand.
    // Without this line the box would still exist at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());

    box = open();
    box->confirmButton()->click();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
}

}  // namespace
}  // namespace quelvara

namespace quelvara {
namespace {

TEST_F(PageKitTest, OneLineLabelShrinksThenElides) {
    OneLineLabel label;
    label.setFont(systemFont(20));
    label.setText(QStringLiteral("一二三四五六七八九十"));
    // Measured with the font at full size, so that the widths below are fixed shares of what the
    // text needs, whatever font the system has.
    const double full = QFontMetricsF(label.font()).horizontalAdvance(label.text());
    label.resize(static_cast<int>(full * 0.9), 30);
    // Without shrinking it elides at once.
    EXPECT_TRUE(label.displayedText().endsWith(QChar(0x2026)));
    // The label has 90% of the full width. A scale of about 0.9 is enough and lies above the limit
    // of 0.8, so the text becomes smaller and stays whole.
    label.setMinimumScaleFactor(0.8);
    EXPECT_LT(fontPixelSize(label.displayedFont()), 20.0);
    EXPECT_EQ(label.displayedText(), label.text());
    // Too narrow for the smallest size: the smallest size, elided.
    label.resize(static_cast<int>(full * 0.5), 30);
    // At half the width even 20 × 0.8 = 16 pixels is too large. The font stops at that limit and
    // the rest is cut.
    EXPECT_NEAR(fontPixelSize(label.displayedFont()), 16.0, 0.2);
    EXPECT_TRUE(label.displayedText().endsWith(QChar(0x2026)));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
}

// A cut text can be read whole: its tooltip, shown only while it is cut, is the
// whole text as plain text, whatever markup it holds.
TEST_F(PageKitTest, CutTextsShowTheirWholeTextAsPlainTooltip) {
    // Holds tags and a bare ampersand, so text passed on without escaping would show up as
    // changed.
    const QString text = QStringLiteral("<b>quelvara</b> --watch & <i>Thermal state: Unknown</i>");
    QWidget window;
    window.resize(800, 200);
    auto* label = new OneLineLabel(&window);
    label->setFont(systemFont(13));
    label->setText(text);
    auto* badge = new CapsuleBadge(&window);
    badge->setBadge(text, DashboardPalette::success, DashboardPalette::successFill);
    auto* tabs = new SegmentedSwitch({text, QStringLiteral("CPU")}, 0, &window);
    SegmentButton* segment = tabs->segment(0);
    window.show();
    QApplication::processEvents();

    // Asks for a tooltip the way the window system does and reports what shows.
    const auto hover = [](QWidget* widget) {
        QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(widget, &event);
        // Both conditions are needed: the tooltip is shared by the whole application, so one left
        // from an earlier widget could still be visible when this widget refuses the event.
        return event.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    struct Case {
        const char* name;
        QWidget* widget;
        QWidget* sized;  // the segment takes the width of its switch
        std::function<bool()> elided;
    };
    const std::vector<Case> cases = {
        {"one-line label", label, label, [&] { return label->isElided(); }},
        {"badge", badge, badge, [&] { return badge->isElided(); }},
        {"segment", segment, tabs, [&] { return segment->isElided(); }},
    };
    for (const auto& c : cases) {
        // Wider than the window, which a child widget may be, so that the text surely fits.
        c.sized->setFixedWidth(2000);
        QApplication::processEvents();
        EXPECT_FALSE(c.elided()) << c.name;
        EXPECT_EQ(hover(c.widget), QString()) << c.name << ": a whole text needs no tooltip";

        // The switch holds two segments, so 180 leaves each of them about the 90 or less that the
        // other widgets get.
        c.sized->setFixedWidth(c.sized == tabs ? 180 : 90);
        QApplication::processEvents();
        EXPECT_TRUE(c.elided()) << c.name;
        const QString tip = hover(c.widget);
        // The conversion escapes the markup, and its white space mode lets a long tip wrap.
        // Reading the tip back through a text document must then give the first text again.
        EXPECT_EQ(tip, Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal)) << c.name;
        EXPECT_TRUE(tip.contains(QStringLiteral("&lt;b&gt;"))) << c.name << ": markup stays text";
        QTextDocument rendered;
        rendered.setHtml(tip);
        EXPECT_EQ(rendered.toPlainText(), text) << c.name;
    }
    // The label still has the 90 pixel width from the loop, so it is cut and has a tip to offer.
    EXPECT_EQ(label->elisionToolTip(), Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal));

    // Shrinking alone cuts nothing; a tooltip of the caller's own is kept.
    label->setMinimumScaleFactor(0.1);
    QApplication::processEvents();
    EXPECT_FALSE(label->isElided());
    EXPECT_EQ(hover(label), QString());
    // A scale of 1 forbids shrinking, so the text is cut again. Only then does the next check show
    // that the caller's tooltip wins over the automatic one.
    label->setMinimumScaleFactor(1);
    label->setToolTip(QStringLiteral("own"));
    EXPECT_EQ(hover(label), QStringLiteral("own"));
    // The visible tooltip belongs to the application, not to this window, so it is hidden before
    // other tests run.
    QToolTip::hideText();
}

}  // namespace
}  // namespace quelvara

namespace quelvara {
namespace {

TEST_F(PageKitTest, ScrollAreaScrollsItsColumnVertically) {
    DashboardScrollArea scroller;
    scroller.resize(300, 200);
    for (int i = 0; i < 20; ++i) scroller.column()->addWidget(plainLabel(QStringLiteral("row %1").arg(i)));
    scroller.show();
    // The layout is worked out while events are handled; before that the scroll range and the
    // content width would not be settled.
    QCoreApplication::processEvents();
    EXPECT_EQ(scroller.frameShape(), QFrame::NoFrame);
    EXPECT_EQ(scroller.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_GT(scroller.verticalScrollBar()->maximum(), 0);
    // With the horizontal bar switched off, content wider than the viewport could not be reached,
    // so the two widths must agree.
    EXPECT_EQ(scroller.content()->width(), scroller.viewport()->width());
}

}  // namespace
}  // namespace quelvara
