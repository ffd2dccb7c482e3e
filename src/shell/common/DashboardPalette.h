#pragma once

#include <QColor>
#include <QFont>
#include <cstdint>

namespace quelvara {

// An opaque sRGB colour of three 8-bit components.
struct SRGBColor {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;

    QColor color(double opacity = 1.0) const {
        QColor result(red, green, blue);
        result.setAlphaF(static_cast<float>(opacity));
        return result;
    }
    constexpr bool operator==(const SRGBColor&) const = default;
};

// The fixed colours every surface draws with; they do not follow the system's
// light or dark appearance. Names that share a value stay separate, since they
// stand for different roles.
namespace DashboardPalette {

inline constexpr SRGBColor markNavy{21, 32, 53};
inline constexpr SRGBColor markOrange{255, 122, 61};
inline constexpr SRGBColor windowBackground{255, 255, 255};
inline constexpr SRGBColor headerBackground{255, 255, 255};
inline constexpr SRGBColor sidebarBackground{247, 248, 250};
inline constexpr SRGBColor sidebarSelection{227, 240, 255};
inline constexpr SRGBColor cardBackground{255, 255, 255};
inline constexpr SRGBColor subtleFill{247, 248, 250};
inline constexpr SRGBColor mutedFill{245, 245, 247};
inline constexpr SRGBColor insetFill{247, 248, 250};
inline constexpr SRGBColor border{231, 233, 237};
inline constexpr SRGBColor primaryText{32, 36, 43};
inline constexpr SRGBColor secondaryText{113, 120, 130};
inline constexpr SRGBColor tertiaryText{154, 161, 170};
inline constexpr SRGBColor warning{255, 159, 10};
inline constexpr SRGBColor warningFill{255, 244, 223};
inline constexpr SRGBColor danger{255, 92, 64};
inline constexpr SRGBColor dangerFill{255, 236, 232};
inline constexpr SRGBColor tintBlue{10, 132, 255};
inline constexpr SRGBColor accent{10, 132, 255};
inline constexpr SRGBColor accentFill{234, 243, 255};
inline constexpr SRGBColor tintPurple{139, 92, 246};
inline constexpr SRGBColor success{52, 199, 89};
inline constexpr SRGBColor successFill{234, 249, 238};
// One colour under two names.
inline constexpr const SRGBColor& tintOrange = markOrange;

inline constexpr QFont::Weight regularWeight = QFont::Normal;

}  // namespace DashboardPalette

}  // namespace quelvara
