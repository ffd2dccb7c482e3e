#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "shell/common/DashboardPalette.h"

class QBoxLayout;
class QLabel;
class QSpacerItem;

namespace quelvara {

// What a list or panel shows when it has nothing: a symbol, a title and a hint,
// centred; or, compact, one leading line of symbol and title (no hint).
class EmptyStateView : public QWidget {
    Q_OBJECT
public:
    explicit EmptyStateView(QWidget* parent = nullptr);

    void setContent(const QString& symbolName, const QString& title, const QString& hint);
    // The symbol's colour and size in pixels (defaults tertiaryText and kSymbolSize).
    void setSymbolStyle(SRGBColor color, int size);
    void setCompact(bool compact);
    SRGBColor symbolColor() const { return symbolColor_; }
    int symbolSize() const { return symbolSize_; }
    QLabel* symbolLabel() const { return symbol_; }

    const QString& symbolName() const { return symbolName_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* hintLabel() const { return hint_; }

    static constexpr int kSymbolSize = 28;

private:
    void applySymbol();

    QString symbolName_;
    SRGBColor symbolColor_ = DashboardPalette::tertiaryText;
    int symbolSize_ = kSymbolSize;
    bool compact_ = false;
    QBoxLayout* stack_;
    QSpacerItem* leadingSpace_;
    QSpacerItem* symbolGap_;
    QLabel* symbol_;
    QLabel* title_;
    QLabel* hint_;
};

}  // namespace quelvara
