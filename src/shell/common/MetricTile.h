#pragma once

#include <QString>

#include "shell/common/DashboardCard.h"
#include "shell/common/DashboardPalette.h"

class QLabel;

namespace quelvara {

class OneLineLabel;

// One live figure on a card: a tinted symbol tile, the title, the value in large
// type and a detail line. Texts that do not fit are elided on one line.
class MetricTile : public DashboardCard {
    Q_OBJECT
public:
    explicit MetricTile(QWidget* parent = nullptr);

    void setContent(const QString& title, const QString& value, const QString& detail, SRGBColor tint,
                    const QString& symbolName);

    QString title() const;
    QString value() const;
    QString detail() const;
    SRGBColor tint() const { return tint_; }

    static constexpr int kSymbolTile = 28;

private:
    class SymbolTile;

    SymbolTile* symbol_;
    OneLineLabel* title_;
    OneLineLabel* value_;
    OneLineLabel* detail_;
    SRGBColor tint_ = DashboardPalette::accent;
};

}  // namespace quelvara
