#include "shell/common/EmptyStateView.h"

#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/common/DashboardSymbols.h"
#include "shell/common/DashboardText.h"

namespace quelvara {

EmptyStateView::EmptyStateView(QWidget* parent) : QWidget(parent) {
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(16, 24, 16, 24);
    stack_->setSpacing(6);
    leadingSpace_ = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding);
    stack_->addItem(leadingSpace_);
    stack_->setStretch(0, 1);  // shares the free height with the trailing stretch: centred
    symbol_ = new QLabel(this);
    symbol_->setObjectName(QStringLiteral("emptyStateSymbol"));
    symbol_->setAlignment(Qt::AlignCenter);
    stack_->addWidget(symbol_);
    symbolGap_ = new QSpacerItem(4, 4, QSizePolicy::Fixed, QSizePolicy::Fixed);
    stack_->addItem(symbolGap_);
    title_ = plainLabel(QString(), 13, QFont::DemiBold, DashboardPalette::primaryText, this);
    title_->setObjectName(QStringLiteral("emptyStateTitle"));
    title_->setAlignment(Qt::AlignCenter);
    stack_->addWidget(title_);
    hint_ = plainLabel(QString(), 11, QFont::Normal, DashboardPalette::secondaryText, this);
    hint_->setObjectName(QStringLiteral("emptyStateHint"));
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setWordWrap(true);
    stack_->addWidget(hint_);
    stack_->addStretch(1);
}

void EmptyStateView::setContent(const QString& symbolName, const QString& title, const QString& hint) {
    if (symbolName != symbolName_) {
        symbolName_ = symbolName;
        applySymbol();
    }
    title_->setText(title);
    hint_->setText(hint);
    hint_->setVisible(!compact_ && !hint.isEmpty());
    setAccessibleName(hint.isEmpty() || compact_ ? title : title + QLatin1Char(' ') + hint);
}

void EmptyStateView::setSymbolStyle(SRGBColor color, int size) {
    size = std::max(1, size);
    if (color == symbolColor_ && size == symbolSize_) return;
    symbolColor_ = color;
    symbolSize_ = size;
    applySymbol();
}

void EmptyStateView::setCompact(bool compact) {
    if (compact == compact_) return;
    compact_ = compact;
    if (compact) {
        // One line at the leading edge, centred in the height it is given.
        stack_->setDirection(QBoxLayout::LeftToRight);
        stack_->setContentsMargins(0, 0, 0, 0);
        leadingSpace_->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
        stack_->setStretch(0, 0);
        symbolGap_->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
        title_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        stack_->setDirection(QBoxLayout::TopToBottom);
        stack_->setContentsMargins(16, 24, 16, 24);
        leadingSpace_->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding);
        stack_->setStretch(0, 1);
        symbolGap_->changeSize(4, 4, QSizePolicy::Fixed, QSizePolicy::Fixed);
        title_->setAlignment(Qt::AlignCenter);
    }
    stack_->invalidate();
    setContent(symbolName_, title_->text(), hint_->text());
}

void EmptyStateView::applySymbol() {
    if (symbolName_.isEmpty()) {
        symbol_->clear();
        return;
    }
    const std::string name = symbolName_.toStdString();
    symbol_->setPixmap(symbolIcon(name, symbolColor_.color(), symbolSize_).pixmap(symbolSize_, symbolSize_));
}

}  // namespace quelvara
