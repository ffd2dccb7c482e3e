/*
 * Shows the selected source and process as one header strip: symbol, two lines of text and a CPU
 * figure. refresh() turns the two pointers into a PathSummaryViewState through the presentation
 * code, and apply() writes that state into the child widgets. No pointer to a task or node is
 * kept, so the caller has to refresh again when the selection or the sample changes.
 */
#include "pages/live-diagnosis/DiagnosisPathSummary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "pages/live-diagnosis/LiveDiagnosisPresentation.h"
#include "shell/common/DashboardTaskSymbol.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/OneLineLabel.h"

namespace quelvara {

DiagnosisPathSummary::DiagnosisPathSummary(const DashboardLayoutMetrics& layout, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("diagnosisPathSummary"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    // Of the fixed height of 88 the bottom margin takes 16, leaving 72 for the content; the
    // 48-pixel symbol is centred with 12 above and below.
    row->setContentsMargins(0, 0, 0, 16);
    row->setSpacing(14);

    symbol_ = new DashboardTaskSymbol("waveform.path.ecg", 48, layout, this);
    symbol_->setFixedSize(48, 48);
    row->addWidget(symbol_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(5);
    title_ = new OneLineLabel(this);
    setTextColor(*title_, DashboardPalette::primaryText);
    subtitle_ = new OneLineLabel(this);
    setTextColor(*subtitle_, DashboardPalette::secondaryText);
    fonts_.add(title_, 15, QFont::Bold);
    fonts_.add(subtitle_, 10);
    texts->addStretch(1);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    texts->addStretch(1);
    row->addLayout(texts, 1);

    auto* figure = new QVBoxLayout;
    figure->setSpacing(4);
    cpu_ = plainLabel(QStringLiteral("—"), this);
    cpu_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColor(*cpu_, DashboardPalette::danger);
    QLabel* caption = plainLabel(localizedQString("选中进程 CPU"), this);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColor(*caption, DashboardPalette::tertiaryText);
    fonts_.add(cpu_, 22, QFont::DemiBold);
    fonts_.add(caption, 10);
    figure->addStretch(1);
    figure->addWidget(cpu_);
    figure->addWidget(caption);
    figure->addStretch(1);
    row->addLayout(figure);

    // Runs after the labels were added to `fonts_`, so that they get their first fonts here.
    setLayoutMetrics(layout);
    // Two nulls fill in the waiting texts, so the header is not blank before the first real
    // selection.
    refresh(nullptr, nullptr);
}

void DiagnosisPathSummary::setLayoutMetrics(const DashboardLayoutMetrics& layout) {
    fonts_.apply(layout);
    symbol_->setLayoutMetrics(layout);
}

void DiagnosisPathSummary::refresh(const DashboardTask* selectedTask, const DashboardProcessNode* selectedNode) {
    apply(pathSummaryViewState(selectedTask, selectedNode));
}

void DiagnosisPathSummary::apply(const PathSummaryViewState& view) {
    if (symbol_->symbolName() != view.symbolName) symbol_->setSymbolName(view.symbolName);
    setTextIfChanged(*title_, displaySafe(toQString(view.title)));
    setTextIfChanged(*subtitle_, displaySafe(toQString(view.subtitle)));
    // The figure is built from a number or a dash, so unlike the names above it needs no
    // displaySafe().
    setTextIfChanged(*cpu_, toQString(view.cpu));
    setAccessibilityIfChanged(*this, displaySafe(toQString(view.accessibilityLabel)));
}

QString DiagnosisPathSummary::title() const { return title_->text(); }
QString DiagnosisPathSummary::subtitle() const { return subtitle_->text(); }
QString DiagnosisPathSummary::cpuText() const { return cpu_->text(); }

void DiagnosisPathSummary::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A one-pixel line along the bottom edge; at height 88 it fills y from 87 to 88, inside the
    // bottom margin.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), DashboardPalette::border.color());
}

}  // namespace quelvara
