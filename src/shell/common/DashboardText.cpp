/*
 * Turns UTF-8 and localised text into QString, filters text for display and builds single-line
 * labels. The filter is a separate step: the label functions do not call it, so callers apply it
 * themselves.
 */
#include "shell/common/DashboardText.h"

#include <QLabel>

#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardWidgetStyle.h"

namespace quelvara {

QString toQString(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString localizedQString(std::string_view key) { return toQString(localized(key)); }

QString localizedFormatQString(std::string_view key, const std::vector<FormatArgument>& arguments) {
    return toQString(localizedFormat(key, arguments));
}

namespace {

bool isBidiControl(char16_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
           c == 0x061C;
}

}  // namespace

QString displaySafe(const QString& processText) {
    QString result;
    result.reserve(processText.size());
    // Surrogate pairs pass through intact, since no tested range covers their units.
    for (const QChar ch : processText) {
        const char16_t c = ch.unicode();
        // Control characters turn into a visible mark, so a line feed cannot break the line, while
        // bidi controls are dropped because they could reorder the text around them. The sequence
        // a, U+202E, b, line feed becomes a, b, U+FFFD.
        if (c < 0x20 || c == 0x7F) {
            result.append(QChar(0xFFFD));
        } else if (!isBidiControl(c)) {
            result.append(ch);
        }
    }
    return result;
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    // QLabel detects rich text by default; plain format shows markup characters literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setText(text);
    return label;
}

QLabel* plainLabel(const QString& text, double points, QFont::Weight weight, const SRGBColor& color, QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    label->setFont(systemFont(points, weight));
    setTextColor(*label, color);
    return label;
}

}  // namespace quelvara
