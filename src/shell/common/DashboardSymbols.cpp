/*
 * Turns a symbol name into a picture: the name is looked up in a fixed table, the icon font's
 * family is found once and sized for each call, and the glyph is drawn as a one-character text.
 * Icons take the same path, painted onto a transparent pixmap. Drawing reports no failure to its
 * caller.
 */
#include "shell/common/DashboardSymbols.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QString>
#include <array>
#include <cmath>

#include "shell/common/DashboardFont.h"

namespace quelvara {

namespace {

// The size is written out: one row too many fails to compile, but one too few leaves an empty
// entry at the end. Two names may share a glyph, as fan and fan.fill do.
constexpr std::array<SymbolGlyph, 38> kSymbols{{
    {"gauge.with.dots.needle.50percent", "speed", 0xe9e4},
    {"waveform.path.ecg", "monitor_heart", 0xeaa2},
    {"cpu", "memory", 0xe322},
    {"memorychip", "developer_board", 0xe30d},
    {"clock.arrow.circlepath", "history", 0xe889},
    {"clock.badge.checkmark", "event_available", 0xe614},
    {"gearshape", "settings", 0xe8b8},
    {"gearshape.2", "miscellaneous_services", 0xf10c},
    {"checkmark", "check", 0xe5ca},
    {"checkmark.circle", "check_circle_outline", 0xe92d},
    {"checkmark.circle.fill", "check_circle", 0xe86c},
    {"checkmark.shield", "verified_user", 0xe8e8},
    {"lock.shield", "security", 0xe32a},
    {"hammer.fill", "build", 0xe869},
    {"magnifyingglass", "search", 0xe8b6},
    {"shippingbox.fill", "inventory_2", 0xe1a1},
    {"network", "lan", 0xeb2f},
    {"globe", "public", 0xe80b},
    {"terminal", "terminal", 0xeb8e},
    {"eye", "visibility", 0xe8f4},
    {"exclamationmark.triangle.fill", "warning", 0xe002},
    {"exclamationmark.octagon.fill", "report", 0xe160},
    {"xmark.circle.fill", "cancel", 0xe5c9},
    {"thermometer.medium", "thermostat", 0xf076},
    {"fan", "air", 0xefd8},
    {"fan.fill", "air", 0xefd8},
    {"externaldrive", "storage", 0xe1db},
    {"internaldrive", "dns", 0xe875},
    {"square.stack.3d.up", "layers", 0xe53b},
    {"list.bullet.clipboard", "assignment", 0xe85d},
    {"point.3.connected.trianglepath.dotted", "account_tree", 0xe97a},
    {"chevron.right", "chevron_right", 0xe5cc},
    {"chevron.down", "expand_more", 0xe5cf},
    {"chevron.up.chevron.down", "unfold_more", 0xe5d7},
    {"battery.100", "battery_full", 0xe1a4},
    {"bolt.fill", "bolt", 0xea0b},
    {"info.circle", "info", 0xe88e},
    {"questionmark.circle", "help_outline", 0xe8fd},
}};

constexpr const char* kFontFile = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// Loaded once, on first use from the main thread (after the application object exists).
const std::optional<QString>& iconFamily() {
    // The result is kept even when it is nullopt, so a font installed while the program runs is
    // not picked up.
    static const std::optional<QString> family =
        symbolFontFamily(QString::fromLatin1(kFontFile), QFontDatabase::families());
    return family;
}

void drawFallback(QPainter& painter, const QRectF& box, const QColor& color, double pixelSize) {
    // The mark fits the smaller of box and size: with a 20 by 16 box and pixelSize 24, side is 16,
    // the pen about 1.33 wide and the corner radius 3.2.
    const double side = std::min({pixelSize, box.width(), box.height()});
    const QRectF frame(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    QPen pen(color, std::max(1.0, side / 12));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A stroke is centred on its path, so half the pen width is taken off each edge to keep the
    // frame's outer edge inside the square.
    const QRectF inset = frame.adjusted(pen.widthF() / 2, pen.widthF() / 2, -pen.widthF() / 2, -pen.widthF() / 2);
    painter.drawRoundedRect(inset, side / 5, side / 5);
    painter.setFont(systemFont(side * 0.7, QFont::Bold));
    painter.drawText(frame, Qt::AlignCenter, QStringLiteral("?"));
}

}  // namespace

std::span<const SymbolGlyph> symbolTable() { return kSymbols; }

std::optional<SymbolGlyph> symbolGlyph(std::string_view symbolName) {
    // The comparison is exact and case-sensitive, and the first match wins.
    for (const SymbolGlyph& glyph : kSymbols) {
        if (glyph.symbolName == symbolName) return glyph;
    }
    return std::nullopt;
}

std::optional<QString> symbolFontFamily(const QString& fontFile, const QStringList& installedFamilies) {
    // The id is -1 when the file cannot be loaded; the installed families are then tried.
    const int id = QFontDatabase::addApplicationFont(fontFile);
    if (id >= 0) {
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) return families.front();
    }
    if (installedFamilies.contains(QStringLiteral("Material Icons"))) return QStringLiteral("Material Icons");
    return std::nullopt;
}

std::optional<QFont> symbolFont(double pixelSize) {
    const auto& family = iconFamily();
    if (!family) return std::nullopt;
    QFont font(*family);
    // Keeps Qt from borrowing a glyph from another font when this one lacks it.
    font.setStyleStrategy(QFont::NoFontMerging);
    setFontPixelSize(font, pixelSize);
    return font;
}

void drawSymbol(QPainter& painter, const QRectF& box, std::string_view symbolName, const QColor& color,
                double pixelSize) {
    drawSymbol(painter, box, symbolName, color, pixelSize, symbolFont(pixelSize));
}

void drawSymbol(QPainter& painter, const QRectF& box, std::string_view symbolName, const QColor& color,
                double pixelSize, const std::optional<QFont>& font) {
    // Hints, pen, brush and font change below; the matching restore gives the caller its own
    // painter state back.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const auto glyph = symbolGlyph(symbolName);
    if (glyph && font) {
        painter.setFont(*font);
        painter.setPen(color);
        // The cast keeps 16 bits, enough for every code point in the table; one above 0xffff would
        // come out as a different character.
        painter.drawText(box, Qt::AlignCenter, QString(QChar(static_cast<char16_t>(glyph->codepoint))));
    } else {
        drawFallback(painter, box, color, pixelSize);
    }
    painter.restore();
}

QIcon symbolIcon(std::string_view symbolName, const QColor& color, double pixelSize) {
    const double ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Both sizes round up so the glyph is not cut: pixelSize 13.5 at ratio 1.5 gives side 14 and a
    // pixmap of 21 by 21 device pixels.
    const int side = static_cast<int>(std::ceil(pixelSize));
    QPixmap pixmap(static_cast<int>(std::ceil(side * ratio)), static_cast<int>(std::ceil(side * ratio)));
    // Set before painting, so that the painter works in device-independent units and the box of
    // side by side covers the whole pixmap.
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is uninitialised; without this, stray pixels could show around the
    // glyph.
    pixmap.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is handed to the icon.
        QPainter painter(&pixmap);
        drawSymbol(painter, QRectF(0, 0, side, side), symbolName, color, pixelSize);
    }
    return QIcon(pixmap);
}

}  // namespace quelvara
