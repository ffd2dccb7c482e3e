#include "pages/monitoring/EventHistoryDetail.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLocale>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "pages/monitoring/EventHistoryPresentation.h"
#include "services/LocaleService.h"
#include "shell/common/CapsuleBadge.h"
#include "shell/common/DashboardCard.h"
#include "shell/common/DashboardDivider.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardPalette.h"
#include "shell/common/DashboardPrimaryButton.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/EmptyStateView.h"
#include "shell/common/LineSpacedLabel.h"

namespace quelvara {
namespace {

constexpr int kFadeMs = 140;
constexpr double kCornerRadius = 18;

// Gives the incident card and the placeholder the same frame, so switching between them changes
// only the content.
DashboardCard* panel(QWidget* parent) {
    auto* card = new DashboardCard(DashboardCardStyle::inset, kCornerRadius, parent);
    card->setFillOverride(DashboardPalette::subtleFill.color());
    card->setBorderVisible(false);
    card->body()->setContentsMargins(24, 24, 24, 24);
    return card;
}

QLabel* wrappingLabel(double points, QFont::Weight weight, SRGBColor color, QWidget* parent) {
    QLabel* label = plainLabel(QString(), points, weight, color, parent);
    label->setWordWrap(true);
    // A vertical Minimum policy makes the size hint the lower bound, so the layout does not
    // squeeze wrapped text.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

}  // namespace

EventHistoryDetail::EventHistoryDetail(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("eventHistoryDetail"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    card_ = panel(this);
    card_->setObjectName(QStringLiteral("eventHistoryDetailCard"));
    card_->body()->setSpacing(18);
    // Elements one to thirteen: the facts, which scroll when the card is too short.
    facts_ = new QWidget(card_);
    facts_->setObjectName(QStringLiteral("eventHistoryDetailFacts"));
    facts_->installEventFilter(this);
    auto* body = new QVBoxLayout(facts_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(18);
    badge_ = new CapsuleBadge(card_);
    badge_->setFont(systemFont(11, QFont::Medium));
    badge_->setShowsDot(true);
    badge_->setDotMetrics(8, 7);
    badge_->setPadding(10, 5);
    badge_->setCornerRadius(10);
    badge_->setFillOpacity(0.11);  // the tint over the card behind it
    body->addWidget(badge_, 0, Qt::AlignLeft);
    title_ = wrappingLabel(24, QFont::DemiBold, DashboardPalette::primaryText, card_);
    title_->setObjectName(QStringLiteral("eventHistoryDetailTitle"));
    body->addWidget(title_);
    time_ = wrappingLabel(12, QFont::Normal, DashboardPalette::secondaryText, card_);
    body->addWidget(time_);
    body->addWidget(new DashboardDivider(Qt::Horizontal, card_));
    for (std::size_t i = 0; i < fieldValues_.size(); ++i) {
        auto* field = new QWidget(card_);
        auto* fieldStack = new QVBoxLayout(field);
        fieldStack->setContentsMargins(0, 0, 0, 0);
        fieldStack->setSpacing(5);
        fieldLabels_[i] = plainLabel(QString(), 11, QFont::Medium, DashboardPalette::tertiaryText, field);
        fieldValues_[i] = wrappingLabel(14, QFont::Medium, DashboardPalette::primaryText, field);
        fieldStack->addWidget(fieldLabels_[i]);
        fieldStack->addWidget(fieldValues_[i]);
        body->addWidget(field);
    }
    body->addWidget(new DashboardDivider(Qt::Horizontal, card_));
    body->addWidget(plainLabel(localizedQString("建议"), 13, QFont::DemiBold, DashboardPalette::primaryText, card_));
    recommendation_ = new LineSpacedLabel(card_);
    recommendation_->setFont(systemFont(13));
    setTextColor(*recommendation_, DashboardPalette::secondaryText);
    recommendation_->setLineSpacing(4);
    recommendation_->setObjectName(QStringLiteral("eventHistoryRecommendation"));
    body->addWidget(recommendation_);
    body->addStretch(1);
    // Beside the list the facts scroll when the window is too short for them; in the
    // stacked layout the page scrolls instead and the card takes its full height.
    scroll_ = new QScrollArea(card_);
    scroll_->setObjectName(QStringLiteral("eventHistoryDetailScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setWidget(facts_);
    facts_->setAutoFillBackground(false);  // the card's fill shows through
    card_->body()->addWidget(scroll_, 1);
    // The way back to the live diagnosis never scrolls out of the card.
    openDiagnosis_ = new DashboardPrimaryButton(localizedQString("查看实时诊断"), card_);
    connect(openDiagnosis_, &QPushButton::clicked, this, &EventHistoryDetail::openDiagnosisClicked);
    card_->body()->addWidget(openDiagnosis_);
    stack->addWidget(card_, 1);

    placeholder_ = panel(this);
    placeholder_->setObjectName(QStringLiteral("eventHistoryDetailPlaceholder"));
    placeholderContent_ = new EmptyStateView(placeholder_);
    placeholderContent_->setSymbolStyle(DashboardPalette::accent, static_cast<int>(std::ceil(fontPixelSize(systemFont(32)))));
    placeholderContent_->titleLabel()->setFont(systemFont(14, QFont::Medium));
    placeholderContent_->hintLabel()->setFont(systemFont(12));
    setTextColor(*placeholderContent_->hintLabel(), DashboardPalette::tertiaryText);
    placeholderContent_->setContent(QStringLiteral("list.bullet.clipboard"), localizedQString("选择一条事件查看详情"),
                                    localizedQString("详情只展示本次会话中真实采集到的负载、温度与处理结果。"));
    placeholder_->body()->addWidget(placeholderContent_, 1);
    stack->addWidget(placeholder_, 1);

    card_->hide();
    placeholderShown_ = true;
}

void EventHistoryDetail::setScrollsContent(bool scrolls) {
    if (scrolls == scrollsContent_) return;
    // The height fitted to the old width is made again once the facts have the new one.
    facts_->setMinimumHeight(0);
    QVBoxLayout* body = card_->body();
    if (scrolls) {
        body->removeWidget(facts_);
        scroll_->setWidget(facts_);
        facts_->setAutoFillBackground(false);
        body->insertWidget(0, scroll_, 1);
        scroll_->show();
    } else {
        scroll_->takeWidget();
        body->removeWidget(scroll_);
        scroll_->hide();
        facts_->setParent(card_);
        body->insertWidget(0, facts_, 1);
        facts_->show();
    }
    scrollsContent_ = scrolls;
    fitFactsHeight();
    // The card's new minimum reaches the layouts above before they are shown again
    // (showing lays the window out at once, with whatever sizes they hold).
    facts_->updateGeometry();
    card_->updateGeometry();
}

bool EventHistoryDetail::eventFilter(QObject* watched, QEvent* event) {
    if (watched == facts_ && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->size().width() != resize->oldSize().width()) fitFactsHeight();
    }
    return QWidget::eventFilter(watched, event);
}

void EventHistoryDetail::fitFactsHeight() {
    const int width = facts_->width();
    if (width <= 0) return;
    // A layout's minimum assumes its wrapped labels at their preferred width; at a
    // narrower one the title and the recommendation take more lines.
    const int needed = std::max(facts_->heightForWidth(width), facts_->layout()->minimumSize().height());
    if (facts_->minimumHeight() != needed) facts_->setMinimumHeight(needed);
}

void EventHistoryDetail::setIncident(const DashboardIncident* incident, const std::optional<Date>& latestSampleTime,
                                     Date now) {
    if (incident == nullptr) {
        shownID_.reset();
        if (!placeholderShown_) {
            card_->hide();
            placeholder_->show();
            placeholderShown_ = true;
            fadeIn(placeholder_);
        }
        return;
    }

    const IncidentResultBadge result = incidentResultBadge(incident->status);
    badge_->setBadge(localizedQString(result.wordKey), result.tint, result.tint);
    title_->setText(displaySafe(toQString(incident->application)) + QLatin1Char('\n') +
                    localizedQString(eventTitleKey(*incident)));
    time_->setText(toQString(incidentTimeLine(*incident, latestSampleTime, now, QLocale::system())));
    const auto fields = incidentDetailFields(*incident, localeService().systemNumberLocale());
    for (std::size_t i = 0; i < fields.size() && i < fieldValues_.size(); ++i) {
        fieldLabels_[i]->setText(localizedQString(fields[i].labelKey));
        // The detail and the application come from a process.
        fieldValues_[i]->setText(displaySafe(toQString(fields[i].value)));
    }
    recommendation_->setText(displaySafe(toQString(incidentRecommendationText(*incident))));
    fitFactsHeight();

    const bool another = shownID_ != incident->id;
    shownID_ = incident->id;
    if (placeholderShown_) {
        placeholder_->hide();
        card_->show();
        placeholderShown_ = false;
    }
    // Another incident replaces the card: it fades in rather than changing in place.
    if (another) fadeIn(card_);
}

// Runs the target's opacity from 0 to 1 over kFadeMs through a temporary graphics effect. Callers
// show the target first.
void EventHistoryDetail::fadeIn(QWidget* target) {
    if (!isVisible()) return;  // nothing to animate before the page is on screen
    auto* effect = new QGraphicsOpacityEffect(target);
    effect->setOpacity(0);
    target->setGraphicsEffect(effect);  // replaces (and deletes) a running one
    auto* animation = new QPropertyAnimation(effect, "opacity", target);
    animation->setDuration(kFadeMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // Without the effect the card paints directly again.
    connect(animation, &QPropertyAnimation::finished, target, [target, effect] {
        // A later fade may have installed its own effect by now, and only the effect that belongs
        // to this animation may be removed.
        if (target->graphicsEffect() == effect) target->setGraphicsEffect(nullptr);
    });
    // The animation deletes itself when it stops, so no pointer to it is kept.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace quelvara
