#pragma once

#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnosis/DashboardSensorStatus.h"
#include "diagnosis/TrendPoints.h"
#include "sampling/SampleModel.h"
#include "shell/common/DashboardPalette.h"

class QLabel;

namespace quelvara {

class DashboardCard;
class OneLineLabel;

// The overview's trend window; the CPU average covers its last 300 seconds.
inline constexpr double kOverviewTrendWindowSeconds = 1800;

// The mean of the present CPU values of the points at 1500 s or later, whole and
// followed by "%"; "采集中" without one.
std::string fiveMinuteCPUAverageText(const std::vector<HeatTrendPoint>& points);

// "采集中" before the first sample; otherwise "状态" with the thermal-state word,
// "未知" included (the state of a machine without trip points never changes).
std::string overviewTemperatureStateText(const SystemMetricSample* latest);

// One card of the strip: everything it shows, finished.
struct OverviewMetricCard {
    SRGBColor tint;
    SRGBColor fill;
    std::string value;
    std::string detail;
    std::string objectName;
    std::string accessibleName;  // the detail, a space, the value
    bool operator==(const OverviewMetricCard&) const = default;
};

// Temperature, CPU, fan and the battery-or-disk card, in this order. `trendPoints`
// are the store's points of the 1800-second window.
std::array<OverviewMetricCard, 4> overviewMetricCards(const SystemMetricSample* latest,
                                                      const std::vector<HeatTrendPoint>& trendPoints,
                                                      const OverviewFourthMetricPresentation& fourth);

// The strip of four cards; setCards() updates them in place.
class OverviewMetricStrip : public QWidget {
    Q_OBJECT
public:
    explicit OverviewMetricStrip(QWidget* parent = nullptr);
    void setCards(const std::array<OverviewMetricCard, 4>& cards);

    DashboardCard* card(std::size_t index) const { return cards_[index].frame; }
    QString valueText(std::size_t index) const;
    QString detailText(std::size_t index) const;
    const OneLineLabel* detailLabel(std::size_t index) const;

private:
    struct CardWidgets {
        DashboardCard* frame = nullptr;
        QLabel* dot = nullptr;
        OneLineLabel* value = nullptr;
        OneLineLabel* detail = nullptr;
        std::optional<OverviewMetricCard> shown;
    };
    std::array<CardWidgets, 4> cards_;
};

}  // namespace quelvara
