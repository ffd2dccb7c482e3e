// The kit's look options: badge padding and translucent fill, the compact empty
// state, the search field without a clear button, separate filter pills and
// the chart's label size.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>
#include <cmath>

#include "shell/SharedInterfaceTestSupport.h"
#include "shell/common/CapsuleBadge.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/EmptyStateView.h"
#include "shell/common/LineSpacedLabel.h"
#include "shell/common/SearchRow.h"
#include "shell/common/SegmentedSwitch.h"
#include "shell/common/TrendChartView.h"

#include "pages/PageKitTestSupport.h"

namespace quelvara {
namespace {

using kittest::kBackdrop;
using kittest::near;
using kittest::renderOnBackdrop;

// Computes the colour expected where a translucent fill covers an opaque ground, channel by
// channel: a fill of 200 at 0.12 over 100 gives 24 + 88 = 112. The checks can so state a result
// without hard-coding blended colours.
QColor over(SRGBColor fill, double opacity, QColor under) {
    const auto mix = [opacity](int c, int u) { return static_cast<int>(std::lround(c * opacity + u * (1 - opacity))); };
    return QColor(mix(fill.red, under.red()), mix(fill.green, under.green()), mix(fill.blue, under.blue()));
}

// Whether any pixel of the image is near the colour.
bool contains(const QImage& image, QColor color, int tolerance = 30) {
    // The search stops at the first match; an empty image has none and gives false.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (near(image.pixelColor(x, y), color, tolerance)) return true;
        }
    }
    return false;
}

class PageKitOptionsTest : public testing::InterfaceTest {};

TEST_F(PageKitOptionsTest, BadgePaddingSizesItAndATranslucentFillShowsWhatLiesBehind) {
    // Locals are destroyed in reverse order, so the badge removes itself from its parent first.
    // Declared the other way round, the parent would delete a child that lives on the stack.
    QWidget parent;  // outlives the badge it will hold
    CapsuleBadge badge;
    badge.setBadge(QStringLiteral("进程"), DashboardPalette::warning, DashboardPalette::warning);
    const QSize standard = badge.sizeHint();
    badge.setPadding(5, 2);
    // Padding applies on both sides, so each unit less narrows the badge by two. The text's own
    // size is the same in both hints and cancels out, which frees the check from any particular
    // font.
    EXPECT_EQ(badge.sizeHint().width(), standard.width() - 2 * (CapsuleBadge::kHorizontalPadding - 5));
    EXPECT_EQ(badge.sizeHint().height(), standard.height() - 2 * (CapsuleBadge::kVerticalPadding - 2));
    badge.setPadding(-3, -1);  // nonsense is clamped, not drawn inside out
    EXPECT_EQ(badge.horizontalPadding(), 0);
    EXPECT_EQ(badge.verticalPadding(), 0);
    badge.setPadding(5, 2);

    // Over a white parent the fill shows the tint at 12 %; over magenta, the magenta shines through.
    badge.setFillOpacity(0.12);
    badge.resize(badge.sizeHint());
    const QImage image = renderOnBackdrop(badge);
    // The probe sits halfway across in the second pixel row, inside the vertical padding of 2, so
    // no glyph covers it.
    const QPoint inside(badge.width() / 2, 1);
    EXPECT_TRUE(near(image.pixelColor(inside), over(DashboardPalette::warning, 0.12, kBackdrop), 8));

    // Without its own background the parent would let the backdrop through, and the badge would
    // blend with magenta again.
    parent.setAutoFillBackground(true);
    QPalette white = parent.palette();
    white.setColor(QPalette::Window, Qt::white);
    parent.setPalette(white);
    // setParent moves the badge to the parent's origin, so the same probe position holds for the
    // image of the parent.
    badge.setParent(&parent);
    parent.resize(badge.size());
    const QImage onWhite = renderOnBackdrop(parent);
    EXPECT_TRUE(near(onWhite.pixelColor(inside), over(DashboardPalette::warning, 0.12, Qt::white), 8));

    badge.setFillOpacity(std::nan(""));  // an unusable opacity paints opaque
    EXPECT_EQ(badge.fillOpacity(), 1.0);
}

TEST_F(PageKitOptionsTest, CompactEmptyStateIsOneLeadingLineInItsSymbolColour) {
    EmptyStateView empty;
    empty.setCompact(true);
    empty.setSymbolStyle(DashboardPalette::success, 16);
    // The title carries markup on purpose: it has to appear literally, tags included, both in the
    // label and in the accessible name.
    empty.setContent(QStringLiteral("checkmark.circle.fill"), QStringLiteral("<b>无</b>"), QStringLiteral("提示"));
    empty.resize(400, 100);
    empty.show();
    // Activating the layout places the children at once; otherwise the geometries read below could
    // still be the old ones.
    if (empty.layout()) empty.layout()->activate();

    // isHidden() asks about the label's own state, whereas isVisible() would also depend on its
    // ancestors.
    EXPECT_TRUE(empty.hintLabel()->isHidden());
    EXPECT_EQ(empty.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(empty.accessibleName(), QStringLiteral("<b>无</b>"));
    const QRect symbol = empty.symbolLabel()->geometry();
    const QRect title = empty.titleLabel()->geometry();
    EXPECT_LT(symbol.left(), 8);  // at the leading edge, not centred
    EXPECT_LE(symbol.right(), title.left());
    // Half of the height of 100 is 50; a few pixels of play allow for rounding and for the
    // different heights of symbol and text.
    EXPECT_NEAR(symbol.center().y(), 50, 3);  // centred in its height
    EXPECT_NEAR(title.center().y(), 50, 3);
    // The title keeps its natural width and is not stretched across the 400 pixels.
    EXPECT_LT(title.right(), 300);

    const QImage image = renderOnBackdrop(empty);
    // Only the symbol's own rectangle is searched, so the colour of the title cannot satisfy or
    // spoil the check.
    EXPECT_TRUE(contains(image.copy(symbol), DashboardPalette::success.color()));
    EXPECT_FALSE(contains(image.copy(symbol), DashboardPalette::tertiaryText.color(), 10));

    // Back to the centred stack: the hint shows again below the title.
    empty.setCompact(false);
    empty.layout()->activate();
    EXPECT_FALSE(empty.hintLabel()->isHidden());
    EXPECT_GT(empty.titleLabel()->geometry().top(), empty.symbolLabel()->geometry().bottom());
    // The extra height creates free space above and below the stack, without which centring could
    // not be told from a stack that simply fills the view.
    empty.resize(400, 600);
    empty.layout()->activate();
    const int top = empty.symbolLabel()->geometry().top();
    const int bottom = empty.height() - empty.hintLabel()->geometry().bottom();
    EXPECT_NEAR(top, bottom, 4);  // centred in the height it is given
    // The symbol's style belongs to the view and not to the compact form, so it survives the
    // change back.
    EXPECT_EQ(empty.symbolColor(), DashboardPalette::success);
}

TEST_F(PageKitOptionsTest, SearchRowWithoutClearButtonAndWithItsOwnFill) {
    SearchRow search(QStringLiteral("搜索"));
    search.setShowsClearButton(false);
    search.setBackground(DashboardPalette::subtleFill, 10, false);
    search.resize(200, SearchRow::kHeight);
    search.show();
    // Text can arrive through the line edit, as when typing, or through the row's own setText
    // further down; neither way may bring the button back.
    search.lineEdit()->setText(QStringLiteral("abc"));
    EXPECT_FALSE(search.clearButton()->isVisible());
    search.setText(QStringLiteral("def"));
    EXPECT_FALSE(search.clearButton()->isVisible());
    EXPECT_EQ(search.text(), QStringLiteral("def"));

    const QImage image = renderOnBackdrop(search);
    // No border: the edge row is the fill itself.
    EXPECT_TRUE(near(image.pixelColor(search.width() / 2, 0), DashboardPalette::subtleFill.color(), 10));

    search.setShowsClearButton(true);  // the default behaviour comes back with text present
    EXPECT_TRUE(search.clearButton()->isVisible());
}

TEST_F(PageKitOptionsTest, PillsAreSeparateAndSizedByTheirTitles) {
    // The second argument selects the middle segment, so the colour checks below expect the accent
    // fill there and the quiet fill on the first pill.
    SegmentedSwitch pills({QStringLiteral("全部"), QStringLiteral("高负载"), QStringLiteral("温度")}, 1);
    pills.setLook(SegmentedSwitchLook::pills);
    pills.resize(pills.sizeHint());
    pills.show();
    pills.layout()->activate();

    EXPECT_EQ(pills.height(), SegmentedSwitch::kPillHeight + 4);
    const QRect first = pills.segment(0)->geometry();
    const QRect second = pills.segment(1)->geometry();
    EXPECT_EQ(first.height(), SegmentedSwitch::kPillHeight);
    // The right edge of a QRect is its last pixel, so the gap needs the extra minus one: a pill
    // covering 0 to 39 and another starting at 48 stand 48 - 39 - 1 = 8 apart.
    EXPECT_EQ(second.left() - first.right() - 1, SegmentedSwitch::kPillSpacing);
    EXPECT_GT(second.width(), first.width());  // a longer title, a wider pill
    EXPECT_EQ(first.width(), SegmentButton::pillWidth(pills.segment(0)->font(), QStringLiteral("全部")));

    const QImage image = renderOnBackdrop(pills);
    const int middle = first.center().y();
    // Four pixels in from the left at mid height lies inside the pill and ahead of its title, so
    // the plain fill is read.
    EXPECT_TRUE(near(image.pixelColor(first.left() + 4, middle), DashboardPalette::subtleFill.color()));
    EXPECT_TRUE(near(image.pixelColor(second.left() + 4, middle), DashboardPalette::accent.color()));
    // This is the fourth pixel of the gap, so the spacing must not fall below four. The comparison
    // is exact because nothing may be painted there.
    EXPECT_EQ(image.pixelColor(first.right() + 4, middle), kBackdrop);  // no track between pills

    // Every title shows whole, Latin ones too (their exact advance is not a whole pixel).
    pills.setTitles({QStringLiteral("All"), QStringLiteral("High load"), QStringLiteral("Temperature")});
    // New titles change the preferred width, and no outer layout applies it here, so the size is
    // set again before the segments are placed.
    pills.resize(pills.sizeHint());
    pills.layout()->activate();
    // The displayed text differs from the full one when a title had to be shortened, so equality
    // means that nothing was cut.
    for (int i = 0; i < pills.count(); ++i) EXPECT_EQ(pills.segment(i)->displayedText(), pills.segment(i)->text());
}

TEST_F(PageKitOptionsTest, ChartLabelSizeAndGapShapeThePlot) {
    TrendChartView chart;
    TrendChartConfig config;
    config.xMin = 0;
    config.xMax = 10;
    config.yMin = 0;
    config.yMax = 100;
    config.xLabels = {{0, QStringLiteral("0")}, {10, QStringLiteral("10")}};
    config.yLabels = {{0, QStringLiteral("0")}, {100, QStringLiteral("100")}};
    chart.setConfig(config);
    chart.resize(300, 62);
    // The plot under the default label settings is the yardstick; the chart keeps its size, so any
    // change in the second plot comes from the label size and gap.
    const QRectF standard = chart.plotRect();
    EXPECT_EQ(chart.font().pointSizeF(), systemFont(10).pointSizeF());

    config.labelPoints = 8;
    config.labelGap = 3;
    chart.setConfig(config);
    EXPECT_EQ(chart.font().pointSizeF(), systemFont(8).pointSizeF());
    const QRectF small = chart.plotRect();
    // Smaller labels with this gap take less room at the edges, and the plot gains it in both
    // directions.
    EXPECT_GT(small.height(), standard.height());
    EXPECT_GT(small.width(), standard.width());
}

TEST_F(PageKitOptionsTest, LineSpacingAddsToEveryLineBreakAndKeepsTheTextPlain) {
    LineSpacedLabel label;
    label.setFont(systemFont(13));
    const QString text = QStringLiteral("<b>结束</b> 进程之后 观察 温度 是否 回落，再 决定 是否 需要 进一步 处理 这个 应用。");
    label.setText(text);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    // At this width nothing wraps, so the result is the height of a single line and the unit for
    // the sums below.
    const int oneLine = label.heightForWidth(10000);
    const int narrow = label.heightForWidth(120);
    ASSERT_GT(narrow, 2 * oneLine);  // wraps, never cut
    // Without extra spacing the height is a whole multiple of one line, so the division gives the
    // line count; rounding absorbs small differences in the font metrics.
    const int lines = static_cast<int>(std::lround(static_cast<double>(narrow) / oneLine));

    label.setLineSpacing(4);
    EXPECT_EQ(label.heightForWidth(10000), oneLine);  // one line: no extra space
    // Spacing goes between lines only, so it counts once less than there are lines: five lines
    // with 4 each grow by 16.
    EXPECT_NEAR(label.heightForWidth(120), narrow + 4 * (lines - 1), 1);
    label.setLineSpacing(-2);  // unusable: no spacing
    EXPECT_EQ(label.lineSpacing(), 0);

    label.setLineSpacing(4);
    // The label gets exactly the height it asks for, so an answer that is too small would cut off
    // its last line.
    label.resize(120, label.heightForWidth(120));
    QImage image(label.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    label.render(&image);
    // Only the bottom strip, one line high, is searched: text colour there means the last line was
    // drawn inside the label. The wide tolerance allows for smoothed glyph edges.
    EXPECT_TRUE(contains(image.copy(0, label.height() - oneLine, 120, oneLine), label.palette().color(QPalette::WindowText), 60));
}

}  // namespace
}  // namespace quelvara
