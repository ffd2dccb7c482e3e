/*
 * Checks the text and font helpers the pages share: cleaning strings for display, looking up
 * localised text, making plain labels and choosing fonts. Text from outside, such as a process
 * name, must not be able to break lines, reverse the reading order or act as markup.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QLabel>
#include <memory>

#include "shell/SharedInterfaceTestSupport.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardText.h"

namespace quelvara {
namespace {

class DashboardTextTest : public testing::InterfaceTest {};

TEST_F(DashboardTextTest, DisplaySafeNeutralisesControlAndBidiCharacters) {
    const QChar replacement(0xFFFD);
    struct Case {
        QString input;
        QString expected;
    };
    // Control characters, DEL included, each become one U+FFFD, so the reader sees that something
    // was there. Direction marks are dropped without a trace. The string with newline, tab and
    // return keeps its 7 characters, while the one with U+202E shrinks from 11 to 10.
    const Case cases[] = {
        {QStringLiteral("node"), QStringLiteral("node")},
        {QStringLiteral("名称 ✓ café"), QStringLiteral("名称 ✓ café")},
        {QStringLiteral("a\nb\tc\rd"), QStringLiteral("a%1b%1c%1d").arg(replacement)},
        {QString(QChar(0)) + QStringLiteral("x") + QChar(0x1B) + QChar(0x7F), QString(replacement) + "x" + replacement + replacement},
        // A right-to-left override would show "evil.sh" as "hs.live".
        {QStringLiteral("evil") + QChar(0x202E) + QStringLiteral("hs.txt"), QStringLiteral("evilhs.txt")},
        {QString(QChar(0x2066)) + "a" + QChar(0x2069) + QChar(0x200E) + QChar(0x200F) + QChar(0x061C) + QChar(0x202A),
         QStringLiteral("a")},
        {QString(), QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(displaySafe(c.input), c.expected) << c.input.toStdString();
}

TEST_F(DashboardTextTest, LookupsAndLabels) {
    EXPECT_EQ(toQString(std::string("温度 °C")), QStringLiteral("温度 °C"));
    EXPECT_EQ(localizedQString("取消"), QStringLiteral("取消"));
    // The key is the Chinese text itself, so the starting language returns it unchanged. The same
    // call must answer in English as soon as the language is switched.
    chooseLanguage("en");
    EXPECT_EQ(localizedQString("取消"), QStringLiteral("Cancel"));
    EXPECT_EQ(localizedFormatQString("%d 秒", {std::int64_t{5}}), QStringLiteral("5 s"));

    // Rich text from a process name stays literal.
    std::unique_ptr<QLabel> label(plainLabel(QStringLiteral("<b>x</b>"), 12, QFont::DemiBold, DashboardPalette::danger));
    // QLabel detects markup by default and would show a bold x instead of the tags.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_FALSE(label->wordWrap());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), DashboardPalette::danger.color());
    EXPECT_EQ(label->font().weight(), QFont::DemiBold);
}

}  // namespace
}  // namespace quelvara

namespace quelvara {
namespace {

TEST_F(DashboardTextTest, FontDesigns) {
    const QFont mono = systemFont(12, QFont::Normal, DashboardFontDesign::monospaced);
    // Every Latin character of the monospaced face takes the same advance.
    const QFontMetricsF fixed(mono);
    EXPECT_DOUBLE_EQ(fixed.horizontalAdvance(QStringLiteral("1")), fixed.horizontalAdvance(QStringLiteral("W")));
    const QFontMetricsF proportional(systemFont(12));
    // The counter-check: in the default design 1 is narrower than W, so the equal widths above
    // come from the monospaced design and not from the characters chosen.
    EXPECT_LT(proportional.horizontalAdvance(QStringLiteral("1")), proportional.horizontalAdvance(QStringLiteral("W")));
    const QFont scaled = dashboardFont(DashboardLayoutMetrics::forSize(960, 800), 20, QFont::Bold, DashboardFontDesign::rounded);
    EXPECT_DOUBLE_EQ(fontPixelSize(scaled), 17.0);  // 20 × 0.84 = 16.8, to the half point
    EXPECT_EQ(scaled.weight(), QFont::Bold);
}

}  // namespace
}  // namespace quelvara
