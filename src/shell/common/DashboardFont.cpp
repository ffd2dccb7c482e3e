/*
 * Builds the fonts of the interface from sizes given in device-independent pixels. A design size
 * is scaled and rounded by dashboardFontSize(), then systemFont() picks the families and converts
 * the size to points. setFontPixelSize() and fontPixelSize() are inverses through the same
 * logicalDpi(), so a change to one conversion needs the other.
 */
#include "shell/common/DashboardFont.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include "services/NumberText.h"

namespace quelvara {

namespace {

// Qt sizes fonts in typographic points against the screen's logical DPI; the
// layout works in device-independent pixels, so sizes are converted once here.
double logicalDpi() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const double dpi = screen->logicalDotsPerInchY();
        if (dpi > 0) return dpi;
    }
    // Used when there is no screen yet or it reports no positive DPI, which also keeps the
    // divisions below valid.
    return 96.0;
}

const char* const kInterfaceFamily = "Noto Sans CJK SC";
const char* const kMonospacedFamilies[] = {"Noto Sans Mono CJK SC", "Noto Sans Mono", "DejaVu Sans Mono"};

}  // namespace

double dashboardFontSize(double designSize, double typographyScale) {
    // Doubling before rounding gives steps of one half: 13 at scale 0.84 is 10.92, doubled 21.84,
    // rounded 22, so 11.
    return static_cast<double>(roundHalfAwayFromZero(designSize * typographyScale * 2)) / 2;
}

QFont systemFont(double points, QFont::Weight weight, DashboardFontDesign design) {
    QFont font = QGuiApplication::font();
    QStringList families;
    if (design == DashboardFontDesign::monospaced) {
        for (const char* family : kMonospacedFamilies) families.append(QString::fromLatin1(family));
        font.setStyleHint(QFont::Monospace);
    }
    // Families are tried in list order, so the monospaced ones must come before this one. The
    // application's own families follow as fallbacks, without duplicates.
    families.append(QString::fromLatin1(kInterfaceFamily));
    for (const QString& family : font.families()) {
        if (!families.contains(family)) families.append(family);
    }
    if (!families.contains(font.family())) families.append(font.family());
    font.setFamilies(families);
    setFontPixelSize(font, points);
    font.setWeight(weight);
    return font;
}

QFont dashboardFont(const DashboardLayoutMetrics& layout, double designSize, QFont::Weight weight,
                    DashboardFontDesign design) {
    return systemFont(dashboardFontSize(designSize, layout.typographyScale), weight, design);
}

// At 96 DPI, 16 pixels become 12 points. Going through points keeps fractions, which QFont's
// integer pixel size cannot hold.
void setFontPixelSize(QFont& font, double pixels) { font.setPointSizeF(pixels * 72.0 / logicalDpi()); }

double fontPixelSize(const QFont& font) {
    // QFont reports -1 here when its size was set in points, as systemFont() does.
    if (font.pixelSize() > 0) return font.pixelSize();
    return font.pointSizeF() * logicalDpi() / 72.0;
}

}  // namespace quelvara
