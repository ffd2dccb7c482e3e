#pragma once

#include <QWidget>

#include "pages/live-diagnosis/LiveDiagnosisWidgets.h"
#include "pages/live-diagnosis/ProcessOperationPresentation.h"

class QLabel;
class QPushButton;

namespace quelvara {

class CapsuleBadge;
class DashboardCard;
class OneLineLabel;
class RecoveryVerificationCard;
class TerminationResultCard;

// The action block of the workspace: the selected process's impact and figures,
// the source's recommendation, what ending it would do, "打开终端" and the end
// button, then the result and recovery cards. No state of its own.
class ProcessOperationPanel : public QWidget {
    Q_OBJECT
public:
    explicit ProcessOperationPanel(const DashboardLayoutMetrics& layout, QWidget* parent = nullptr);
    void setLayoutMetrics(const DashboardLayoutMetrics& layout);
    // Computes the whole view state from the store, then applies it.
    void refresh(const DashboardStore& store);
    // Places what the presentation computed; decides nothing.
    void apply(const ProcessOperationViewState& view);

    QPushButton* endButton() const { return endButton_; }
    QPushButton* terminalButton() const { return terminalButton_; }
    QLabel* impactTextLabel() const { return impactText_; }
    QLabel* recommendationLabel() const { return recommendation_; }
    TerminationResultCard* resultCard() const { return result_; }
    RecoveryVerificationCard* recoveryCard() const { return recovery_; }

signals:
    void openTerminalClicked();
    void endClicked();

private:
    ScaledFonts fonts_;
    QLabel* impactHeader_;
    DashboardCard* processCard_;
    OneLineLabel* processName_;
    CapsuleBadge* roleBadge_;
    OneLineLabel* counters_;
    QLabel* recommendation_;
    QLabel* impactText_;
    QPushButton* terminalButton_;
    QPushButton* endButton_;
    TerminationResultCard* result_;
    RecoveryVerificationCard* recovery_;
};

}  // namespace quelvara
