#pragma once

#include <QWidget>

#include "pages/live-diagnosis/LiveDiagnosisWidgets.h"
#include "pages/live-diagnosis/ProcessOperationPresentation.h"
#include "shell/common/DashboardCard.h"

class QLabel;

namespace quelvara {

class OneLineLabel;

// What became of the last end request, whichever process it concerned.
class TerminationResultCard : public DashboardCard {
    Q_OBJECT
public:
    explicit TerminationResultCard(const DashboardLayoutMetrics& layout, QWidget* parent = nullptr);
    void setLayoutMetrics(const DashboardLayoutMetrics& layout);
    void apply(const TerminationResultViewState& view);

    QLabel* titleLabel() const { return title_; }
    OneLineLabel* targetLabel() const { return target_; }
    QLabel* detailLabel() const { return detail_; }

protected:
    // The card's fill, then an outline in the phase colour.
    void paintEvent(QPaintEvent* event) override;

private:
    DashboardLayoutMetrics layout_;
    QColor outline_;
    ScaledFonts fonts_;
    QLabel* icon_;
    QLabel* title_;
    OneLineLabel* target_;
    QLabel* detail_;
    std::optional<DashboardTerminationPhase> shownPhase_;
};

// The two-minute check after a confirmed exit: its target, stage, countdown and
// the before-and-after figures. The countdown moves only with the samples.
class RecoveryVerificationCard : public DashboardCard {
    Q_OBJECT
public:
    explicit RecoveryVerificationCard(const DashboardLayoutMetrics& layout, QWidget* parent = nullptr);
    void setLayoutMetrics(const DashboardLayoutMetrics& layout);
    void apply(const RecoveryCardViewState& view);

    QLabel* targetLabel() const { return target_; }
    QLabel* statusLabel() const { return status_; }
    // The value text of comparison row 0 (CPU) or 1 (temperature).
    QString rowValue(int index) const;

    static constexpr int kMinimumHeight = 58;
    static constexpr int kRowTitleWidth = 48;

private:
    ScaledFonts fonts_;
    QLabel* target_;
    QLabel* status_;
    QWidget* rows_;
    QLabel* rowTitles_[2];
    QLabel* rowValues_[2];
};

}  // namespace quelvara
