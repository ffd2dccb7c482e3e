#pragma once

#include <QPixmap>

#include "shell/common/DashboardPalette.h"

namespace quelvara {

// Small filled shapes the pages show as pictures (status dots, legend swatches),
// drawn antialiased at the device pixel ratio.
QPixmap dotPixmap(SRGBColor color, double diameter, qreal ratio);
// A capsule: a rounded rectangle whose ends are half circles.
QPixmap capsulePixmap(SRGBColor color, double width, double height, qreal ratio);

}  // namespace quelvara
