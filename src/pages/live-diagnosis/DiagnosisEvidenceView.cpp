/*
 * Shows the evidence panel: three scope rows above a CPU and temperature chart with its legend and
 * footnote. The view holds the store by reference and only reads it; refresh() pulls fresh rows
 * and trend points and passes them to the child widgets, while applyLayout() touches only fonts
 * and swatches. The constructor builds the children first and then runs both, because each of them
 * dereferences those children. The child widgets are owned by their Qt parent, so nothing is
 * deleted here.
 */
#include "pages/live-diagnosis/DiagnosisEvidenceView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <cmath>

#include "diagnosis/DashboardStore.h"
#include "pages/live-diagnosis/CorrelationTrendChart.h"
#include "shell/common/CapsuleBadge.h"
#include "shell/common/DashboardDivider.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardShapes.h"
#include "shell/common/DashboardSymbols.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/OneLineLabel.h"

namespace quelvara {

namespace {

constexpr double kChartHeight = 62;
constexpr double kRowHeight = 28;

}  // namespace

// The row has no object name until the first setRow(), which that method uses as its mark of a
// first call. The layout call at the end sets fonts from default metrics; its symbol step does
// nothing yet, as there is no symbol name.
EvidenceScopeRowView::EvidenceScopeRowView(QWidget* parent) : QWidget(parent) {
    symbol_ = new QLabel(this);
    symbol_->setFixedWidth(18);
    symbol_->setAlignment(Qt::AlignCenter);
    badge_ = new CapsuleBadge(this);
    badge_->setPadding(5, 2);
    badge_->setFillOpacity(0.12);  // the tint over the panel behind it
    detail_ = new OneLineLabel(this);
    setTextColor(*detail_, DashboardPalette::primaryText);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    row->addWidget(badge_, 0, Qt::AlignVCenter);
    row->addWidget(detail_, 1, Qt::AlignVCenter);
    setFixedHeight(static_cast<int>(kRowHeight));
    setLayoutMetrics(layout_);
}

void EvidenceScopeRowView::setRow(const EvidenceScopeRow& row) {
    // Refreshes that bring the same row cost only this comparison. The object name test lets the
    // first row through even if it equals the default-built `row_`.
    if (row == row_ && !objectName().isEmpty()) return;
    // Compared before `row_` is overwritten, otherwise the old and new values would be the same
    // and the symbol would stay stale.
    const bool symbolChanged = row.symbolName != row_.symbolName || row.tint != row_.tint;
    row_ = row;
    setObjectName(toQString(row.objectName));
    badge_->setBadge(toQString(row.title), row.tint, row.tint);
    // The source row names an application: process text, made safe to show.
    const QString detail = displaySafe(toQString(row.detail));
    detail_->setText(detail);  // its whole text is its tooltip while it is cut
    // One element: symbol, badge and detail spoken together.
    setAccessibleName(toQString(row.title) + QLatin1Char(' ') + detail);
    // The pixmap is rendered again only for a new symbol or tint, as when the system row turns
    // from neutral to green once a temperature is read.
    if (symbolChanged) applySymbol();
}

void EvidenceScopeRowView::setLayoutMetrics(const DashboardLayoutMetrics& layout) {
    layout_ = layout;
    badge_->setFont(dashboardFont(layout_, 10, QFont::DemiBold));
    badge_->updateGeometry();
    detail_->setFont(dashboardFont(layout_, 11));
    // Rendered unconditionally, because the symbol's size follows the layout's font size.
    applySymbol();
}

void EvidenceScopeRowView::applySymbol() {
    if (row_.symbolName.empty()) return;
    const double size = fontPixelSize(dashboardFont(layout_, 16));
    // Rounded up to whole pixels, so a size of 18.4 asks for 19 by 19; the device pixel ratio
    // gives the pixmap the screen's density.
    symbol_->setPixmap(symbolIcon(row_.symbolName, row_.tint.color(), size)
                           .pixmap(QSize(static_cast<int>(std::ceil(size)), static_cast<int>(std::ceil(size))),
                                   devicePixelRatioF()));
}

QString EvidenceScopeRowView::detailText() const { return detail_->text(); }

// `store` must outlive this view, which keeps a reference to it.
DiagnosisEvidenceView::DiagnosisEvidenceView(const DashboardStore& store, const DashboardLayoutMetrics& layout,
                                             QWidget* parent)
    : QWidget(parent), store_(store), layout_(layout) {
    setObjectName(QStringLiteral("diagnosisEvidence"));
    setAccessibleName(localizedQString("证据"));

    title_ = plainLabel(localizedQString("证据"), this);
    setTextColor(*title_, DashboardPalette::primaryText);
    // Created in the order of the EvidenceScope enumerators, which scopeRow() uses as the index.
    for (auto& row : rows_) row = new EvidenceScopeRowView(this);

    trendTitle_ = plainLabel(localizedQString("整机 CPU 与温度"), this);
    setTextColor(*trendTitle_, DashboardPalette::primaryText);
    trendRange_ = plainLabel(localizedQString("最近 5 分钟"), this);
    setTextColor(*trendRange_, DashboardPalette::tertiaryText);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(trendTitle_, 0, Qt::AlignBaseline);
    header->addStretch(1);
    header->addWidget(trendRange_, 0, Qt::AlignBaseline);

    auto* legend = new QHBoxLayout;
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(12);
    // Same order as the colours in applyLayout() and as the chart's series: CPU first, then
    // temperature.
    const std::array<std::string_view, 2> legendKeys{"系统 CPU", "温度"};
    for (std::size_t i = 0; i < legendKeys.size(); ++i) {
        auto* swatch = new QHBoxLayout;
        swatch->setSpacing(6);
        legendSwatches_[i] = new QLabel(this);
        legendTitles_[i] = plainLabel(localizedQString(legendKeys[i]), this);
        setTextColor(*legendTitles_[i], DashboardPalette::secondaryText);
        swatch->addWidget(legendSwatches_[i], 0, Qt::AlignVCenter);
        swatch->addWidget(legendTitles_[i], 0, Qt::AlignVCenter);
        legend->addLayout(swatch);
    }
    legend->addStretch(1);

    chart_ = new CorrelationTrendChart(this);
    chart_->setFixedHeight(static_cast<int>(kChartHeight));

    footnote_ = plainLabel(localizedQString("整机趋势用于验证操作前后的总体变化，不代表单个进程的历史曲线。"), this);
    footnote_->setWordWrap(true);
    footnote_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setTextColor(*footnote_, DashboardPalette::tertiaryText);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(title_);
    for (auto* row : rows_) column->addWidget(row);
    column->addWidget(new DashboardDivider(Qt::Horizontal, this));
    column->addLayout(header);
    column->addLayout(legend);
    column->addWidget(chart_);
    column->addWidget(footnote_);

    applyLayout();
    refresh();
}

void DiagnosisEvidenceView::setLayoutMetrics(const DashboardLayoutMetrics& layout) {
    // The constructor calls applyLayout() directly, since `layout_` already equals its argument
    // there and this test would return early.
    if (layout == layout_) return;
    layout_ = layout;
    applyLayout();
}

void DiagnosisEvidenceView::applyLayout() {
    title_->setFont(dashboardFont(layout_, 13, QFont::DemiBold));
    for (auto* row : rows_) row->setLayoutMetrics(layout_);
    trendTitle_->setFont(dashboardFont(layout_, 12, QFont::DemiBold));
    trendRange_->setFont(dashboardFont(layout_, 9, QFont::Medium));
    // These must stay equal to the series colours in correlationChartSeries(), or the legend would
    // name the wrong line.
    const std::array<SRGBColor, 2> colors{DashboardPalette::danger, DashboardPalette::warning};
    for (std::size_t i = 0; i < colors.size(); ++i) {
        legendSwatches_[i]->setPixmap(capsulePixmap(colors[i], 20, 3, devicePixelRatioF()));
        legendSwatches_[i]->setFixedSize(20, 3);
        legendTitles_[i]->setFont(dashboardFont(layout_, 10));
    }
    footnote_->setFont(dashboardFont(layout_, 9));
}

void DiagnosisEvidenceView::refresh() {
    const auto rows = evidenceScopeRows(store_);
    for (std::size_t i = 0; i < rows.size(); ++i) rows_[i]->setRow(rows[i]);
    // One window length goes to both the points and their origin, so the two refer to the same
    // span.
    const double window = seconds(store_.selectedTimeRange());
    chart_->setPoints(store_.trendSamples(window), trendWindowOrigin(store_.latestSystemSample(), window));
}

}  // namespace quelvara
