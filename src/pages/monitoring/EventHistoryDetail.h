#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <string>

#include "diagnosis/DashboardIncidentTracker.h"
#include "services/Date.h"
#include "shell/common/LineSpacedLabel.h"

class QLabel;
class QScrollArea;

namespace quelvara {

class CapsuleBadge;
class DashboardCard;
class DashboardPrimaryButton;
class EmptyStateView;

// The selected incident's card (result, title, times, five facts, the
// recommendation and the way back to the live diagnosis), or a placeholder.
class EventHistoryDetail : public QWidget {
    Q_OBJECT
public:
    explicit EventHistoryDetail(QWidget* parent = nullptr);

    // `incident` null shows the placeholder. A running incident is measured up to
    // `latestSampleTime`, or `now` when there is no sample.
    void setIncident(const DashboardIncident* incident, const std::optional<Date>& latestSampleTime, Date now);

    // Whether the card's facts scroll inside it (beside the list) or the card takes
    // its full height (stacked, where the page scrolls). The button to the live
    // diagnosis stays below the facts, inside the card, either way.
    void setScrollsContent(bool scrolls);
    bool scrollsContent() const { return scrollsContent_; }

    bool showsIncident() const { return shownID_.has_value(); }
    const std::optional<DashboardIncidentID>& shownID() const { return shownID_; }
    DashboardCard* card() const { return card_; }
    DashboardCard* placeholder() const { return placeholder_; }
    CapsuleBadge* badge() const { return badge_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* timeLabel() const { return time_; }
    QLabel* fieldValue(std::size_t index) const { return fieldValues_.at(index); }
    QLabel* recommendationLabel() const { return recommendation_; }
    DashboardPrimaryButton* openDiagnosisButton() const { return openDiagnosis_; }

signals:
    void openDiagnosisClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fadeIn(QWidget* target);
    // The facts are as tall as their wrapped texts need at their width, so that
    // the scroll area (or the page) gives them their room.
    void fitFactsHeight();

    std::optional<DashboardIncidentID> shownID_;
    bool placeholderShown_ = false;
    bool scrollsContent_ = true;
    DashboardCard* card_;
    QScrollArea* scroll_;
    QWidget* facts_;
    DashboardCard* placeholder_;
    EmptyStateView* placeholderContent_;
    CapsuleBadge* badge_;
    QLabel* title_;
    QLabel* time_;
    std::array<QLabel*, 5> fieldLabels_{};
    std::array<QLabel*, 5> fieldValues_{};
    LineSpacedLabel* recommendation_;
    DashboardPrimaryButton* openDiagnosis_;
};

}  // namespace quelvara
