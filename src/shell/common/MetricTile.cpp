/*
 * Lays out a card once and then swaps its content as new figures arrive. The constructor puts the
 * symbol tile and the title side by side, with the value and the detail below them. setContent()
 * hands tint and symbol to the tile, which schedules its own repaint, and fills the three labels.
 * These keep the full strings, so title(), value() and detail() return what was set, not the
 * elided form on screen.
 */
#include "shell/common/MetricTile.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <string>

#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardSymbols.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/OneLineLabel.h"

namespace quelvara {

// The symbol in its tint on the tint at a tenth of its strength.
class MetricTile::SymbolTile : public QWidget {
public:
    explicit SymbolTile(QWidget* parent) : QWidget(parent) { setFixedSize(kSymbolTile, kSymbolTile); }
    void set(SRGBColor tint, const QString& symbol) {
        tint_ = tint;
        symbol_ = symbol.toStdString();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint_.color(0.12));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        // Drawn after the rounded fill, which would otherwise cover it.
        drawSymbol(painter, QRectF(rect()), symbol_, tint_.color(), 16);
    }

private:
    SRGBColor tint_ = DashboardPalette::accent;
    std::string symbol_;
};

MetricTile::MetricTile(QWidget* parent) : DashboardCard(DashboardCardStyle::card, 14, parent) {
    body()->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    symbol_ = new SymbolTile(this);
    top->addWidget(symbol_);
    title_ = new OneLineLabel(this);
    title_->setObjectName(QStringLiteral("metricTitle"));
    title_->setFont(systemFont(12, QFont::Medium));
    setTextColor(*title_, DashboardPalette::secondaryText);
    // The stretch gives the title all the width the symbol leaves.
    top->addWidget(title_, 1);
    body()->addLayout(top);
    value_ = new OneLineLabel(this);
    value_->setObjectName(QStringLiteral("metricValue"));
    value_->setFont(systemFont(24, QFont::DemiBold));
    setTextColor(*value_, DashboardPalette::primaryText);
    body()->addWidget(value_);
    detail_ = new OneLineLabel(this);
    detail_->setObjectName(QStringLiteral("metricDetail"));
    detail_->setFont(systemFont(11));
    setTextColor(*detail_, DashboardPalette::tertiaryText);
    body()->addWidget(detail_);
}

void MetricTile::setContent(const QString& title, const QString& value, const QString& detail, SRGBColor tint,
                            const QString& symbolName) {
    tint_ = tint;
    symbol_->set(tint, symbolName);
    // A label whose text is unchanged is left untouched, so repeated figures cost no new text
    // here.
    if (title_->text() != title) title_->setText(title);
    if (value_->text() != value) value_->setText(value);
    if (detail_->text() != detail) detail_->setText(detail);
    detail_->setVisible(!detail.isEmpty());
    setAccessibleName(title);
    // The detail line is folded into the description: value "42" and detail "of 64" give "42 of
    // 64".
    setAccessibleDescription(detail.isEmpty() ? value : value + QLatin1Char(' ') + detail);
}

QString MetricTile::title() const { return title_->text(); }
QString MetricTile::value() const { return value_->text(); }
QString MetricTile::detail() const { return detail_->text(); }

}  // namespace quelvara
