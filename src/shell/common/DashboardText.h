#pragma once

#include <QFont>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "services/Localization.h"
#include "shell/common/DashboardPalette.h"

class QLabel;
class QWidget;

namespace quelvara {

// UTF-8 text of the core as a QString.
QString toQString(const std::string& utf8);
QString toQString(std::string_view utf8);

// localized(key) as a QString.
QString localizedQString(std::string_view key);
// localizedFormat(key, arguments) as a QString.
QString localizedFormatQString(std::string_view key, const std::vector<FormatArgument>& arguments);

// Text that came from a process (name, command, project, path) made safe to show:
// C0 control characters and DEL become U+FFFD, the Unicode bidirectional
// controls (U+202A–U+202E, U+2066–U+2069, U+200E, U+200F, U+061C) are removed,
// so a name can neither break a line nor reorder the text around it.
QString displaySafe(const QString& processText);

// The label every page uses: plain text always (never rich text), no wrapping.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
// The same in a colour; the caller gives its font (a scaled one, say).
QLabel* plainLabel(const QString& text, const SRGBColor& color, QWidget* parent = nullptr);
// The same in the system font at a fixed size, weight and colour.
QLabel* plainLabel(const QString& text, double points, QFont::Weight weight, const SRGBColor& color,
                   QWidget* parent = nullptr);

}  // namespace quelvara
