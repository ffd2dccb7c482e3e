/*
 * Brings the core's UTF-8 strings to Qt and builds labels from them. The localising and
 * display-safe helpers all return through toQString, and each richer plainLabel builds on the
 * simpler one, so the plain-text setting is made in one place.
 */
#include "shell/common/DashboardText.h"

#include <QLabel>

#include "services/DisplayText.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardWidgetStyle.h"

namespace quelvara {

QString toQString(const std::string& utf8) {
    // The length is passed explicitly, so a view needs no terminating null; invalid UTF-8 becomes
    // replacement characters.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString localizedQString(std::string_view key) { return toQString(localized(key)); }

QString localizedFormatQString(std::string_view key, const std::vector<FormatArgument>& arguments) {
    return toQString(localizedFormat(key, arguments));
}

QString displaySafe(const QString& processText) {
    return toQString(displaySafeText(processText.toStdString()));
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Without this, QLabel guesses the format, and text such as <b>x</b> would be rendered as
    // markup. With a null parent, the caller must delete the label or give it a parent.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setText(text);
    return label;
}

QLabel* plainLabel(const QString& text, const SRGBColor& color, QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    setTextColor(*label, color);
    return label;
}

QLabel* plainLabel(const QString& text, double points, QFont::Weight weight, const SRGBColor& color, QWidget* parent) {
    QLabel* label = plainLabel(text, color, parent);
    label->setFont(systemFont(points, weight));
    return label;
}

}  // namespace quelvara
