/*
 * Builds a centred symbol, title and hint once, then refills the same three labels on each
 * setContent() call, replacing the symbol's pixmap only when its name changes.
 */
#include "shell/common/EmptyStateView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "shell/common/DashboardPalette.h"
#include "shell/common/DashboardSymbols.h"
#include "shell/common/DashboardText.h"

namespace quelvara {

EmptyStateView::EmptyStateView(QWidget* parent) : QWidget(parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 24, 16, 24);
    stack->setSpacing(6);
    // This stretch and the equal one at the end share the spare height, which keeps the group
    // vertically centred.
    stack->addStretch(1);
    symbol_ = new QLabel(this);
    symbol_->setObjectName(QStringLiteral("emptyStateSymbol"));
    symbol_->setAlignment(Qt::AlignCenter);
    stack->addWidget(symbol_);
    stack->addSpacing(4);
    title_ = plainLabel(QString(), 13, QFont::DemiBold, DashboardPalette::primaryText, this);
    title_->setObjectName(QStringLiteral("emptyStateTitle"));
    title_->setAlignment(Qt::AlignCenter);
    stack->addWidget(title_);
    hint_ = plainLabel(QString(), 11, QFont::Normal, DashboardPalette::secondaryText, this);
    hint_->setObjectName(QStringLiteral("emptyStateHint"));
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setWordWrap(true);
    stack->addWidget(hint_);
    stack->addStretch(1);
}

void EmptyStateView::setContent(const QString& symbolName, const QString& title, const QString& hint) {
    // symbolName_ starts empty, so an empty name on the first call renders nothing and the symbol
    // label stays blank.
    if (symbolName != symbolName_) {
        symbolName_ = symbolName;
        const std::string name = symbolName.toStdString();
        symbol_->setPixmap(
            symbolIcon(name, DashboardPalette::tertiaryText.color(), kSymbolSize).pixmap(kSymbolSize, kSymbolSize));
    }
    title_->setText(title);
    hint_->setText(hint);
    // A hidden label takes no room in the layout, so a title without a hint is still centred.
    hint_->setVisible(!hint.isEmpty());
    setAccessibleName(hint.isEmpty() ? title : title + QLatin1Char(' ') + hint);
}

}  // namespace quelvara
