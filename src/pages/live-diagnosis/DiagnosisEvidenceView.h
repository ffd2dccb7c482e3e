#pragma once

#include <QWidget>
#include <array>

#include "pages/live-diagnosis/DiagnosisEvidencePresentation.h"
#include "shell/common/DashboardLayoutMetrics.h"

class QLabel;

namespace quelvara {

class CapsuleBadge;
class CorrelationTrendChart;
class DashboardStore;
class OneLineLabel;

// One scope row: symbol, title badge and a one-line detail.
class EvidenceScopeRowView : public QWidget {
    Q_OBJECT
public:
    explicit EvidenceScopeRowView(QWidget* parent = nullptr);
    void setRow(const EvidenceScopeRow& row);
    void setLayoutMetrics(const DashboardLayoutMetrics& layout);

    QString detailText() const;
    CapsuleBadge* badge() const { return badge_; }

private:
    void applySymbol();

    DashboardLayoutMetrics layout_;
    EvidenceScopeRow row_;
    QLabel* symbol_;
    CapsuleBadge* badge_;
    OneLineLabel* detail_;
};

// What the live-diagnosis page knows at process, source and system scope, and
// the whole machine's processor and temperature trend of the last five minutes.
// It keeps nothing: refresh() derives everything from the store again.
class DiagnosisEvidenceView : public QWidget {
    Q_OBJECT
public:
    DiagnosisEvidenceView(const DashboardStore& store, const DashboardLayoutMetrics& layout, QWidget* parent = nullptr);

    // Re-derives the rows and the chart; the page calls it once per announced tick.
    void refresh();
    void setLayoutMetrics(const DashboardLayoutMetrics& layout);

    EvidenceScopeRowView* scopeRow(EvidenceScope scope) const { return rows_[static_cast<std::size_t>(scope)]; }
    CorrelationTrendChart* chart() const { return chart_; }

private:
    void applyLayout();

    const DashboardStore& store_;
    DashboardLayoutMetrics layout_;
    QLabel* title_;
    std::array<EvidenceScopeRowView*, 3> rows_{};
    QLabel* trendTitle_;
    QLabel* trendRange_;
    std::array<QLabel*, 2> legendSwatches_{};
    std::array<QLabel*, 2> legendTitles_{};
    CorrelationTrendChart* chart_;
    QLabel* footnote_;
};

}  // namespace quelvara
