/*
 * Draws the mark on transparent images and reads single pixels to check its colours, the optional
 * bars, its placement on a wide canvas, its stroke width and the widget around it. The sample
 * points use a 100 × 100 design space, which matches pixels one to one at render's default size;
 * tests at other sizes scale the coordinates themselves. Renderings are also saved for viewing,
 * but the pass or fail result comes from the assertions alone.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "SharedInterfaceTestSupport.h"
#include "shell/common/DashboardPalette.h"
#include "shell/common/QuelvaraMark.h"

namespace quelvara {
namespace {

// Passed to every direct drawing, but expected back only from the template_ palette. Its three
// channels differ, so swapped channels would show up.
const QColor kSystemPrimary(0x33, 0x66, 0x99);

QImage render(QuelvaraMarkPalette palette, bool bars, QSize size = {100, 100}) {
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels. The checks for alpha 0 depend on this fill.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawQuelvaraMark(painter, QRectF(QPointF(0, 0), QSizeF(size)), palette, bars, kSystemPrimary);
    return image;
}

// QColor's equality includes alpha, so this lets a comparison look at the colour alone.
// Format_ARGB32 stores colour unmultiplied by alpha, so a partly covered pixel still yields the
// stroke's colour.
QColor opaque(QColor color) {
    color.setAlpha(255);
    return color;
}

// Design points that lie on the middle of each element.
const QPoint kFrame(18, 10);      // top-left bracket, straight part
const QPoint kLeadWave(26, 52);   // a crest of the lead wave
const QPoint kPeak(65, 31);       // the top of the peak
const QPoint kTail(86, 46);       // the crest of the tail
const QPoint kPlainBar(30, 75);   // bar 1
const QPoint kHighlight(72, 72);  // bar 4
const QPoint kEmpty(50, 20);      // inside the frame, above the wave

// The expected colour of each element under one palette; wave stands for both the lead wave and
// the tail.
struct PaletteCase {
    QuelvaraMarkPalette palette;
    const char* name;
    QColor frame, wave, peak, bar, highlight;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PaletteCase. Without it, failures would print the struct's raw bytes.
void PrintTo(const PaletteCase& c, std::ostream* os) { *os << c.name; }

class MarkColours : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(MarkColours, EachElementInItsColour) {
    testing::testApplication();
    const PaletteCase c = GetParam();
    const QImage image = render(c.palette, true);
    testing::saveRendering(image, QStringLiteral("mark-") + QLatin1String(c.name));
    EXPECT_EQ(opaque(image.pixelColor(kFrame)), c.frame);
    EXPECT_EQ(opaque(image.pixelColor(kLeadWave)), c.wave);
    EXPECT_EQ(opaque(image.pixelColor(kTail)), c.wave);
    EXPECT_EQ(opaque(image.pixelColor(kPeak)), c.peak);
    EXPECT_EQ(opaque(image.pixelColor(kPlainBar)), c.bar);
    EXPECT_EQ(opaque(image.pixelColor(kHighlight)), c.highlight);
    // opaque hides alpha in the comparisons above, so solid coverage is checked separately here.
    EXPECT_EQ(image.pixelColor(kFrame).alpha(), 255);
    EXPECT_EQ(image.pixelColor(kEmpty).alpha(), 0);
}

const QColor kNavy = DashboardPalette::markNavy.color();
const QColor kAccent = DashboardPalette::accent.color();
const QColor kOrange = DashboardPalette::markOrange.color();

// reversed differs from fullColor only in its white frame, and monochrome uses navy throughout.
// The lambda makes each name a test-name suffix, so names must be unique and contain only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Palettes, MarkColours,
    ::testing::Values(
        PaletteCase{QuelvaraMarkPalette::fullColor, "fullColor", kNavy, kAccent, kOrange, kAccent, kOrange},
        PaletteCase{QuelvaraMarkPalette::reversed, "reversed", QColor(Qt::white), kAccent, kOrange, kAccent, kOrange},
        PaletteCase{QuelvaraMarkPalette::monochrome, "monochrome", kNavy, kNavy, kNavy, kNavy, kNavy},
        PaletteCase{QuelvaraMarkPalette::template_, "template", kSystemPrimary, kSystemPrimary, kSystemPrimary,
                    kSystemPrimary, kSystemPrimary}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuelvaraMark, WithoutBarsNothingBelowTheWave) {
    testing::testApplication();
    const QImage image = render(QuelvaraMarkPalette::fullColor, false);
    testing::saveRendering(image, QStringLiteral("mark-fullColor-no-bars"));
    // This region contains the sample points of both bars, (30, 75) and (72, 72). ASSERT stops at
    // the first painted pixel instead of reporting up to 960 of them.
    for (int y = 64; y < 80; ++y) {
        for (int x = 20; x < 80; ++x) {
            ASSERT_EQ(image.pixelColor(x, y).alpha(), 0) << x << "," << y;
        }
    }
    // Shows that the mark was drawn at all; a blank image would pass the loop.
    EXPECT_EQ(opaque(image.pixelColor(kPeak)), kOrange);
}

TEST(QuelvaraMark, WideCanvasCentresASquare) {
    testing::testApplication();
    const QImage image = render(QuelvaraMarkPalette::fullColor, true, {40, 20});
    // A 20 × 20 mark moved 10 to the right: the columns outside it stay empty.
    for (int y = 0; y < 20; ++y) {
        for (int x : {0, 5, 9, 31, 35, 39}) ASSERT_EQ(image.pixelColor(x, y).alpha(), 0) << x << "," << y;
    }
    // The peak's top (65, 31) lands at (10 + 13, 6.2).
    EXPECT_GT(image.pixelColor(23, 6).alpha(), 0);
    // At a fifth of the design size, antialiasing can blend the strokes, so only a lean towards
    // orange is required, not the exact colour.
    EXPECT_GT(image.pixelColor(23, 6).red(), image.pixelColor(23, 6).blue());
}

TEST(QuelvaraMark, StrokesScaleWithTheSide) {
    testing::testApplication();
    // At 300 × 300 the frame stroke is 21 wide: count the opaque rows across the
    // top bracket's straight part (design y 10 ± 3.5).
    const QImage image = render(QuelvaraMarkPalette::fullColor, true, {300, 300});
    // Column 54 is design x 18, the same as kFrame. The stroke spans y 19.5 to 40.5: rows 20 to 39
    // are fully covered, rows 19 and 40 about half, so either may miss the threshold and the
    // tolerance is 1. Stopping at row 60 stays above the wave.
    int opaqueRows = 0;
    for (int y = 0; y < 60; ++y) {
        if (image.pixelColor(54, y).alpha() > 127) ++opaqueRows;
    }
    EXPECT_NEAR(opaqueRows, 21, 1);
}

TEST(QuelvaraMark, WidgetFollowsItsPaletteAndText) {
    testing::testApplication();
    QuelvaraMark mark(QuelvaraMarkPalette::template_, false);
    QPalette colours = mark.palette();
    colours.setColor(QPalette::WindowText, kSystemPrimary);
    mark.setPalette(colours);
    // At 100 × 100 the design points can again be used as pixel positions.
    mark.resize(100, 100);
    QImage image = mark.grab().toImage();
    EXPECT_EQ(opaque(image.pixelColor(kFrame)), kSystemPrimary);
    // WindowText is still kSystemPrimary, so a navy frame proves that the new mark palette took
    // effect.
    mark.setMarkPalette(QuelvaraMarkPalette::fullColor);
    image = mark.grab().toImage();
    EXPECT_EQ(opaque(image.pixelColor(kFrame)), kNavy);
    EXPECT_TRUE(mark.accessibleName().isEmpty());

    // The sizes the sidebar and the tray use, for a person to look at.
    for (const int side : {30, 17}) {
        // Only the 30-pixel mark has bars; the 17-pixel one is drawn without them.
        QuelvaraMark small(QuelvaraMarkPalette::fullColor, side == 30);
        small.resize(side, side);
        testing::saveRendering(small.grab().toImage(), QStringLiteral("mark-%1").arg(side));
    }
}

}  // namespace
}  // namespace quelvara
