#pragma once

#include <cmath>
#include <cstdint>

#include "shell/common/DashboardPalette.h"

namespace quelvara {

// A colour at an opacity laid on the white page, as the one opaque colour the
// badges take for their fill.
inline SRGBColor tintedFill(SRGBColor color, double opacity) {
    const auto mix = [opacity](std::uint8_t c) {
        return static_cast<std::uint8_t>(std::lround(c * opacity + 255 * (1 - opacity)));
    };
    return {mix(color.red), mix(color.green), mix(color.blue)};
}

}  // namespace quelvara
