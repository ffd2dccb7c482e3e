/*
 * Builds metric samples and task lists by hand, turns them into tray presentations and compares
 * the exact state, symbol and texts. The state is derived from the sample and the task CPU, and
 * the title, duration and offered task depend on it, so the state table is the base for the other
 * cases. The expected texts rely on the language and number locale in force under the shared
 * fixture. The closing grid test uses no fixture, because it compares states with isHotSample and
 * looks at no text.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "DerivedTestSupport.h"
#include "diagnosis/HeatRule.h"
#include "diagnosis/TrayPresentation.h"

using namespace quelvara;
using namespace quelvara::testing;

namespace {

using State = TrayPresentationState;

DashboardTask task(std::string application, double cpu, ResourceImpact energy, std::string duration = "3 分钟") {
    DashboardTask result;
    // The id must be built before the next line moves the application name away; in the other
    // order it could lose the name.
    result.id = "task-" + application;
    result.application = std::move(application);
    result.cpu = cpu;
    result.energy = energy;
    result.duration = std::move(duration);
    return result;
}

class TrayTest : public DerivedTest {};

// A null sample decides alone: the busy high-impact task and the start date passed here change
// nothing, so there is no duration, no primary task and a count of 0.
TEST_F(TrayTest, WithoutASampleItIsCollecting) {
    const TrayPresentation p = makeTrayPresentation(nullptr, {task("Xcode", 300, ResourceImpact::high)}, at(0));
    EXPECT_EQ(p.state, State::collecting);
    EXPECT_EQ(p.menuTitle, "Quelvara");
    EXPECT_EQ(p.headline, "正在采集系统状态");
    EXPECT_EQ(p.statusMessage, "正在采集系统状态");
    EXPECT_EQ(p.symbolName, "waveform.path.ecg");
    EXPECT_EQ(p.durationText, std::nullopt);
    EXPECT_EQ(p.cpu, (TrayPresentationMetric{"cpu", "CPU", "采集中", std::nullopt}));
    EXPECT_EQ(p.temperature, (TrayPresentationMetric{"temperature", "温度", "采集中", std::nullopt}));
    EXPECT_EQ(p.fan, (TrayPresentationMetric{"fan", "风扇", "采集中", std::nullopt}));
    EXPECT_EQ(p.primaryTask, std::nullopt);
    EXPECT_EQ(p.remainingAttentionTaskCount, 0);
}

// One row of the state table: thermal state, temperature and the two CPU figures go in, the rest
// is expected. An empty input means no reading or no task, and an empty statusMessage means the
// presentation must carry none.
struct StateCase {
    const char* name;
    SystemThermalState thermal;
    std::optional<double> temperature;
    std::optional<double> machineCPU;
    std::optional<double> taskCPU;
    State state;
    const char* symbol;
    const char* headline;
    std::optional<std::string> statusMessage;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class TrayState : public TrayTest, public ::testing::WithParamInterface<StateCase> {};

// Each case runs twice: straight through trayPresentationState, then through makeTrayPresentation,
// which has to take the task CPU out of the task list itself.
TEST_P(TrayState, FirstMatchingRuleWins) {
    const StateCase& c = GetParam();
    const SystemMetricSample sample = heatSample(0, c.machineCPU, c.temperature, c.thermal);
    EXPECT_EQ(trayPresentationState(&sample, c.taskCPU), c.state);

    std::vector<DashboardTask> tasks;
    // The task has low impact on purpose: hotTaskBusy must still reach highLoad, so the CPU figure
    // counts for the state and the impact does not.
    if (c.taskCPU) tasks.push_back(task("Top", *c.taskCPU, ResourceImpact::low));
    const TrayPresentation p = makeTrayPresentation(&sample, tasks, std::nullopt);
    EXPECT_EQ(p.state, c.state);
    EXPECT_EQ(p.symbolName, c.symbol);
    EXPECT_EQ(p.headline, c.headline);
    EXPECT_EQ(p.statusMessage, c.statusMessage);
}

// The rows fix the order of the rules. A serious or critical state, or 90° and up, gives
// actionRecommended; then fair, or 75° and up with enough CPU, gives highLoad; then unknown gives
// observing; the rest is normal. So unknown at 75° with a task at 30% is highLoad, not observing,
// while 89.9° with both CPU figures at 29.9% stays normal. CPU without a temperature does not
// count, even at 500%.
INSTANTIATE_TEST_SUITE_P(
    Rules, TrayState,
    ::testing::Values(
        StateCase{"unknownNormalTemperature", SystemThermalState::unknown, 55.0, 10.0, std::nullopt, State::observing,
                  "eye", "观察中", "正在观察系统状态"},
        StateCase{"unknownAt95", SystemThermalState::unknown, 95.0, 10.0, std::nullopt, State::actionRecommended,
                  "exclamationmark.octagon.fill", "建议处理", std::nullopt},
        StateCase{"at90", SystemThermalState::nominal, 90.0, 0.0, std::nullopt, State::actionRecommended,
                  "exclamationmark.octagon.fill", "建议处理", std::nullopt},
        StateCase{"serious", SystemThermalState::serious, std::nullopt, std::nullopt, std::nullopt,
                  State::actionRecommended, "exclamationmark.octagon.fill", "建议处理", std::nullopt},
        StateCase{"critical", SystemThermalState::critical, 40.0, 1.0, std::nullopt, State::actionRecommended,
                  "exclamationmark.octagon.fill", "建议处理", std::nullopt},
        StateCase{"fair", SystemThermalState::fair, 40.0, 1.0, std::nullopt, State::highLoad,
                  "exclamationmark.triangle.fill", "负载高", std::nullopt},
        StateCase{"hotTaskBusy", SystemThermalState::nominal, 80.0, 20.0, 45.0, State::highLoad,
                  "exclamationmark.triangle.fill", "负载高", std::nullopt},
        StateCase{"hotUnknownTaskBusy", SystemThermalState::unknown, 75.0, std::nullopt, 30.0, State::highLoad,
                  "exclamationmark.triangle.fill", "负载高", std::nullopt},
        StateCase{"hotIdle", SystemThermalState::nominal, 89.9, 29.9, 29.9, State::normal, "checkmark.circle.fill",
                  "系统状态正常", "当前未发现需要处理的持续高负载"},
        StateCase{"nominalNoTemperature", SystemThermalState::nominal, std::nullopt, 100.0, 500.0, State::normal,
                  "checkmark.circle.fill", "系统状态正常", "当前未发现需要处理的持续高负载"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrayTest, TemperatureTextAtTheBandEdges) {
    // The comma locale shows that the system locale formats the number.
    const std::vector<std::pair<double, std::string>> cases{
        {74.96, "74,9"}, {74.04, "74"},   {74.0, "74"},   {73.99, "74"}, {75.0, "75"},
        {75.4, "75"},    {75.5, "76"},    {76.5, "76"},   {88.96, "89"}, {89.0, "89"},
        {89.99, "89,9"}, {89.5, "89,5"},  {90.0, "90"},   {101.5, "102"}, {-0.4, "0"},
    };
    for (const auto& [celsius, text] : cases) EXPECT_EQ(trayTemperatureText(celsius), text) << celsius;
}

struct TitleCase {
    SystemThermalState thermal;
    std::optional<double> temperature;
    std::optional<double> taskCPU;
    std::string title;
};

// The normal state shows the bare temperature; the others put their headline and a dot before it.
// Without a temperature only the state word is left, and for normal that is shorter than its
// headline. At 89.99° with a busy task the title says high load and 89,9°, so state and number
// agree.
TEST_F(TrayTest, MenuTitleByStateAndTemperature) {
    const std::vector<TitleCase> cases{
        {SystemThermalState::nominal, 74.96, std::nullopt, "74,9°"},
        {SystemThermalState::nominal, 74.04, std::nullopt, "74°"},
        {SystemThermalState::nominal, 75.4, std::nullopt, "75°"},
        {SystemThermalState::nominal, 80.0, 45.0, "负载高 · 80°"},
        {SystemThermalState::unknown, 50.0, std::nullopt, "观察中 · 50°"},
        {SystemThermalState::nominal, 95.2, std::nullopt, "建议处理 · 95°"},
        {SystemThermalState::nominal, 89.99, 45.0, "负载高 · 89,9°"},
        {SystemThermalState::nominal, std::nullopt, std::nullopt, "正常"},
        {SystemThermalState::unknown, std::nullopt, std::nullopt, "观察中"},
        {SystemThermalState::fair, std::nullopt, std::nullopt, "负载高"},
        {SystemThermalState::critical, std::nullopt, std::nullopt, "建议处理"},
    };
    for (const auto& c : cases) {
        // The machine CPU stays at 20%, too low to make a sample hot, so the high-load rows with a
        // temperature get there through the task CPU.
        const SystemMetricSample sample = heatSample(0, 20.0, c.temperature, c.thermal);
        std::vector<DashboardTask> tasks;
        if (c.taskCPU) tasks.push_back(task("Top", *c.taskCPU, ResourceImpact::medium));
        EXPECT_EQ(makeTrayPresentation(&sample, tasks, std::nullopt).menuTitle, c.title);
    }
}

// The duration runs from the start to the sample's own time, not the clock, and is cut to whole
// minutes: 119.9 s is still 1 minute. Below 60 s, or without a start, the state counts as just
// appeared.
TEST_F(TrayTest, DurationOfTheAbnormalState) {
    const SystemMetricSample hot = heatSample(10'000, 50.0, 80.0);
    const auto duration = [&](std::optional<Date> start) {
        return trayDurationText(State::highLoad, &hot, start);
    };
    EXPECT_EQ(duration(std::nullopt), "刚刚出现");
    EXPECT_EQ(duration(at(10'000 - 59)), "刚刚出现");
    EXPECT_EQ(duration(at(10'000 - 59.999)), "刚刚出现");
    EXPECT_EQ(duration(at(10'000 - 60)), "已持续 1 分钟");
    EXPECT_EQ(duration(at(10'000 - 61)), "已持续 1 分钟");
    EXPECT_EQ(duration(at(10'000 - 119.9)), "已持续 1 分钟");
    EXPECT_EQ(duration(at(10'000 - 125 * 60)), "已持续 125 分钟");  // no hour form
    EXPECT_EQ(duration(at(10'000 + 30)), "刚刚出现");               // start after the sample
    // 10,000 s divided by 60 is 166.67, cut to 166. The lines after it show that a start date
    // alone is not enough: a normal or observing state, or a missing sample, gives no text.
    EXPECT_EQ(trayDurationText(State::actionRecommended, &hot, at(0)), "已持续 166 分钟");
    EXPECT_EQ(trayDurationText(State::normal, &hot, at(0)), std::nullopt);
    EXPECT_EQ(trayDurationText(State::observing, &hot, at(0)), std::nullopt);
    EXPECT_EQ(trayDurationText(State::highLoad, nullptr, at(0)), std::nullopt);

    // The same figure through the whole path: 80° with a task at 45% makes the state highLoad, and
    // only then do the 61 s become a text.
    const TrayPresentation p =
        makeTrayPresentation(&hot, {task("Top", 45, ResourceImpact::medium)}, at(10'000 - 61));
    EXPECT_EQ(p.durationText, "已持续 1 分钟");
}

// The primary task is the first non-low one in list order, not the busiest: Build at 84.5% comes
// before Browser at 1234.5%. The remaining count leaves the primary out, so two attention tasks
// give 1.
TEST_F(TrayTest, AttentionTasksAreTheNonLowOnesInOrder) {
    const SystemMetricSample hot = heatSample(0, 50.0, 80.0);
    const std::vector<DashboardTask> tasks{task("Low", 45, ResourceImpact::low),
                                           task("Build", 84.5, ResourceImpact::high, "12 分钟"),
                                           task("Browser", 1234.5, ResourceImpact::medium)};
    const TrayPresentation p = makeTrayPresentation(&hot, tasks, std::nullopt);
    ASSERT_TRUE(p.primaryTask.has_value());
    EXPECT_EQ(*p.primaryTask, (TrayPresentationTask{"Build", "84%", "12 分钟"}));
    EXPECT_EQ(p.remainingAttentionTaskCount, 1);
    EXPECT_EQ(p.statusMessage, std::nullopt);
    EXPECT_EQ(TrayPresentationTask::make(tasks[2]).cpuText, "1.234%");  // halves to even, system grouping

    // The state can be highLoad with nobody to name: low-impact tasks are skipped even when one
    // uses 45%.
    const TrayPresentation quiet =
        makeTrayPresentation(&hot, {task("A", 45, ResourceImpact::low), task("B", 1, ResourceImpact::low)}, {});
    EXPECT_EQ(quiet.state, State::highLoad);
    EXPECT_EQ(quiet.primaryTask, std::nullopt);
    EXPECT_EQ(quiet.remainingAttentionTaskCount, 0);

    // Outside the abnormal states no task is offered.
    const SystemMetricSample calm = heatSample(0, 5.0, 50.0);
    const TrayPresentation normal = makeTrayPresentation(&calm, tasks, std::nullopt);
    EXPECT_EQ(normal.primaryTask, std::nullopt);
    EXPECT_EQ(normal.remainingAttentionTaskCount, 0);
}

TEST_F(TrayTest, Figures) {
    SystemMetricSample sample = heatSample(0, 42.5, 74.96, SystemThermalState::nominal, 2400.4);
    TrayPresentation p = makeTrayPresentation(&sample, {}, std::nullopt);
    EXPECT_EQ(p.cpu, (TrayPresentationMetric{"cpu", "CPU", "42%", std::nullopt}));
    EXPECT_EQ(p.temperature, (TrayPresentationMetric{"temperature", "温度", "74,9°C", std::nullopt}));
    EXPECT_EQ(p.fan, (TrayPresentationMetric{"fan", "风扇", "2.400 RPM", std::nullopt}));

    // The kind of reading picks the text, and the reason given here does not appear in it. A
    // denied permission adds a note, an unsupported reading has none.
    sample.temperatureCelsius = SensorReading<double>::permissionDenied("SMC 受限");
    sample.cpuUsage = SensorReading<double>::unsupported("x");
    sample.fanRPM = SensorReading<double>::permissionDenied("x");
    p = makeTrayPresentation(&sample, {}, std::nullopt);
    EXPECT_EQ(p.temperature, (TrayPresentationMetric{"temperature", "温度", "受限", "权限受限"}));
    EXPECT_EQ(p.cpu, (TrayPresentationMetric{"cpu", "CPU", "不可用", std::nullopt}));
    EXPECT_EQ(p.fan, (TrayPresentationMetric{"fan", "风扇", "受限", "权限受限"}));
}

TEST_F(TrayTest, EnglishTable) {
    // The table has to be switched before the presentations are built, since they hold finished
    // texts.
    useProjectTables("en");
    const SystemMetricSample hot = heatSample(0, 50.0, 80.0);
    // No task is needed here: 50% machine CPU at 80° is enough for high load. The start at -120
    // lies 120 s before the sample, hence 2 minutes.
    const TrayPresentation p = makeTrayPresentation(&hot, {}, at(-120));
    EXPECT_EQ(p.menuTitle, "High load · 80°");
    EXPECT_EQ(p.headline, "High load");
    EXPECT_EQ(p.durationText, "Lasting 2 min");
    EXPECT_EQ(p.temperature.title, "Temperature");
    const TrayPresentation collecting = makeTrayPresentation(nullptr, {}, std::nullopt);
    EXPECT_EQ(collecting.menuTitle, "Quelvara");
    EXPECT_EQ(collecting.cpu.value, "Collecting");
}

}  // namespace

namespace {

// The tray's high load and the incident tracker's hot sample are one rule:
// over a grid of inputs they never disagree outside the action-recommended state.
TEST(TrayRule, HighLoadIsTheHotSampleRule) {
    const std::vector<SystemThermalState> thermals{SystemThermalState::nominal, SystemThermalState::fair,
                                                   SystemThermalState::serious, SystemThermalState::critical,
                                                   SystemThermalState::unknown};
    // The values sit on and just below the limits of 75°, 90° and 30%, plus a missing reading,
    // where two copies of the rule would first drift apart.
    const std::vector<std::optional<double>> temperatures{std::nullopt, 60.0, 74.9, 75.0, 89.9, 90.0};
    const std::vector<std::optional<double>> cpus{std::nullopt, 0.0, 29.9, 30.0, 100.0};
    for (const auto thermal : thermals) {
        for (const auto& temperature : temperatures) {
            for (const auto& machine : cpus) {
                for (const auto& taskCPU : cpus) {
                    const SystemMetricSample sample = heatSample(0, machine, temperature, thermal);
                    const State state = trayPresentationState(&sample, taskCPU);
                    // At 90° the state is actionRecommended whatever isHotSample returns, so the
                    // two cannot be compared there.
                    if (state == State::actionRecommended) continue;
                    // Equality checks both directions: highLoad needs a hot sample, and normal or
                    // observing must not have one.
                    EXPECT_EQ(state == State::highLoad, isHotSample(sample, taskCPU));
                }
            }
        }
    }
}

}  // namespace
