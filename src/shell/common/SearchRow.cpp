#include "shell/common/SearchRow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>

#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardPalette.h"
#include "shell/common/DashboardSymbols.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"

namespace quelvara {

SearchRow::SearchRow(const QString& placeholder, QWidget* parent) : QWidget(parent) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row_ = new QHBoxLayout(this);
    auto* row = row_;
    row->setContentsMargins(10, 0, 6, 0);
    row->setSpacing(6);

    auto* magnifier = new QLabel(this);
    magnifier->setObjectName(QStringLiteral("searchSymbol"));
    magnifier->setPixmap(symbolIcon("magnifyingglass", DashboardPalette::tertiaryText.color(), 14).pixmap(14, 14));
    row->addWidget(magnifier);

    edit_ = new QLineEdit(this);
    edit_->setFrame(false);
    edit_->setFont(systemFont(13));
    edit_->setPlaceholderText(placeholder);
    edit_->setAccessibleName(placeholder);
    QPalette colours = edit_->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, DashboardPalette::primaryText.color());
    colours.setColor(QPalette::PlaceholderText, DashboardPalette::tertiaryText.color());
    edit_->setPalette(colours);
    row->addWidget(edit_, 1);
    edit_->installEventFilter(this);  // the border follows the field's focus

    clear_ = new QToolButton(this);
    clear_->setObjectName(QStringLiteral("searchClear"));
    clear_->setAutoRaise(true);
    clear_->setCursor(Qt::ArrowCursor);
    clear_->setFocusPolicy(Qt::NoFocus);
    clear_->setIcon(symbolIcon("xmark.circle.fill", DashboardPalette::tertiaryText.color(), 14));
    clear_->setAccessibleName(localizedQString("清除"));
    clear_->setVisible(false);
    row->addWidget(clear_);

    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        clear_->setVisible(showsClear_ && !text.isEmpty());
        emit textChanged(text);
    });
    connect(clear_, &QToolButton::clicked, this, [this] {
        edit_->clear();
        edit_->setFocus();
    });
}

QString SearchRow::text() const { return edit_->text(); }

void SearchRow::setText(const QString& text) {
    const QSignalBlocker blocker(edit_);
    edit_->setText(text);
    clear_->setVisible(showsClear_ && !text.isEmpty());
}

void SearchRow::setShowsClearButton(bool shows) {
    showsClear_ = shows;
    clear_->setVisible(showsClear_ && !edit_->text().isEmpty());
}

void SearchRow::setContentSpacing(int horizontalPadding, int symbolSpacing) {
    row_->setContentsMargins(horizontalPadding, 0, horizontalPadding, 0);
    row_->setSpacing(symbolSpacing);
}

void SearchRow::setBackground(SRGBColor fill, double cornerRadius, bool bordered) {
    fill_ = fill;
    cornerRadius_ = cornerRadius;
    bordered_ = bordered;
    update();
}

bool SearchRow::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: the base call returns false, so the edit still handles its focus
    // change.
    if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
    return QWidget::eventFilter(watched, event);
}

void SearchRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A border sits on the pixel centres; a fill alone covers the whole rectangle.
    const QRectF box = bordered_ ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
    const bool focused = edit_->hasFocus();
    if (bordered_) {
        painter.setPen(QPen((focused ? DashboardPalette::accent.color(0.5) : DashboardPalette::border.color()), 1));
    } else {
        painter.setPen(Qt::NoPen);
    }
    painter.setBrush(fill_.color());
    painter.drawRoundedRect(box, cornerRadius_, cornerRadius_);
}

}  // namespace quelvara
