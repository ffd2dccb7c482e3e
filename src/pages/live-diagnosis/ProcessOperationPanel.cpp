#include "pages/live-diagnosis/ProcessOperationPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "pages/live-diagnosis/LiveDiagnosisPresentation.h"
#include "pages/live-diagnosis/TerminationRecoveryCards.h"
#include "shell/common/CapsuleBadge.h"
#include "shell/common/DashboardCard.h"
#include "shell/common/DashboardPrimaryButton.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/OneLineLabel.h"

namespace quelvara {

ProcessOperationPanel::ProcessOperationPanel(const DashboardLayoutMetrics& layout, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("processOperationPanel"));
    auto* panel = new QVBoxLayout(this);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(6);

    auto* header = new QHBoxLayout;
    QLabel* title = plainLabel(localizedQString("进程操作"), DashboardPalette::primaryText, this);
    fonts_.add(title, 13, QFont::DemiBold);
    impactHeader_ = plainLabel(QString(), DashboardPalette::danger, this);
    fonts_.add(impactHeader_, 10, QFont::DemiBold);
    header->addWidget(title, 0, Qt::AlignBaseline);
    header->addStretch(1);
    header->addWidget(impactHeader_, 0, Qt::AlignBaseline);
    panel->addLayout(header);

    processCard_ = new DashboardCard(DashboardCardStyle::inset, 10, this);
    processCard_->setBorderVisible(false);
    processCard_->body()->setContentsMargins(12, 7, 12, 7);
    processCard_->body()->setSpacing(5);
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(8);
    processName_ = new OneLineLabel(processCard_);
    // Its natural width, shrinking (then eliding) only when the card is narrower.
    processName_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setTextColor(*processName_, DashboardPalette::primaryText);
    fonts_.add(processName_, 14, QFont::DemiBold);
    roleBadge_ = new CapsuleBadge(processCard_);
    fonts_.add(roleBadge_, 9, QFont::Medium);
    nameLine->addWidget(processName_, 0);
    nameLine->addWidget(roleBadge_, 0);
    nameLine->addStretch(1);
    processCard_->body()->addLayout(nameLine);
    counters_ = new OneLineLabel(processCard_);
    setTextColor(*counters_, DashboardPalette::secondaryText);
    fonts_.add(counters_, 10);
    processCard_->body()->addWidget(counters_);
    panel->addWidget(processCard_);

    QLabel* adviceTitle = plainLabel(localizedQString("负载来源建议"), DashboardPalette::secondaryText, this);
    fonts_.add(adviceTitle, 10, QFont::DemiBold);
    panel->addWidget(adviceTitle);
    recommendation_ = plainLabel(QString(), DashboardPalette::accent, this);
    recommendation_->setWordWrap(true);
    fonts_.add(recommendation_, 12, QFont::Medium);
    panel->addWidget(recommendation_);

    QLabel* impactTitle = plainLabel(localizedQString("结束影响"), DashboardPalette::secondaryText, this);
    fonts_.add(impactTitle, 10, QFont::DemiBold);
    panel->addWidget(impactTitle);
    impactText_ = plainLabel(QString(), DashboardPalette::secondaryText, this);
    impactText_->setWordWrap(true);
    fonts_.add(impactText_, 10);
    panel->addWidget(impactText_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    terminalButton_ = new DashboardButton(DashboardButtonForm::secondary, localizedQString("打开终端"), this);
    terminalButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fonts_.add(terminalButton_, 11, QFont::Medium);
    connect(terminalButton_, &QPushButton::clicked, this, &ProcessOperationPanel::openTerminalClicked);
    endButton_ = new DashboardButton(DashboardButtonForm::destructive, QString(), this);
    endButton_->setObjectName(QStringLiteral("endTaskButton"));
    endButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fonts_.add(endButton_, 11, QFont::Medium);
    connect(endButton_, &QPushButton::clicked, this, &ProcessOperationPanel::endClicked);
    buttons->addWidget(terminalButton_, 1);
    buttons->addWidget(endButton_, 1);
    panel->addLayout(buttons);

    result_ = new TerminationResultCard(layout, this);
    result_->hide();
    panel->addWidget(result_);
    recovery_ = new RecoveryVerificationCard(layout, this);
    panel->addWidget(recovery_);
    panel->addStretch(1);

    setLayoutMetrics(layout);
}

void ProcessOperationPanel::setLayoutMetrics(const DashboardLayoutMetrics& layout) {
    fonts_.apply(layout);
    result_->setLayoutMetrics(layout);
    recovery_->setLayoutMetrics(layout);
}

void ProcessOperationPanel::refresh(const DashboardStore& store) {
    const OperationFacts facts = OperationFacts::from(store);

    const std::optional<ImpactHeader> header = operationImpactHeader(facts);
    setVisibleIfChanged(*impactHeader_, header.has_value());
    if (header) {
        setTextIfChanged(*impactHeader_, toQString(header->text));
        setTextColor(*impactHeader_, header->color);
    }

    setVisibleIfChanged(*processCard_, facts.selectedNode.has_value());
    if (facts.selectedNode) {
        const DashboardProcessNode& node = *facts.selectedNode;
        const QString name = displaySafe(toQString(node.name));
        if (processName_->text() != name) {
            processName_->setText(name);
            processName_->updateGeometry();  // its width is its text's
        }
        const QString role = toQString(node.roleLabel());
        if (roleBadge_->text() != role) roleBadge_->setBadge(role, DashboardPalette::accent, DashboardPalette::accentFill);
        setTextIfChanged(*counters_, toQString(selectedProcessCounters(node)));
    }

    setTextIfChanged(*recommendation_, displaySafe(toQString(store.selectedDiagnosis().recommendation)));
    setTextIfChanged(*impactText_, displaySafe(toQString(terminationImpactText(facts))));

    const bool canEnd = canEndSelectedProcess(facts);
    const QString title = toQString(endButtonTitle(facts));
    if (endButton_->text() != title) endButton_->setText(title);
    if (endButton_->isEnabled() != canEnd) endButton_->setEnabled(canEnd);
    setAccessibilityIfChanged(*endButton_, displaySafe(toQString(endButtonAccessibilityLabel(facts))),
                              toQString(endButtonValueText(canEnd)));

    const RecoveryFacts recovery = RecoveryFacts::from(store);
    setVisibleIfChanged(*result_, recovery.status.has_value());
    if (recovery.status) result_->refresh(*recovery.status, recovery.message);
    recovery_->refresh(recovery);
}

}  // namespace quelvara
