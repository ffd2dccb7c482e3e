/*
 * Turns the newest sample, the trend points and the battery-or-disk metric into four finished
 * cards, and shows them. The free functions only compute text and colours; the widget only
 * displays what it is given. A missing sample and a failed reading are kept apart throughout: the
 * first gives a waiting text in the usual colours, the second neutral colours. setCards()
 * remembers the card each place shows and touches the widgets only where the new one differs.
 */
#include "pages/monitoring/OverviewMetricStrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "services/Localization.h"
#include "services/NumberText.h"
#include "shell/common/DashboardShapes.h"
#include "shell/common/DashboardCard.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/OneLineLabel.h"

namespace quelvara {

namespace {

// Returns a lookup key, not finished text, so the caller has to pass it to localized(). A value
// outside the enumeration also ends at "未知".
std::string_view thermalStateWordKey(SystemThermalState state) {
    switch (state) {
        case SystemThermalState::nominal: return "正常";
        case SystemThermalState::fair: return "尚可";
        case SystemThermalState::serious: return "严重";
        case SystemThermalState::critical: return "临界";
        case SystemThermalState::unknown: break;
    }
    return "未知";
}

// The member pointer lets one function serve temperature, CPU and fan. The null test must come
// first, since the pointer is applied to the sample right after it.
std::string readingText(const SystemMetricSample* latest, const SensorReading<double> SystemMetricSample::*reading,
                        int fractionDigits, std::string_view suffix) {
    if (!latest) return localized("采集中");
    return displayText(latest->*reading, fractionDigits, suffix);
}

// A reading that is not there shows no state colour: secondary text on the neutral fill.
bool failed(const SystemMetricSample* latest, const SensorReading<double> SystemMetricSample::*reading) {
    // No sample yet does not count as a failure: the cards then keep their state colours beside
    // "采集中".
    return latest && (latest->*reading).hasFailed();
}

OverviewMetricCard card(SRGBColor tint, SRGBColor fill, std::string value, std::string detail,
                        std::string objectName) {
    // Has to be built before the return statement moves both strings away. For example, the detail
    // "风扇转速 · 自动调速" and the value "1200 rpm" are spoken as "风扇转速 · 自动调速 1200 rpm".
    std::string spoken = localizedFormat("%@ %@", {detail, value});
    return {tint, fill, std::move(value), std::move(detail), std::move(objectName), std::move(spoken)};
}

}  // namespace

// The limit is 1800 - 300 = 1500 and is itself included. With CPU values of 90 at 1499 s, 20 at
// 1500 s and 31 at 1800 s, the first is left out, the mean is 51 / 2 = 25.5 and the text is "26%".
// Points without a CPU value do not count in the divisor.
std::string fiveMinuteCPUAverageText(const std::vector<HeatTrendPoint>& points) {
    double sum = 0;
    int count = 0;
    for (const HeatTrendPoint& point : points) {
        // Values that are not finite never come from the store; leaving them out keeps the mean a number.
        if (point.elapsedSeconds >= kOverviewTrendWindowSeconds - 300 && point.cpu && std::isfinite(*point.cpu)) {
            sum += *point.cpu;
            ++count;
        }
    }
    if (count == 0) return localized("采集中");
    const double mean = sum / count;
    // Finite values can still add up to infinity; the waiting text then stands in, so only a
    // finite mean is rounded.
    if (!std::isfinite(mean)) return localized("采集中");
    return std::to_string(roundHalfAwayFromZero(mean)) + "%";
}

// Looks at the thermal state alone. A sample whose temperature reading failed still gets its state
// word, so the card can have a neutral dot and a known state at once.
std::string overviewTemperatureStateText(const SystemMetricSample* latest) {
    if (!latest) return localized("采集中");
    return localizedFormat("状态%@", {localized(thermalStateWordKey(latest->thermalState))});
}

std::array<OverviewMetricCard, 4> overviewMetricCards(const SystemMetricSample* latest,
                                                      const std::vector<HeatTrendPoint>& trendPoints,
                                                      const OverviewFourthMetricPresentation& fourth) {
    const bool battery = fourth.kind == OverviewFourthMetricKind::battery;
    // Only a battery card can turn neutral through a failed reading. A disk card has the primary
    // text tint on the neutral fill whatever the sample holds, and a battery card without a sample
    // stays in the success colours.
    const bool batteryFailed = battery && latest && latest->batteryPower.chargePercent.hasFailed();
    const bool temperatureFailed = failed(latest, &SystemMetricSample::temperatureCelsius);
    const bool cpuFailed = failed(latest, &SystemMetricSample::cpuUsage);
    const bool fanFailed = failed(latest, &SystemMetricSample::fanRPM);
    constexpr SRGBColor neutralTint = DashboardPalette::secondaryText;
    constexpr SRGBColor neutralFill = DashboardPalette::subtleFill;
    return {{
        card(temperatureFailed ? neutralTint : DashboardPalette::success,
             temperatureFailed ? neutralFill : DashboardPalette::successFill,
             readingText(latest, &SystemMetricSample::temperatureCelsius, 1, "°C"),
             localizedFormat("当前温度 · %@", {overviewTemperatureStateText(latest)}), "liveMetric-temperature"),
        card(cpuFailed ? neutralTint : DashboardPalette::warning, cpuFailed ? neutralFill : DashboardPalette::warningFill,
             readingText(latest, &SystemMetricSample::cpuUsage, 0, "%"),
             localizedFormat("CPU 负载 · 近 5 分钟平均 %@", {fiveMinuteCPUAverageText(trendPoints)}), "liveMetric-cpu"),
        // A fan that is not read is not said to be regulating itself.
        card(fanFailed ? neutralTint : DashboardPalette::accent, fanFailed ? neutralFill : DashboardPalette::accentFill,
             readingText(latest, &SystemMetricSample::fanRPM, 0, " rpm"),
             localized(fanFailed ? "风扇转速 · 未读取" : "风扇转速 · 自动调速"), "liveMetric-fan"),
        card(batteryFailed ? neutralTint : battery ? DashboardPalette::success : DashboardPalette::primaryText,
             batteryFailed || !battery ? neutralFill : DashboardPalette::successFill, fourth.value, fourth.detail,
             fourth.accessibilityID),
    }};
}

// Creates the widgets once, without content; setCards() fills them. All four frames have the same
// stretch and so share the width evenly.
OverviewMetricStrip::OverviewMetricStrip(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    for (auto& card : cards_) {
        card.frame = new DashboardCard(DashboardCardStyle::card, 14, this);
        card.frame->setBorderVisible(false);
        QVBoxLayout* body = card.frame->body();
        // At the page's strip height of 84, the margins of 13 and 12 and the spacing of 6 leave 53
        // points for the two lines of text.
        body->setContentsMargins(16, 13, 16, 12);
        body->setSpacing(6);

        card.dot = new QLabel(card.frame);
        card.dot->setFixedSize(8, 8);
        card.value = new OneLineLabel(card.frame);
        card.value->setFont(systemFont(22, QFont::DemiBold));
        card.value->setMinimumScaleFactor(0.72);
        setTextColor(*card.value, DashboardPalette::primaryText);
        auto* valueRow = new QHBoxLayout;
        valueRow->setSpacing(8);
        valueRow->addWidget(card.dot, 0, Qt::AlignVCenter);
        valueRow->addWidget(card.value, 1, Qt::AlignVCenter);
        body->addLayout(valueRow);

        card.detail = new OneLineLabel(card.frame);
        card.detail->setFont(systemFont(12));
        card.detail->setMinimumScaleFactor(0.72);
        setTextColor(*card.detail, DashboardPalette::secondaryText);
        body->addWidget(card.detail);
        body->addStretch(1);
        row->addWidget(card.frame, 1);
    }
}

// On the first call `shown` is empty and equals no card, so every part is set. Later an equal card
// is skipped whole, and the dot is redrawn only for a new tint.
void OverviewMetricStrip::setCards(const std::array<OverviewMetricCard, 4>& cards) {
    for (std::size_t i = 0; i < cards.size(); ++i) {
        CardWidgets& widgets = cards_[i];
        const OverviewMetricCard& card = cards[i];
        if (widgets.shown == card) continue;
        if (!widgets.shown || widgets.shown->tint != card.tint) {
            widgets.dot->setPixmap(dotPixmap(card.tint, 8, devicePixelRatioF()));
        }
        if (!widgets.shown || widgets.shown->fill != card.fill) widgets.frame->setFillOverride(card.fill.color());
        // The name is set again with each change because the fourth card takes its name from the
        // metric it shows, which can switch between battery and disk.
        widgets.frame->setObjectName(toQString(card.objectName));
        widgets.value->setText(toQString(card.value));
        widgets.detail->setText(toQString(card.detail));
        // One element that speaks the detail, then the value.
        widgets.frame->setAccessibleName(toQString(card.accessibleName));
        // Stored last: the tint and fill comparisons above need the card shown before.
        widgets.shown = card;
    }
}

// None of the three accessors checks the index, which must be below 4.
QString OverviewMetricStrip::valueText(std::size_t index) const { return cards_[index].value->text(); }
QString OverviewMetricStrip::detailText(std::size_t index) const { return cards_[index].detail->text(); }
const OneLineLabel* OverviewMetricStrip::detailLabel(std::size_t index) const { return cards_[index].detail; }

}  // namespace quelvara
