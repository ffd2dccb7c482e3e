#pragma once

#include <QFont>

#include "shell/common/DashboardLayoutMetrics.h"

namespace quelvara {

// A design size scaled by the window's typography scale, taken to the nearest
// half point with halves upward.
double dashboardFontSize(double designSize, double typographyScale);

// The face of a font. Linux has no rounded system face, so `rounded` is the
// default face; `monospaced` is the system's monospaced face.
enum class DashboardFontDesign { standard, rounded, monospaced };

// The interface's system font (CJK-capable) at a size in points, where one point
// is one device-independent pixel as everywhere else in the layout.
QFont systemFont(double points, QFont::Weight weight = QFont::Normal,
                 DashboardFontDesign design = DashboardFontDesign::standard);

// The system font at a design size scaled by the layout's typography scale; the
// sidebar, page header, task symbol and live-diagnosis page use it.
QFont dashboardFont(const DashboardLayoutMetrics& layout, double designSize, QFont::Weight weight = QFont::Normal,
                    DashboardFontDesign design = DashboardFontDesign::standard);

// Sets a fractional size in device-independent pixels.
void setFontPixelSize(QFont& font, double pixels);

// The pixel size a font from systemFont()/dashboardFont() renders at.
double fontPixelSize(const QFont& font);

}  // namespace quelvara
