/*
 * Shows the selected category's recent values as a line chart under a header with the title, a
 * details button and the update interval. Each update splits the work in two: the chart's
 * configuration (axes, grid, placeholder) is rebuilt only when its inputs change, while the line
 * and its x positions are sent every time. The configured members remember what the chart was last
 * set up with and must change together with it. The details button holds no logic here; its click
 * is passed on as a signal.
 */
#include "pages/monitoring/HardwareTrendPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "pages/monitoring/HardwareSummaryPresentation.h"
#include "shell/common/DashboardPrimaryButton.h"
#include "shell/common/DashboardFont.h"
#include "shell/common/DashboardText.h"
#include "shell/common/DashboardWidgetStyle.h"
#include "shell/common/TrendChartView.h"

namespace quelvara {

HardwareTrendPanel::HardwareTrendPanel(QWidget* parent) : QWidget(parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 14, 0, 0);
    stack->setSpacing(10);

    auto* header = new QWidget;
    header->setFixedHeight(30);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    title_ = plainLabel({}, 18, QFont::DemiBold, DashboardPalette::primaryText);
    title_->setObjectName(QStringLiteral("hardwareTrend-title"));
    row->addWidget(title_);
    row->addStretch(1);
    details_ = linkButton(localizedQString("查看数据详情"));
    details_->setObjectName(QStringLiteral("hardware-data-source-details"));
    details_->setFont(systemFont(12, QFont::Medium));
    // Forwards the click signal to signal, leaving whoever owns the panel to decide what opens.
    connect(details_, &QPushButton::clicked, this, &HardwareTrendPanel::showDataSourceDetailsRequested);
    row->addWidget(details_);
    caption_ = plainLabel({}, 12, QFont::Normal, DashboardPalette::secondaryText);
    row->addWidget(caption_);
    stack->addWidget(header);

    chart_ = new TrendChartView;
    chart_->setObjectName(QStringLiteral("hardwareTrendChart"));
    stack->addWidget(chart_, 1);
}

// The series feeds only the value axis, while the points feed the line. Both should therefore
// describe the same category and time span, or the line may not fit the range.
void HardwareTrendPanel::update(HardwareCategory category, const std::vector<HardwareTrendPoint>& points,
                                const std::vector<double>& series, MonitoringInterval interval,
                                const SystemMetricSample* latest) {
    const QString title = localizedQString(chartTitleKey(category));
    if (title_->text() != title) {
        title_->setText(title);
        title_->setAccessibleName(title);
    }
    const QString caption = toQString(hardwareIntervalCaption(interval));
    if (caption_->text() != caption) caption_->setText(caption);

    const SRGBColor tint = accentColor(category);
    const HardwareValueAxis axis = hardwareValueAxis(category, series);
    HardwareTrendPlaceholder placeholder = hardwareTrendPlaceholder(category, latest);
    // configuredCategory_ starts empty, so the first update always configures the chart. After
    // that a new sample usually changes only the line: on a CPU chart the axis stays 0 to 100
    // whatever the values are. Any further input used in the configuration must be added to this
    // test, or its changes will not reach the chart.
    if (configuredCategory_ != category || !(configuredAxis_ == axis) || !(configuredPlaceholder_ == placeholder)) {
        TrendChartConfig config;
        config.xMin = 0;
        config.xMax = 60;
        config.yMin = axis.lower;
        config.yMax = axis.upper;
        // The x axis runs from 0, the oldest moment, to 60, which is now; the labels count back
        // from the right edge.
        for (double x : {0.0, 30.0, 60.0}) config.xLabels.push_back({x, toQString(hardwareTimeAxisLabel(x))});
        for (double y : axis.ticks) config.yLabels.push_back({y, toQString(hardwareValueAxisLabel(category, y))});
        // Dashed time lines in the border colour; solid, faint value lines; values on the trailing side.
        config.xGridStyle = {DashboardPalette::border, 1, 1, {4, 5}};
        config.yGridStyle = {DashboardPalette::tertiaryText, 0.28, 1, {}};
        config.yLabelsTrailing = true;
        config.plotBackground = DashboardPalette::insetFill;
        config.plotBorder = DashboardPalette::insetFill;
        config.plotCornerRadius = 12;
        config.placeholder = toQString(placeholder.text);
        // A string_view carries no promise of a terminating zero, so the length is passed
        // explicitly.
        config.placeholderSymbol = QString::fromLatin1(placeholder.symbolName.data(),
                                                       static_cast<qsizetype>(placeholder.symbolName.size()));
        chart_->setConfig(config);
        configuredCategory_ = category;
        configuredAxis_ = axis;
        // Moved last, because the configuration above still reads the placeholder's text and
        // symbol.
        configuredPlaceholder_ = std::move(placeholder);
    }

    TrendSeries line;
    line.id = QString::fromLatin1(caseName(category).data(), static_cast<int>(caseName(category).size()));
    line.color = tint;
    line.lineWidth = 2.5;
    line.roundCaps = true;
    line.fillArea = true;
    line.fillTopOpacity = 0.18;
    line.fillBottomOpacity = 0.01;
    // The fill ends at the bottom of the axis, not at zero; for temperature that is 30.
    line.fillBaseline = axis.lower;
    // The dot sits on the newest point only; a newest point without a value has none.
    line.markNewest = !points.empty() && hardwareSeriesValue(category, points.back()).has_value();
    line.markSize = std::sqrt(38.0);  // a symbol area of 38 square points
    line.markRingWidth = 0;
    line.values.reserve(points.size());
    // clear keeps the vector's capacity, so repeated updates of similar size reuse the storage.
    x_.clear();
    x_.reserve(points.size());
    for (const auto& point : points) {
        x_.push_back(point.elapsedSeconds);
        // A point without a value still gets an entry, an empty one, so x_ and line.values stay
        // equal in length and index i means the same moment in both. Leaving it out would shift
        // the later values to earlier times.
        line.values.push_back(hardwareSeriesValue(category, point));
    }
    chart_->setData(x_, {std::move(line)});
    chart_->setAccessibleName(title);
}

}  // namespace quelvara
