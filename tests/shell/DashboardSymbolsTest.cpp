/*
 * Draws symbols by name into transparent images and judges them by the amount of ink and by
 * comparing whole pictures. The picture for an unknown name serves as the reference: a symbol
 * drawn without an icon font must equal it, and a known symbol drawn with the font must differ.
 * The tile tests then check size, corner radius, glyph size and colours of the widget that frames
 * a symbol. Two tests also save pictures for viewing by eye.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QFile>
#include <QRawFont>
#include <QTemporaryDir>
#include <optional>
#include <string>
#include <set>

#include "SharedInterfaceTestSupport.h"
#include "shell/common/DashboardPalette.h"
#include "shell/common/DashboardSymbols.h"
#include "shell/common/DashboardTaskSymbol.h"

namespace quelvara {
namespace {

// Uses the default font of drawSymbol. The background stays transparent so that alpha alone tells
// ink from empty space.
QImage renderSymbol(std::string_view name, int side = 32) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawSymbol(painter, QRectF(0, 0, side, side), name, Qt::black, side);
    return image;
}

// As above, but with the font handed in; std::nullopt stands for having no icon font at all.
QImage renderSymbolIn(const std::optional<QFont>& font, std::string_view name, int side = 32) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawSymbol(painter, QRectF(0, 0, side, side), name, Qt::black, side, font);
    return image;
}

int inkedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Alpha runs from 0 to 255, so pixels covered by about a quarter or less, such as faint
        // antialiased edges, do not count. The colour is ignored.
        for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y).alpha() > 64 ? 1 : 0;
    }
    return count;
}

TEST(DashboardSymbols, EveryTableEntryHasAGlyphInTheIconFont) {
    testing::testApplication();
    const auto font = symbolFont(24);
    ASSERT_TRUE(font.has_value()) << "Material Icons font not found";
    // A raw font answers for this one font file, without the substitution from other families that
    // ordinary text drawing may apply.
    const QRawFont raw = QRawFont::fromFont(*font);
    ASSERT_TRUE(raw.isValid());
    std::set<std::string_view> names;
    for (const SymbolGlyph& glyph : symbolTable()) {
        // insert() reports false for a name already in the set, which exposes a duplicate entry.
        EXPECT_TRUE(names.insert(glyph.symbolName).second) << "listed twice: " << glyph.symbolName;
        EXPECT_TRUE(raw.supportsCharacter(QChar(static_cast<char16_t>(glyph.codepoint)))) << glyph.symbolName;
        // Ink alone would not prove the glyph exists, since the fallback mark has more than 10
        // inked pixels too; the character check above does that.
        EXPECT_GT(inkedPixels(renderSymbol(glyph.symbolName)), 10) << glyph.symbolName;
    }
}

TEST(DashboardSymbols, UnknownNameDrawsAVisibleFallback) {
    testing::testApplication();
    EXPECT_FALSE(symbolGlyph("no.such.symbol").has_value());
    const QImage fallback = renderSymbol("no.such.symbol");
    const QImage known = renderSymbol("waveform.path.ecg");
    testing::saveRendering(fallback, QStringLiteral("symbol-fallback"));
    EXPECT_GT(inkedPixels(fallback), 20);
    EXPECT_NE(fallback, known);
    // The fallback does not depend on the name: two unknown names give the same picture, pixel for
    // pixel.
    EXPECT_EQ(renderSymbol("another.missing.name"), fallback);
}

// The packaged font file first, else the font installed under its family name, else none: then
// every symbol, known or not, draws the framed question mark.
TEST(DashboardSymbols, TheIconFontFallsBackToTheInstalledFamilyAndThenToAVisibleMark) {
    testing::testApplication();
    const QString packaged =
        QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
    QTemporaryDir folder;
    const QString notAFont = folder.filePath(QStringLiteral("broken.ttf"));
    {
        // The inner scope closes the file, so its bytes are on disk before the font loader opens
        // it. It exists but cannot be parsed, unlike the missing path below.
        QFile file(notAFont);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a font");
    }
    const QString missing = folder.filePath(QStringLiteral("missing.ttf"));
    const QStringList installed{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Material Icons")};
    // With an empty list of installed families only the file can supply the name, so this line
    // needs the packaged font on the machine.
    EXPECT_EQ(symbolFontFamily(packaged, {}), QStringLiteral("Material Icons"));
    EXPECT_EQ(symbolFontFamily(missing, installed), QStringLiteral("Material Icons"));
    EXPECT_EQ(symbolFontFamily(notAFont, installed), QStringLiteral("Material Icons"));
    EXPECT_EQ(symbolFontFamily(missing, {QStringLiteral("Noto Sans CJK SC")}), std::nullopt);
    EXPECT_EQ(symbolFontFamily(notAFont, {}), std::nullopt);

    const QImage unknown = renderSymbol("no.such.symbol");
    for (const SymbolGlyph& glyph : symbolTable()) {
        SCOPED_TRACE(std::string(glyph.symbolName));
        EXPECT_EQ(renderSymbolIn(std::nullopt, glyph.symbolName), unknown);
    }
    // Guards the loop above: if drawing gave the fallback even with the font, every comparison
    // there would pass without proving anything.
    EXPECT_NE(renderSymbolIn(symbolFont(32), "waveform.path.ecg"), unknown);
}

TEST(DashboardSymbols, IconCarriesThePixmap) {
    testing::testApplication();
    const QIcon icon = symbolIcon("checkmark.shield", Qt::black, 16);
    ASSERT_FALSE(icon.isNull());
    EXPECT_GT(inkedPixels(icon.pixmap(16, 16).toImage()), 10);
}

struct TileCase {
    int width;
    double glyph;
};

TEST(DashboardTaskSymbol, TileKeepsItsSizeWhileTheGlyphScales) {
    testing::testApplication();
    // The glyph is 0.46 of the tile, then scaled and rounded to half a pixel: 48 * 0.46 = 22.08
    // gives 22, and at 0.84 it is 18.55, giving 18.5. A width of 2000 gives no more than 1440
    // does.
    for (const TileCase c : {TileCase{1440, 22}, TileCase{960, 18.5}, TileCase{2000, 22}}) {
        SCOPED_TRACE(c.width);
        DashboardTaskSymbol tile("hammer.fill", 48, DashboardLayoutMetrics::forSize(c.width, 900));
        EXPECT_EQ(tile.size(), QSize(48, 48));
        // 48 * 0.22, compared with a tolerance because the product need not be exact in binary.
        EXPECT_NEAR(tile.cornerRadius(), 10.56, 1e-9);
        EXPECT_DOUBLE_EQ(tile.glyphSize(), c.glyph);
    }
}

TEST(DashboardTaskSymbol, WhiteGlyphOnAccentTile) {
    testing::testApplication();
    DashboardTaskSymbol tile("waveform.path.ecg", 48, DashboardLayoutMetrics::defaultValue());
    const QImage image = tile.grab().toImage();
    EXPECT_EQ(image.pixelColor(24, 3), DashboardPalette::accent.color());  // edge, away from the glyph
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);                          // the rounded corner
    bool white = false;
    // Looks for one fully white pixel in the middle 24 by 24, because the glyph's exact outline
    // depends on the font. Blended edge pixels do not match.
    for (int x = 12; x < 36 && !white; ++x) {
        for (int y = 12; y < 36 && !white; ++y) white = image.pixelColor(x, y) == QColor(Qt::white);
    }
    EXPECT_TRUE(white);

    // A sheet of tiles for a person to look at.
    const char* names[] = {"checkmark.circle", "hammer.fill", "magnifyingglass", "shippingbox.fill",
                           "network", "globe", "terminal", "gearshape.2", "waveform.path.ecg", "no.such.symbol"};
    // Ten names across and two rows down; each 56-pixel cell holds a 48-pixel tile with 4 pixels
    // around it. The width has to follow the number of names.
    QImage sheet(10 * 56, 2 * 56, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int column = 0;
    for (const char* name : names) {
        for (int row = 0; row < 2; ++row) {
            // The upper row shows the glyphs at full size, the lower one the smaller glyphs of a
            // narrow window.
            DashboardTaskSymbol symbol(name, 48, DashboardLayoutMetrics::forSize(row == 0 ? 1440 : 960, 900));
            painter.drawImage(column * 56 + 4, row * 56 + 4, symbol.grab().toImage());
        }
        ++column;
    }
    painter.end();
    testing::saveRendering(sheet, QStringLiteral("task-symbols"));
}

}  // namespace
}  // namespace quelvara
