#pragma once

#include <string>

#include "shell/common/DashboardPage.h"

class QScrollArea;
class QVBoxLayout;

namespace quelvara {

class OverviewAttentionList;
class OverviewMetricStrip;
class OverviewRecentEventList;
class OverviewSystemTrend;

// The overview: four metric cards, the 30-minute trend, the sources that need
// attention and the newest incidents. It keeps nothing of its own; each announced
// tick re-derives the parts whose store values changed. Picking an attention row
// selects that source in the store and asks the shell for the live-diagnosis page.
class OverviewDashboardView : public DashboardPage {
    Q_OBJECT
public:
    explicit OverviewDashboardView(const DashboardPageContext& context, QWidget* parent = nullptr);

    // Selects the source, then asks for the live-diagnosis page (the shell answers later).
    void openTask(const std::string& id);
    // Asks for the live-diagnosis page without changing the selection.
    void openDiagnosis() { emit openLiveDiagnosisRequested(); }

    OverviewMetricStrip* metricStrip() const { return strip_; }
    OverviewSystemTrend* systemTrend() const { return trend_; }
    OverviewAttentionList* attentionList() const { return attention_; }
    OverviewRecentEventList* recentEvents() const { return events_; }
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    void layoutChanged() override;
    void storeChanged(StoreChanges changes) override;

private:
    void applyLayout();

    QScrollArea* scroll_;
    QWidget* column_;
    QVBoxLayout* columnLayout_;
    OverviewMetricStrip* strip_;
    OverviewSystemTrend* trend_;
    OverviewAttentionList* attention_;
    OverviewRecentEventList* events_;
};

}  // namespace quelvara
