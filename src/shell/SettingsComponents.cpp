/*
 * Builds the pieces of a settings page: titled groups, rows with a control, and three kinds of
 * value cell. Groups and rows arrange labels and the widgets passed in, which become their
 * children through the layouts. The value cells paint their own backgrounds, and the two button
 * kinds also compute their own size. In those, sizeHint() and paintEvent() rely on the same
 * paddings and symbol sizes, so a change to one must be made in the other.
 */
#include "shell/SettingsComponents.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <utility>

#include "services/Localization.h"
#include "shell/common/DashboardDivider.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardPalette.h"
#include "shell/common/DashboardSymbols.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"

namespace quelvara {

namespace {

// The painter lives only inside this function. Callers depend on that, since a widget can have
// just one active painter and they start their own, or QLabel's, right afterwards.
void drawPill(QWidget& widget) {
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DashboardPalette::subtleFill.color(0.74));
    painter.drawRoundedRect(QRectF(widget.rect()), 10, 10);
}

constexpr double kChevronSize = 8;
constexpr double kCheckSize = 12;

}  // namespace

// The closing stretch takes the spare height and keeps both labels at the top. The block is
// returned without a parent, so the caller owns it until a layout adopts it.
QWidget* settingsTitleBlock(const QString& title, const SettingsTextStyle& titleStyle, const QString& subtitle,
                            const SettingsTextStyle& subtitleStyle, int spacing, int height) {
    auto* block = new QWidget;
    block->setFixedHeight(height);
    auto* stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    stack->addWidget(plainLabel(title, titleStyle.points, titleStyle.weight, titleStyle.color));
    stack->addWidget(plainLabel(subtitle, subtitleStyle.points, subtitleStyle.weight, subtitleStyle.color));
    stack->addStretch(1);
    return block;
}

SettingsGroup::SettingsGroup(const QString& title, const QString& subtitle, QWidget* content, QWidget* parent)
    : QWidget(parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    stack->addWidget(settingsTitleBlock(title, {16, QFont::DemiBold, DashboardPalette::primaryText}, subtitle,
                                        {11, QFont::Normal, DashboardPalette::tertiaryText}, 4, 48));

    stack->addWidget(new DashboardDivider);
    // Adding the content to the layout makes it a child of the group, which deletes it from then
    // on.
    stack->addWidget(content);
}

SettingsRow::SettingsRow(const QString& title, const QString& subtitle, QWidget* control, QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(52);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    // Equal stretches above and below centre the two labels vertically within the fixed 52 points.
    texts->addStretch(1);
    auto* titleLabel = plainLabel(title, 13, QFont::Medium, DashboardPalette::primaryText);
    titleLabel->setObjectName(QStringLiteral("settingsRowTitle"));
    texts->addWidget(titleLabel);
    texts->addWidget(plainLabel(subtitle, 11, QFont::Normal, DashboardPalette::secondaryText));
    texts->addStretch(1);
    row->addLayout(texts);
    row->addStretch(1);
    row->addWidget(control, 0, Qt::AlignVCenter);
}

// The rule fills the last pixel row, y = 51 in a row 52 high, so stacked rows need no divider
// widgets between them.
void SettingsRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRectF(0, height() - 1, width(), 1), DashboardPalette::border.color());
}

SettingsReadOnlyValue::SettingsReadOnlyValue(std::string key, QWidget* parent)
    : QLabel(parent), key_(std::move(key)) {
    // The constructor's argument has already been moved into key_, so the lookup must read the
    // member. The accessible name below copies text() and therefore has to follow setText().
    setText(localizedQString(key_));
    setFont(systemFont(12, QFont::Medium));
    setTextColor(*this, DashboardPalette::secondaryText);
    setContentsMargins(12, 7, 12, 7);
    setAccessibleName(text());
    setFocusPolicy(Qt::NoFocus);
}

void SettingsReadOnlyValue::paintEvent(QPaintEvent* event) {
    // The pill goes first, because QLabel then draws its text on top of it.
    drawPill(*this);
    QLabel::paintEvent(event);
}

SettingsMenuValue::SettingsMenuValue(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setFont(systemFont(12, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    // The button can be reached with Tab, but a mouse click does not give it the focus.
    setFocusPolicy(Qt::TabFocus);
}

QSize SettingsMenuValue::sizeHint() const {
    const QFontMetrics metrics(font());
    // Padding, text, gap, chevrons, padding: a text 60 pixels wide gives 11 + 60 + 6 + 8 + 11 =
    // 96.
    const int width = 11 + metrics.horizontalAdvance(text()) + 6 + static_cast<int>(kChevronSize) + 11;
    return {width, metrics.height() + 14};
}

void SettingsMenuValue::paintEvent(QPaintEvent*) {
    drawPill(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The natural size serves to centre the content. In a frame 120 wide with a 60-pixel text, the
    // content is 96, so the text starts at 12 + 11 = 23 and the chevrons span 89 to 97, leaving 23
    // on the right as well.
    const QSize content = sizeHint();
    // Centred in whatever frame the page gives it.
    const double left = (width() - content.width()) / 2.0 + 11;
    const QFontMetrics metrics(font());
    const double textWidth = metrics.horizontalAdvance(text());
    painter.setFont(font());
    painter.setPen(DashboardPalette::primaryText.color());
    painter.drawText(QRectF(left, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    drawSymbol(painter, QRectF(left + textWidth + 6, (height() - kChevronSize) / 2, kChevronSize, kChevronSize),
               "chevron.up.chevron.down", DashboardPalette::primaryText.color(), kChevronSize + 2);
    // Qt sets this window attribute when the focus was moved by keyboard, so the ring stays away
    // for mouse users.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(DashboardPalette::accent.color(0.6), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
}

SettingsOptionValue::SettingsOptionValue(const QString& text, bool isSelected, QWidget* parent)
    : QAbstractButton(parent), selected_(isSelected) {
    setText(text);
    setFont(systemFont(12, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
    // A click does not toggle the option. The selection is fixed at construction, so showing
    // another choice takes a new widget.
    setCheckable(false);
    // The check mark is only painted, so the selection is also stated in words for assistive
    // tools.
    setAccessibleDescription(isSelected ? QStringLiteral("selected") : QString());
}

QSize SettingsOptionValue::sizeHint() const {
    const QFontMetrics metrics(font());
    // The check's width counts whether or not it is drawn. A text of 80 gives 108, raised to 140,
    // plus 20 of padding makes 160; a text of 150 gives 178 and ends at 198.
    const int natural = metrics.horizontalAdvance(text()) + 16 + static_cast<int>(kCheckSize);
    return {std::max(natural, kMinimumTextWidth) + 20, metrics.height() + 14};
}

void SettingsOptionValue::enterEvent(QEnterEvent* event) {
    // paintEvent() reads this flag, so each change needs an update() to become visible.
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SettingsOptionValue::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SettingsOptionValue::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovered_ || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(DashboardPalette::subtleFill.color());
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
    }
    painter.setFont(font());
    painter.setPen(DashboardPalette::primaryText.color());
    // These insets match the 20 and 14 that sizeHint() adds around the content.
    const QRectF inner = QRectF(rect()).adjusted(10, 7, -10, -7);
    painter.drawText(inner, Qt::AlignVCenter | Qt::AlignLeft, text());
    if (selected_) {
        drawSymbol(painter, QRectF(inner.right() - kCheckSize, inner.center().y() - kCheckSize / 2, kCheckSize, kCheckSize),
                   "checkmark", DashboardPalette::primaryText.color(), kCheckSize + 2);
    }
}

}  // namespace quelvara
