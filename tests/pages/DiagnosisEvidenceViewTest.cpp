#include <gtest/gtest.h>

#include "pages/live-diagnosis/CorrelationTrendChart.h"
#include "pages/live-diagnosis/DiagnosisEvidenceView.h"
#include "shell/AppTestSupport.h"
#include "shell/common/CapsuleBadge.h"

namespace quelvara {
namespace {

class EvidenceViewTest : public testing::AppFixture {};

TEST_F(EvidenceViewTest, WaitsBeforeTheFirstSampleThenFollowsTheStore) {
    DiagnosisEvidenceView view(*store, DashboardLayoutMetrics::forSize(1440, 900));
    view.resize(420, 320);
    view.show();
    EXPECT_EQ(view.objectName(), QStringLiteral("diagnosisEvidence"));
    EXPECT_EQ(view.scopeRow(EvidenceScope::process)->detailText(), QStringLiteral("等待进程采样"));
    EXPECT_EQ(view.scopeRow(EvidenceScope::source)->detailText(), QStringLiteral("等待负载来源采样"));
    EXPECT_EQ(view.scopeRow(EvidenceScope::system)->detailText(), QStringLiteral("正在读取温度与热状态"));
    EXPECT_EQ(view.scopeRow(EvidenceScope::system)->objectName(), QStringLiteral("diagnosisScope-system"));
    EXPECT_FALSE(view.chart()->hasValues());
    EXPECT_EQ(view.chart()->height(), 62);

    // A machine without a temperature reading and without trip points.
    SystemMetricSample sample = testing::hotSample(1'700'000'100.0, testing::busyProcess(300, "cc1plus", 95));
    sample.temperatureCelsius = SensorReading<double>::unsupported("没有温度通道");
    sample.thermalState = SystemThermalState::unknown;
    store->handle(sample);
    view.refresh();
    EXPECT_EQ(view.scopeRow(EvidenceScope::system)->detailText(),
              QStringLiteral("温度 不可用 · 热状态 未知 · 数据源 不可用"));
    ASSERT_FALSE(store->allTasks().empty());
    store->selectTask(store->allTasks().front().id);
    view.refresh();
    EXPECT_TRUE(view.scopeRow(EvidenceScope::source)->detailText().contains(QStringLiteral("合计 CPU")));
    EXPECT_TRUE(view.scopeRow(EvidenceScope::process)->detailText().startsWith(QStringLiteral("CPU 95%")));
    EXPECT_EQ(view.scopeRow(EvidenceScope::process)->badge()->text(), QStringLiteral("进程"));
    EXPECT_TRUE(view.chart()->hasValues());
    EXPECT_FALSE(view.chart()->series(QStringLiteral("temperature"))->markNewest);
}

TEST_F(EvidenceViewTest, EnglishTexts) {
    chooseLanguage("en");
    DiagnosisEvidenceView view(*store, DashboardLayoutMetrics::forSize(1000, 700));
    EXPECT_EQ(view.scopeRow(EvidenceScope::system)->detailText(), QStringLiteral("Reading temperature and thermal state"));
    EXPECT_EQ(view.chart()->config().placeholder, QStringLiteral("Building up the correlation trend…"));
    EXPECT_EQ(view.chart()->config().xLabels.back().text, QStringLiteral("Now"));
}

}  // namespace
}  // namespace quelvara
