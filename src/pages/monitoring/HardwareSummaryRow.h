#pragma once

#include <QWidget>
#include <vector>

#include "pages/monitoring/HardwareCategory.h"
#include "pages/monitoring/HardwareSummaryPresentation.h"
#include "sampling/SampleModel.h"
#include "shell/common/DashboardLayoutMetrics.h"

class QLabel;
class QHBoxLayout;

namespace quelvara {

class CapsuleBadge;
class OneLineLabel;

// The category's symbol in its tint on a faint disc of the tint.
class CategorySymbolDisc : public QWidget {
    Q_OBJECT
public:
    explicit CategorySymbolDisc(QWidget* parent = nullptr);
    void setCategory(HardwareCategory category);
    QSize sizeHint() const override { return {58, 58}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HardwareCategory category_ = HardwareCategory::temperature;
};

// The summary of the selected category: symbol, caption, current value and
// status badge, then the 60-second peak, average and the data source.
class HardwareSummaryRow : public QWidget {
    Q_OBJECT
public:
    explicit HardwareSummaryRow(QWidget* parent = nullptr);

    void update(HardwareCategory category, const SystemMetricSample* latest, const std::vector<double>& series);
    // Places what the presentation computed; decides nothing.
    void apply(HardwareCategory category, const HardwareSummaryViewState& view);
    void setHorizontalSize(DashboardHorizontalSize size);

    QLabel* caption() const { return caption_; }
    QLabel* currentValue() const { return value_; }
    CapsuleBadge* statusBadge() const { return badge_; }
    OneLineLabel* peak() const { return peak_; }
    OneLineLabel* average() const { return average_; }

private:
    CategorySymbolDisc* disc_;
    QLabel* caption_;
    QLabel* value_;
    CapsuleBadge* badge_;
    OneLineLabel* peak_;
    OneLineLabel* average_;
    OneLineLabel* source_;
    QHBoxLayout* metrics_;
    std::vector<QWidget*> columns_;
};

}  // namespace quelvara
