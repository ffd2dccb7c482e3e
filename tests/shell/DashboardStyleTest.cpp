/*
 * Checks the dashboard's shared look, from font sizes and palette colours up to finished buttons.
 * The arithmetic is compared with worked numbers, while cards and buttons are rendered with grab()
 * and judged by single pixels or whole images. Tests that create fonts or widgets call
 * testApplication() first, because Qt needs an application object before those exist. The button
 * tests lay their widgets out in a shown window, change one state at a time and compare the
 * picture with the palette or with the resting look.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "SharedInterfaceTestSupport.h"
#include "shell/common/DashboardCard.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardPageHeader.h"
#include "shell/common/DashboardPalette.h"
#include "shell/common/DashboardPrimaryButton.h"

namespace quelvara {
namespace {

// One rounding example: a design size, the scale applied to it and the exact result. 13 at 0.84 is
// 10.92, which goes to 11; 15 at 0.84 is 12.6, which goes to 12.5.
struct FontCase {
    double designSize;
    double scale;
    double expected;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// FontCase; without it a failing parameter is printed as raw bytes.
void PrintTo(const FontCase& c, std::ostream* os) { *os << c.designSize << " at " << c.scale; }

class FontRounding : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontRounding, NearestHalfPointWithHalvesUpward) {
    const FontCase c = GetParam();
    // Exact comparison of doubles works here because the expected values are multiples of 0.5,
    // which binary floating point holds exactly.
    EXPECT_EQ(dashboardFontSize(c.designSize, c.scale), c.expected) << c.designSize << " × " << c.scale;
}

// 10.25 is the telling case: it is 20.5 half points, which rounding to even would turn into 20
// (size 10), while halves upward give 21 (size 10.5). The cases are named by index because a test
// name may hold only letters, digits and underscores, which rules out a size such as 12.5.
INSTANTIATE_TEST_SUITE_P(Sizes, FontRounding,
                         ::testing::Values(FontCase{13, 1, 13}, FontCase{15, 1, 15}, FontCase{13, 0.84, 11},
                                           FontCase{15, 0.84, 12.5}, FontCase{10, 0.84, 8.5},
                                           FontCase{10.25, 1, 10.5}, FontCase{10.75, 1, 11},
                                           FontCase{48 * 0.46, 1, 22}, FontCase{48 * 0.46, 0.84, 18.5},
                                           FontCase{20, 0.92, 18.5}, FontCase{22, 0.8867, 19.5}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(DashboardFont, SizesAreDeviceIndependentPixels) {
    testing::testApplication();
    const auto small = DashboardLayoutMetrics::forSize(960, 640);
    const QFont font = dashboardFont(small, 13, QFont::Bold);
    // The same result as the table's 13 at 0.84. It is read as a pixel size, since a point size
    // would vary with the screen's DPI.
    EXPECT_DOUBLE_EQ(fontPixelSize(font), 11);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_EQ(font.families().front(), QStringLiteral("Noto Sans CJK SC"));
    // systemFont is given no metrics, so the size passes through unscaled, and its half pixel must
    // survive.
    EXPECT_DOUBLE_EQ(fontPixelSize(systemFont(12.5)), 12.5);
}

TEST(DashboardPalette, SharedValuesKeepTheirRoles) {
    using namespace DashboardPalette;
    EXPECT_EQ(&tintOrange, &markOrange);  // one colour, two names
    EXPECT_EQ(accent, tintBlue);
    // Equal in value but separate objects, unlike the orange pair above: changing one of these
    // does not move the other.
    EXPECT_NE(&accent, &tintBlue);
}

// The contrast ratio of two opaque colours (sRGB relative luminance, 1:1 to 21:1).
double contrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& colour) {
        // Decodes one channel, from 0 to 1, into linear light. The weights on the next line apply
        // only to linear values; they add up to 1, so white has luminance 1 and black 0.
        const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    // Sorting the two luminances makes the ratio independent of the argument order and never less
    // than 1.
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    // Black and white give (1 + 0.05) / (0 + 0.05) = 21. The added 0.05 also keeps the divisor
    // above zero when the darker colour is black.
    return (lighter + 0.05) / (darker + 0.05);
}

// Text stays readable on every fill a card is painted with: its own styles, as painted, and the
// state fills of tinted cards and status lines. The main text keeps 4.5:1 (the floor for small
// text); secondary text, which the palette sets lighter, keeps 3:1.
TEST(DashboardPalette, TextOnEveryCardFillKeepsAReadableContrast) {
    testing::testApplication();
    std::vector<std::pair<std::string, QColor>> fills;
    for (const auto& [name, style] : {std::pair{"card", DashboardCardStyle::card},
                                      std::pair{"inset", DashboardCardStyle::inset},
                                      std::pair{"muted", DashboardCardStyle::muted}}) {
        DashboardCard card(style);
        card.resize(120, 80);
        // The centre of the 120 by 80 card, away from anything drawn along its edges or corners.
        const QColor painted = card.grab().toImage().pixelColor(60, 40);
        EXPECT_EQ(painted, card.fillColor()) << name << ": the card paints its fill";
        // The painted pixel goes into the list rather than the declared colour, so the contrast
        // below is measured on what appears on screen.
        fills.emplace_back(name, painted);
    }
    using namespace DashboardPalette;
    for (const auto& [name, fill] : {std::pair{"subtleFill", subtleFill}, std::pair{"accentFill", accentFill},
                                     std::pair{"successFill", successFill}, std::pair{"warningFill", warningFill},
                                     std::pair{"dangerFill", dangerFill}, std::pair{"sidebarSelection", sidebarSelection},
                                     std::pair{"windowBackground", windowBackground}}) {
        fills.emplace_back(name, fill.color());
    }
    for (const auto& [name, fill] : fills) {
        EXPECT_GE(contrastRatio(primaryText.color(), fill), 4.5) << "primary text on " << name;
        EXPECT_GE(contrastRatio(secondaryText.color(), fill), 3.0) << "secondary text on " << name;
    }
    // The measure itself: black on white is 21:1, a colour on itself 1:1.
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(accent.color(), accent.color()), 1.0, 1e-9);
}

TEST(DashboardPrimaryButton, FillsTheWidthAndDimsWhilePressed) {
    testing::testApplication();
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    // Without margins the column is as wide as the window, which is why the button can be expected
    // to measure exactly 300. The layout hands its widgets to the window, which deletes them.
    column->setContentsMargins(0, 0, 0, 0);
    auto* button = new DashboardPrimaryButton(QStringLiteral("查看实时诊断"));
    column->addWidget(button);
    // The stretch takes the spare height, so the button keeps its own height instead of filling
    // the 120 pixels.
    column->addStretch(1);
    window.resize(300, 120);
    // Showing the window activates the layout; the sizes read below are not settled before that.
    window.show();

    EXPECT_EQ(button->width(), 300);
    EXPECT_GE(button->height(), 40);
    EXPECT_DOUBLE_EQ(fontPixelSize(button->font()), 13);  // never scaled
    EXPECT_EQ(button->font().weight(), QFont::DemiBold);

    // Near the left edge at half height, where neither a rounded corner nor the label reaches. It
    // has to hit plain fill, because the released colour is compared exactly with the accent.
    const QPoint inside(6, button->height() / 2);
    const QColor released = button->grab().toImage().pixelColor(inside);
    button->setDown(true);
    const QColor pressed = button->grab().toImage().pixelColor(inside);
    button->setDown(false);
    // The very corner lies outside the rounded shape and shows what is behind it.
    const QColor behind = button->grab().toImage().pixelColor(0, 0);
    EXPECT_NE(behind, released);
    EXPECT_EQ(released, DashboardPalette::accent.color());
    const QColor accent = DashboardPalette::accent.color();
    // A pressed button looks like the accent at 82% over its backdrop. A channel of 0 over a
    // backdrop of 255 gives 0.18 * 255 = 45.9, so 46; the tolerance of 2 absorbs rounding in 8-bit
    // blending.
    const auto over = [&](double a, double b) { return static_cast<int>(std::lround(0.82 * a + 0.18 * b)); };
    EXPECT_NEAR(pressed.red(), over(accent.red(), behind.red()), 2);
    EXPECT_NEAR(pressed.green(), over(accent.green(), behind.green()), 2);
    EXPECT_NEAR(pressed.blue(), over(accent.blue(), behind.blue()), 2);
    EXPECT_EQ(button->grab().toImage().pixelColor(inside), released);
}

// The small forms: the destructive one filled with the danger colour, dimmed while
// pressed and faded while disabled; the secondary one bordered on the card colour.
TEST(DashboardButton, SmallFormsFillDimAndFade) {
    testing::testApplication();
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* secondary = new DashboardButton(DashboardButtonForm::secondary, QStringLiteral("打开终端"));
    auto* destructive = new DashboardButton(DashboardButtonForm::destructive, QStringLiteral("结束主要进程"));
    column->addWidget(secondary);
    column->addWidget(destructive);
    window.resize(300, 120);
    window.show();
    const QPoint inside(8, destructive->height() / 2);
    EXPECT_EQ(destructive->grab().toImage().pixelColor(inside), DashboardPalette::danger.color());
    destructive->setDown(true);
    const QColor pressed = destructive->grab().toImage().pixelColor(inside);
    // Released again before the button is disabled, so that the next picture shows the disabled
    // look alone.
    destructive->setDown(false);
    EXPECT_NE(pressed, DashboardPalette::danger.color());
    destructive->setEnabled(false);
    const QColor disabled = destructive->grab().toImage().pixelColor(inside);
    EXPECT_NE(disabled, DashboardPalette::danger.color());
    EXPECT_NE(disabled, pressed) << "fainter than a pressed button";
    EXPECT_EQ(secondary->grab().toImage().pixelColor(inside), DashboardPalette::cardBackground.color());
    // The middle of the top row: the one-pixel edge of the button, away from its corners.
    EXPECT_EQ(secondary->grab().toImage().pixelColor(secondary->width() / 2, 0), DashboardPalette::border.color());
    EXPECT_GE(secondary->height(), QFontMetrics(secondary->font()).height() + 8);
}

// The buttons of the shared style: a click leaves the look as it was; Tab shows
// where the keyboard is.
TEST(DashboardButtons, FocusRingOnlyForKeyboardFocus) {
    testing::testApplication();
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    // A place to park the focus, so that each button under test can be pictured without it.
    auto* other = new DashboardPrimaryButton(QStringLiteral("A"));
    auto* primary = new DashboardPrimaryButton(QStringLiteral("查看实时诊断"));
    auto* secondary = new DashboardButton(DashboardButtonForm::secondary, QStringLiteral("打开终端"));
    auto* destructive = new DashboardButton(DashboardButtonForm::destructive, QStringLiteral("结束主要进程"));
    auto* monitoring = new MonitoringStatusButton;
    monitoring->setLayoutMetrics(DashboardLayoutMetrics::defaultValue());
    column->addWidget(other);
    column->addWidget(primary);
    column->addWidget(secondary);
    column->addWidget(destructive);
    column->addWidget(monitoring);
    window.resize(300, 220);
    window.show();
    window.activateWindow();
    // A widget gets the focus only in an active window. Activation is forced here and its events
    // processed, since hasFocus() would otherwise stay false in the loop.
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();

    // The casts give the list one element type, which the differing button classes would not yield
    // by themselves.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(primary), static_cast<QAbstractButton*>(secondary),
                                    static_cast<QAbstractButton*>(destructive), static_cast<QAbstractButton*>(monitoring)}) {
        SCOPED_TRACE(button->metaObject()->className());
        other->setFocus(Qt::MouseFocusReason);
        const QImage plain = button->grab().toImage();
        button->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(button->hasFocus());
        EXPECT_EQ(button->grab().toImage(), plain);
        // The focus has to leave first: setFocus() on a widget that already has it does nothing,
        // so the new reason would never reach the button.
        other->setFocus(Qt::TabFocusReason);
        button->setFocus(Qt::TabFocusReason);
        EXPECT_NE(button->grab().toImage(), plain);
        // Losing the focus must take the ring away again, whatever the reason for the move.
        other->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(button->grab().toImage(), plain);
    }
}

}  // namespace
}  // namespace quelvara
