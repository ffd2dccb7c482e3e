/*
 * Builds and refreshes the strip that sums up one hardware category: symbol disc, caption, large
 * value and status badge on the left, then three fixed-width columns on the right. The constructor
 * creates the widgets once, and later calls only change their content or widths. Data enters
 * through update, which has hardwareSummaryViewState turn the sample and series into finished
 * strings, and apply copies those strings into the labels. The disc takes the category itself and
 * paints its own tint and symbol.
 */
#include "pages/monitoring/HardwareSummaryRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "pages/monitoring/HardwareSummaryPresentation.h"
#include "shell/common/CapsuleBadge.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardSymbols.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/OneLineLabel.h"
#include "shell/common/TintedFill.h"

namespace quelvara {
namespace {

// Compares first, so a refresh that brings the same reading leaves the label untouched. It serves
// the plain labels and the one-line column labels alike.
void setTextIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

}  // namespace

CategorySymbolDisc::CategorySymbolDisc(QWidget* parent) : QWidget(parent) { setFixedSize(58, 58); }

// Repaints only on a real change. The first call with temperature does nothing, because that is
// already the initial value of category_.
void CategorySymbolDisc::setCategory(HardwareCategory category) {
    if (category == category_) return;
    category_ = category;
    QWidget::update();
}

// The disc is filled with the tint at 0.11 opacity and the symbol is drawn over it at full tint.
// The 26-pixel symbol is centred by hand: in the 58-pixel widget it starts at (58 - 26) / 2 = 16
// on both axes.
void CategorySymbolDisc::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SRGBColor tint = accentColor(category_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint.color(0.11));
    painter.drawEllipse(QRectF(rect()));
    const QIcon icon = symbolIcon(symbolName(category_), tint.color(), 26);
    icon.paint(&painter, QRect((width() - 26) / 2, (height() - 26) / 2, 26, 26));
}

HardwareSummaryRow::HardwareSummaryRow(QWidget* parent) : QWidget(parent) {
    setFixedHeight(104);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    auto* identity = new QHBoxLayout;
    identity->setSpacing(18);
    disc_ = new CategorySymbolDisc;
    identity->addWidget(disc_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    caption_ = plainLabel({}, 12, QFont::Normal, DashboardPalette::secondaryText);
    caption_->setObjectName(QStringLiteral("hardwareSummary-title"));
    value_ = plainLabel({}, 30, QFont::DemiBold, DashboardPalette::primaryText);
    // Replaces the font that plainLabel has just set, since the large value uses the rounded
    // design at the same size and weight.
    value_->setFont(systemFont(30, QFont::DemiBold, DashboardFontDesign::rounded));
    value_->setObjectName(QStringLiteral("hardwareSummary-current"));
    badge_ = new CapsuleBadge;
    badge_->setObjectName(QStringLiteral("hardwareSummary-status"));
    badge_->setShowsDot(true);
    badge_->setFont(systemFont(12, QFont::Medium));
    badge_->setDotMetrics(7, 6);
    badge_->setCornerRadius(10);
    // The stretches above and below keep the three texts together at the middle of the row height,
    // level with the disc.
    texts->addStretch(1);
    texts->addWidget(caption_);
    texts->addWidget(value_);
    texts->addWidget(badge_, 0, Qt::AlignLeft);
    texts->addStretch(1);
    identity->addLayout(texts);
    identity->addStretch(1);
    // The identity part has the row's only stretch factor, so it takes up spare width while the
    // metric columns keep their fixed widths.
    row->addLayout(identity, 1);

    metrics_ = new QHBoxLayout;
    metrics_->setSpacing(28);
    // Builds one metric column, value above caption, and returns the value label for later
    // updates. It also appends the box to columns_, so the order of the three calls below fixes
    // which index each column has. The value may shrink to 0.75 of its size, since the column
    // width does not follow the text.
    const auto column = [this](const char* id, std::string_view captionKey, double valueSize) {
        auto* box = new QWidget;
        box->setFixedHeight(62);
        auto* stack = new QVBoxLayout(box);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(5);
        auto* value = new OneLineLabel;
        value->setTextFormat(Qt::PlainText);
        value->setObjectName(QString::fromLatin1(id));
        value->setFont(systemFont(valueSize, QFont::DemiBold));
        value->setMinimumScaleFactor(0.75);
        setTextColor(*value, DashboardPalette::primaryText);
        stack->addWidget(value);
        auto* caption = plainLabel(localizedQString(captionKey), 12, QFont::Normal, DashboardPalette::secondaryText);
        stack->addWidget(caption);
        stack->addStretch(1);
        metrics_->addWidget(box, 0, Qt::AlignVCenter);
        columns_.push_back(box);
        return value;
    };
    peak_ = column("hardwareSummary-peak", "60 秒峰值", 20);
    average_ = column("hardwareSummary-average", "60 秒平均", 20);
    source_ = column("hardwareSummary-source", "数据来源", 15);
    // Set once here; apply never writes to this column, so the text is the same for every
    // category.
    source_->setText(localizedQString("本机实时数据"));
    row->addLayout(metrics_);
    // Has to come after the three column calls, because it indexes columns_[0] to columns_[2].
    setHorizontalSize(DashboardHorizontalSize::standard);
}

// Indexes follow creation order: 0 is peak, 1 is average, 2 is source. A column added or moved in
// the constructor must be matched here.
void HardwareSummaryRow::setHorizontalSize(DashboardHorizontalSize size) {
    const HardwareSummaryColumns columns = hardwareSummaryColumns(size);
    metrics_->setSpacing(columns.spacing);
    columns_[0]->setFixedWidth(columns.peakWidth);
    columns_[1]->setFixedWidth(columns.averageWidth);
    columns_[2]->setFixedWidth(columns.sourceWidth);
}

// This name hides QWidget::update inside the class, so asking for a plain repaint of the row needs
// the qualified QWidget::update().
void HardwareSummaryRow::update(HardwareCategory category, const SystemMetricSample* latest,
                                const std::vector<double>& series) {
    apply(category, hardwareSummaryViewState(category, latest, series));
}

void HardwareSummaryRow::apply(HardwareCategory category, const HardwareSummaryViewState& view) {
    disc_->setCategory(category);
    const QString caption = toQString(view.caption);
    setTextIfChanged(caption_, caption);
    // The accessible name is set along with the text, so assistive tools read the same words the
    // label shows.
    caption_->setAccessibleName(caption);
    const QString value = toQString(view.value);
    setTextIfChanged(value_, value);
    value_->setAccessibleName(value);
    // Text and fill both derive from the one badge colour, the fill at the same 0.11 opacity as
    // the symbol disc.
    badge_->setBadge(toQString(view.badge.text), view.badge.color, tintedFill(view.badge.color, 0.11));
    setTextIfChanged(peak_, toQString(view.peak));
    setTextIfChanged(average_, toQString(view.average));
}

}  // namespace quelvara
