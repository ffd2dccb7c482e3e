/*
 * Builds the process action block once in its constructor, then only updates the widgets in place.
 * On a refresh, the store is condensed into two sets of facts, these become one complete view
 * state, and apply copies that state into the labels, the end button and the two cards. Clicks
 * travel the other way: both buttons are forwarded as signals, so nothing here ends a process or
 * opens a terminal. Most setters run only when a value differs from what is shown, which keeps
 * frequent refreshes cheap.
 */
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
    // Each font is registered with its base size and weight here; the real size is set later, when
    // setLayoutMetrics applies the layout to everything registered.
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
    // Created without a title because the wording depends on the selection and termination phase;
    // apply fills it in.
    endButton_ = new DashboardButton(DashboardButtonForm::destructive, QString(), this);
    endButton_->setObjectName(QStringLiteral("endTaskButton"));
    endButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fonts_.add(endButton_, 11, QFont::Medium);
    connect(endButton_, &QPushButton::clicked, this, &ProcessOperationPanel::endClicked);
    buttons->addWidget(terminalButton_, 1);
    buttons->addWidget(endButton_, 1);
    panel->addLayout(buttons);

    result_ = new TerminationResultCard(layout, this);
    // Hidden until a view carries a termination status. The recovery card below is not hidden,
    // since it has a sentence for the idle state too.
    result_->hide();
    panel->addWidget(result_);
    recovery_ = new RecoveryVerificationCard(layout, this);
    panel->addWidget(recovery_);
    panel->addStretch(1);

    // Has to stay last: it applies fonts to the widgets registered above and dereferences both
    // cards, whose pointers are unset until they are created.
    setLayoutMetrics(layout);
}

// The panel's own fonts and the two cards scale separately, so a layout change must be passed to
// all three.
void ProcessOperationPanel::setLayoutMetrics(const DashboardLayoutMetrics& layout) {
    fonts_.apply(layout);
    result_->setLayoutMetrics(layout);
    recovery_->setLayoutMetrics(layout);
}

// Both fact sets are read in the same call and used up before it returns, so the borrowed task
// pointer in OperationFacts is not kept between refreshes.
void ProcessOperationPanel::refresh(const DashboardStore& store) {
    apply(processOperationViewState(OperationFacts::from(store), RecoveryFacts::from(store)));
}

void ProcessOperationPanel::apply(const ProcessOperationViewState& view) {
    setVisibleIfChanged(*impactHeader_, view.impactHeader.has_value());
    // Without a selected node the header is only hidden; its old text and colour remain until the
    // next view that has one.
    if (view.impactHeader) {
        setTextIfChanged(*impactHeader_, toQString(view.impactHeader->text));
        setTextColor(*impactHeader_, view.impactHeader->color);
    }

    setVisibleIfChanged(*processCard_, view.processCard.has_value());
    if (view.processCard) {
        const QString name = displaySafe(toQString(view.processCard->name));
        // Comparing first avoids a new layout pass on each refresh when the same process stays
        // selected.
        if (processName_->text() != name) {
            processName_->setText(name);
            processName_->updateGeometry();  // its width is its text's
        }
        const QString role = toQString(view.processCard->role);
        // The role text alone decides whether the badge is redrawn, which is enough because its
        // two colours are constant. If they ever depend on the view, this test must include them.
        if (roleBadge_->text() != role) roleBadge_->setBadge(role, DashboardPalette::accent, DashboardPalette::accentFill);
        setTextIfChanged(*counters_, toQString(view.processCard->counters));
    }

    setTextIfChanged(*recommendation_, displaySafe(toQString(view.recommendation)));
    setTextIfChanged(*impactText_, displaySafe(toQString(view.impactText)));

    const QString title = toQString(view.endTitle);
    if (endButton_->text() != title) endButton_->setText(title);
    // The enabled state comes from the view alone, so a title such as "强制结束" does not by itself
    // make the button pressable.
    if (endButton_->isEnabled() != view.canEnd) endButton_->setEnabled(view.canEnd);
    setAccessibilityIfChanged(*endButton_, displaySafe(toQString(view.endAccessibilityLabel)),
                              toQString(view.endAccessibilityValue));

    setVisibleIfChanged(*result_, view.result.has_value());
    // The result is optional and may be dereferenced only inside this test, while the recovery
    // state is present in every view.
    if (view.result) result_->apply(*view.result);
    recovery_->apply(view.recovery);
}

}  // namespace quelvara
