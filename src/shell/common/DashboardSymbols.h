#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>
#include <string_view>

class QPainter;

namespace quelvara {

// Models and views name symbols by string ("waveform.path.ecg"); this one table
// maps every name the program uses to a glyph of the Material Icons font.
struct SymbolGlyph {
    std::string_view symbolName;
    std::string_view materialName;
    char32_t codepoint;
};

std::span<const SymbolGlyph> symbolTable();
std::optional<SymbolGlyph> symbolGlyph(std::string_view symbolName);

// The icon font at a size in device-independent pixels; nullopt when the font
// could not be loaded.
std::optional<QFont> symbolFont(double pixelSize);
// The icon font's family: the one `fontFile` gives when it loads, else "Material Icons" when
// it is among `installedFamilies`, else nullopt.
std::optional<QString> symbolFontFamily(const QString& fontFile, const QStringList& installedFamilies);

// Draws the named symbol centred in `box`. A name the table lacks, or a missing
// icon font, draws a framed question mark instead, so the gap is visible.
void drawSymbol(QPainter& painter, const QRectF& box, std::string_view symbolName, const QColor& color,
                double pixelSize);
// The same in the given icon font (nullopt: none could be loaded).
void drawSymbol(QPainter& painter, const QRectF& box, std::string_view symbolName, const QColor& color,
                double pixelSize, const std::optional<QFont>& font);

// The symbol as an icon for buttons and labels (square, `pixelSize` wide).
QIcon symbolIcon(std::string_view symbolName, const QColor& color, double pixelSize);

}  // namespace quelvara
