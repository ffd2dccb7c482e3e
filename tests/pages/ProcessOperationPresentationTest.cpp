/*
 * Checks the functions that turn a selected process, its termination status and the recovery after
 * it into the texts, colours and flags of the operation panel, without creating a widget. The
 * fixture holds one task with a small process tree and builds the facts passed to those functions.
 * Most tests are tables that run one function, or a few related ones, over the phases of ending a
 * process. The last test compares the state of the whole panel and so ties the single texts
 * together. Number formatting depends on a locale service shared by the whole process, which the
 * fixture sets before and after each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PageTestData.h"
#include "pages/live-diagnosis/ProcessOperationPresentation.h"
#include "services/LocaleService.h"
#include "shell/SharedInterfaceTestSupport.h"

namespace quelvara {
namespace {

using testing::processNode;
using testing::sourceTask;

using Phase = DashboardTerminationPhase;
using Mode = ProcessTerminationSignal;

// Uses a comma before the decimals and a dot between groups, so that a reading such as 71.26 must
// come out as 71,3. This shows that the text follows the locale service.
class CommaDecimalLocale final : public LocaleService {
public:
    NumberFormatLocale systemNumberLocale() const override { return {",", ".", 3, 3, 1}; }
};

class ProcessOperationPresentation : public testing::InterfaceTest {
protected:
    // The base class is set up first and torn down last, so the locale service is replaced while
    // the rest of the test environment exists.
    void SetUp() override {
        InterfaceTest::SetUp();
        setLocaleService(std::make_shared<LocaleService>());
    }
    // Runs even when an assertion ends a test early, so a locale installed by that test does not
    // reach the next one.
    void TearDown() override {
        setLocaleService(std::make_shared<LocaleService>());
        InterfaceTest::TearDown();
    }

    // make (target 48213) › helper 48300 with three children.
    DashboardTask task = sourceTask(
        "build", "Build",
        {processNode(48213, "make", 12.5,
                     {processNode(48300, "helper", 1, {processNode(1, "a"), processNode(2, "b"), processNode(3, "c")}),
                      processNode(48400, "leaf")})},
        48213);

    // The result points to the fixture's task, so it must not outlive the fixture. canTerminate is
    // handed in by each case and not worked out from the status, because that decision belongs to
    // the store.
    OperationFacts facts(const DashboardProcessNode& node, bool canTerminate,
                         std::optional<DashboardTerminationStatus> status = std::nullopt) const {
        return OperationFacts{&task, node, std::move(status), canTerminate, "Stop the build"};
    }
    // Takes name and PID from the node, so the texts built from a status, such as make · PID
    // 48213, can be checked without a selected process.
    static DashboardTerminationStatus status(const DashboardProcessNode& node, Phase phase, Mode mode) {
        return {node.id, node.name, node.pid, mode, phase};
    }
    // These three rely on the shape of the tree above and return references into it, which stay
    // valid only while the tree is not changed.
    const DashboardProcessNode& target() const { return task.processTree[0]; }
    const DashboardProcessNode& helper() const { return task.processTree[0].children[0]; }
    const DashboardProcessNode& leaf() const { return task.processTree[0].children[1]; }
};

// The store decides whether the node can be ended (tested with the store); the
// panel turns that and the node's own status into the button.
TEST_F(ProcessOperationPresentation, EndButtonOverTheWholeFlow) {
    // Phase and signal choose the title, while canTerminate decides whether the button is enabled.
    // The last case shows a further condition: canTerminate is true, but without a task the button
    // stays disabled, and the node cannot be recognised as the main process, so the general title
    // is used.
    const struct {
        const char* name;
        OperationFacts facts;
        const char* title;
        bool enabled;
    } cases[] = {
        {"nothing selected", OperationFacts{}, "结束选中进程", false},
        {"target, no status", facts(target(), true), "结束主要进程", true},
        {"other, no status", facts(helper(), true), "结束选中进程", true},
        {"target the rules exclude", facts(target(), false), "结束主要进程", false},
        {"verifying", facts(target(), false, status(target(), Phase::verifying, Mode::graceful)), "正在结束…", false},
        {"verifying forced", facts(target(), false, status(target(), Phase::verifying, Mode::forced)), "正在强制结束…",
         false},
        {"exited", facts(target(), false, status(target(), Phase::exited, Mode::graceful)), "进程已结束", false},
        {"unresponsive", facts(target(), true, status(target(), Phase::unresponsive, Mode::graceful)), "强制结束",
         true},
        {"failed graceful", facts(target(), true, status(target(), Phase::failed, Mode::graceful)), "重试结束", true},
        {"failed forced", facts(target(), false, status(target(), Phase::failed, Mode::forced)), "强制结束失败", false},
        // Another process selected while the first is verified: the store reports no
        // status for it and no end while any verification runs.
        {"other during verification", facts(helper(), false), "结束选中进程", false},
        {"without a task", OperationFacts{nullptr, target(), std::nullopt, true, {}}, "结束选中进程", false},
    };
    for (const auto& c : cases) {
        // Adds the name of the case to a failure message, since every case fails on the same
        // lines.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(endButtonTitle(c.facts), c.title);
        EXPECT_EQ(canEndSelectedProcess(c.facts), c.enabled);
        EXPECT_EQ(endButtonValueText(canEndSelectedProcess(c.facts)), c.enabled ? "可结束" : "不可结束");
    }
    // With no process selected the label is the title alone; otherwise name and PID follow it, so
    // that a screen reader says which process the button would end.
    EXPECT_EQ(endButtonAccessibilityLabel(OperationFacts{}), "结束选中进程");
    EXPECT_EQ(endButtonAccessibilityLabel(facts(target(), true)), "结束主要进程 make，PID 48213");
}

TEST_F(ProcessOperationPresentation, ImpactTextSaysWhatEndingWouldDo) {
    // The checks go through the choices one by one: nothing selected, the main process with the
    // text of the task, another process with or without children, one that ignored the normal
    // request, and one that may not be ended.
    EXPECT_EQ(terminationImpactText(OperationFacts{}), "选择进程后显示结束操作的影响范围。");
    EXPECT_EQ(terminationImpactText(facts(target(), true)), "impact of Build");
    // The number is that of the direct children, here the 3 below helper. The leaf has none and
    // gets the sentence without a count.
    EXPECT_EQ(terminationImpactText(facts(helper(), true)),
              "会结束这个进程，并可能中断它的 3 个直接子进程；所属应用也可能自动重新启动它。");
    EXPECT_EQ(terminationImpactText(facts(leaf(), true)),
              "会结束这个进程；未保存的工作可能丢失，所属应用也可能自动重新启动它。");
    // The same node with the same permission gets another text once it has ignored the graceful
    // request, because the next click would force it to end and lose unsaved data.
    EXPECT_EQ(terminationImpactText(facts(helper(), true, status(helper(), Phase::unresponsive, Mode::graceful))),
              "进程没有响应正常结束请求。强制结束会立即中断进程，未保存的数据可能丢失，所属应用也可能自动重新启动它。");
    EXPECT_EQ(terminationImpactText(facts(target(), false)), "impact of Build") << "the store's reason";
    EXPECT_EQ(terminationImpactText(facts(helper(), false)), "安全预检未通过，不能从 Quelvara 结束这个进程。");

    // The CPU load of 12.5 is shown as 13%, so a half is rounded up.
    EXPECT_EQ(selectedProcessCounters(target()), "PID 48213 · CPU 13% · 内存 12 MB · 磁盘 0 B/s · 1 分钟");
    // A copy, so the task keeps its own value. The header turning to high shows that it is read
    // from the node and not from the task.
    auto hot = target();
    hot.energyImpact = ResourceImpact::high;
    const auto header = operationImpactHeader(facts(hot, true));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->text, "估算资源影响 高");
    EXPECT_EQ(header->color, DashboardPalette::danger);
    EXPECT_FALSE(operationImpactHeader(OperationFacts{}));
}

TEST_F(ProcessOperationPresentation, RemainingTimeCountsOnTheSampleClock) {
    DashboardRecoveryContext context;
    context.startedAt = dateFromSecondsSince1970(1'700'000'000.0);
    context.observationWindow = 120;
    // The rest is rounded up to whole seconds before it is split into minutes. After 60.5 seconds
    // 59.5 remain, which gives 60 and so 1 分 0 秒; after 119.8 seconds the last 0.2 still shows as
    // 1 秒. Below one minute the minutes are left out, and past the window the rest stays at 0
    // instead of turning negative.
    const std::pair<double, const char*> cases[] = {{0, "2 分 0 秒"},  {2, "1 分 58 秒"},  {60.5, "1 分 0 秒"},
                                                    {61, "59 秒"},     {119.8, "1 秒"},    {120, "0 秒"},
                                                    {125, "0 秒"},     {59, "1 分 1 秒"}};
    for (const auto& [elapsed, text] : cases) {
        SCOPED_TRACE(elapsed);
        // The current time is passed in as the time of a sample, so the countdown moves with the
        // samples and the test needs no real clock.
        EXPECT_EQ(recoveryRemainingText(context, dateFromSecondsSince1970(1'700'000'000.0 + elapsed)), text);
    }
    EXPECT_EQ(recoveryRemainingText(context, std::nullopt), "2 分 0 秒") << "without a sample the whole window";
}

TEST_F(ProcessOperationPresentation, CardsOverTheFlow) {
    DashboardRecoveryContext context;
    context.processName = "make";
    context.pid = 48213;
    // No observation window is set here, so the 1 分 58 秒 expected two seconds after the start also
    // fixes the default at 120 seconds.
    context.startedAt = dateFromSecondsSince1970(1'700'000'000.0);
    context.baseline.cpu = 85;
    context.baseline.temperature = 82;
    const auto exited = status(target(), Phase::exited, Mode::graceful);
    // Gives the time of a sample by its distance in seconds from the start of the recovery.
    const auto at = [&](double elapsed) { return dateFromSecondsSince1970(1'700'000'000.0 + elapsed); };

    // The braces hold, in order, status, failure message, recovery state, context, sample time and
    // current metrics. A status that has not reached exited decides the card by itself, even
    // beside the context of an older operation: the target comes from the status and there are no
    // rows. After the exit the target comes from the context, marked as the latest operation.
    // Without a context there is then neither target nor comparison.
    const struct {
        const char* name;
        RecoveryFacts facts;
        std::optional<std::string> target;
        std::string statusLine;
        std::size_t rows;
    } cases[] = {
        {"idle", RecoveryFacts{}, std::nullopt, "结束进程并确认退出后，将验证两分钟整机变化。", 0},
        {"verifying beside an older context",
         {status(helper(), Phase::verifying, Mode::graceful), {}, DashboardRecoveryState::recovered, context, at(3), {}},
         "helper · PID 48300", "正在确认原进程是否退出，通常不超过 2 秒。", 0},
        {"recovering",
         {exited, {}, DashboardRecoveryState::recovering, context, at(2), {}},
         "make · PID 48213 · 最近一次操作", "正在验证结束该进程后的整机变化 · 剩余约 1 分 58 秒", 2},
        {"recovering without context",
         {exited, {}, DashboardRecoveryState::recovering, std::nullopt, at(2), {}},
         std::nullopt, "正在对比操作前后的 CPU、温度和热状态。", 0},
        {"recovered", {exited, {}, DashboardRecoveryState::recovered, context, at(130), {}},
         "make · PID 48213 · 最近一次操作", "负载或温度已下降，验证通过。", 2},
        {"no improvement", {exited, {}, DashboardRecoveryState::noImprovement, context, at(130), {}},
         "make · PID 48213 · 最近一次操作", "两分钟内未观察到达到阈值的整机改善。", 2},
        {"insufficient data", {exited, {}, DashboardRecoveryState::insufficientData, std::nullopt, at(1), {}},
         std::nullopt, "缺少可比较的系统样本，无法完成验证。", 0},
        {"unresponsive",
         {status(target(), Phase::unresponsive, Mode::graceful), {}, DashboardRecoveryState::terminationFailed,
          context, at(1), {}},
         "make · PID 48213", "进程仍在运行；如需继续，可再次确认强制结束。", 0},
        {"failed graceful",
         {status(target(), Phase::failed, Mode::graceful), {}, DashboardRecoveryState::terminationFailed,
          std::nullopt, at(1), {}},
         "make · PID 48213", "本次操作未成功结束，未进入两分钟验证。", 0},
        {"failed forced",
         {status(target(), Phase::failed, Mode::forced), {}, DashboardRecoveryState::terminationFailed,
          std::nullopt, at(1), {}},
         "make · PID 48213", "强制结束未生效，建议打开活动监视器进一步检查。", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recoveryTargetText(c.facts), c.target);
        EXPECT_EQ(recoveryStatusText(c.facts), c.statusLine);
        // Only the number of rows is checked, none or one each for CPU and temperature; their
        // texts have a test of their own.
        EXPECT_EQ(recoveryComparisonRows(c.facts).size(), c.rows);
    }
}

TEST_F(ProcessOperationPresentation, ResultCardTexts) {
    const auto verifying = status(target(), Phase::verifying, Mode::graceful);
    EXPECT_EQ(terminationResultTitle(verifying), "正在结束…");
    // While the exit is being checked there is no message yet, so the detail is a fixed sentence.
    EXPECT_EQ(terminationResultDetail(verifying, std::nullopt), "已向上述 PID 发送结束请求，正在确认是否退出。");
    EXPECT_EQ(terminationResultTarget(verifying), "make · PID 48213");
    EXPECT_EQ(terminationPhaseStyle(Phase::verifying).symbolName, "clock.arrow.circlepath");
    EXPECT_EQ(terminationPhaseStyle(Phase::exited).color, DashboardPalette::success);
    EXPECT_EQ(terminationPhaseStyle(Phase::unresponsive).fill, DashboardPalette::warningFill);
    EXPECT_EQ(terminationPhaseStyle(Phase::failed).symbolName, "xmark.circle.fill");

    const auto failed = status(target(), Phase::failed, Mode::graceful);
    EXPECT_EQ(terminationResultTitle(failed), "结束任务失败");
    EXPECT_EQ(terminationResultTitle(status(target(), Phase::failed, Mode::forced)), "强制结束失败");
    // A message is shown as it is. The general sentence stands in only when there is none, so the
    // card does not stay without an explanation.
    EXPECT_EQ(terminationResultDetail(failed, std::string("make：没有权限")), "make：没有权限");
    EXPECT_EQ(terminationResultDetail(failed, std::nullopt), "本次操作未成功结束，未进入两分钟验证。")
        << "the message was cleared by a new request that was then cancelled";
    EXPECT_EQ(terminationResultTitle(status(target(), Phase::unresponsive, Mode::graceful)), "进程仍在运行");
    // A forced end has the same title as a normal one once the process is gone; the signal matters
    // for the title while ending or failing.
    EXPECT_EQ(terminationResultTitle(status(target(), Phase::exited, Mode::forced)), "进程已结束");
}

TEST_F(ProcessOperationPresentation, ComparisonRowsWithAvailableAndMissingReadings) {
    // Halves go up for the load: 12.5 becomes 13 and 12.49 becomes 12. A missing value gets its
    // own word, so it cannot be taken for a load of 0%.
    EXPECT_EQ(recoveryCPUText(12.5), "13%");
    EXPECT_EQ(recoveryCPUText(12.49), "12%");
    EXPECT_EQ(recoveryCPUText(0.4), "0%");
    EXPECT_EQ(recoveryCPUText(std::nullopt), "不可用");
    EXPECT_EQ(recoveryTemperatureText(70.0), "70.0°C");
    EXPECT_EQ(recoveryTemperatureText(71.26), "71.3°C");
    EXPECT_EQ(recoveryTemperatureText(std::nullopt), "不可用");
    // The service is global, so it applies to the very next call. It is set back two lines later
    // because the rows below expect a decimal point again.
    setLocaleService(std::make_shared<CommaDecimalLocale>());
    EXPECT_EQ(recoveryTemperatureText(71.26), "71,3°C");
    setLocaleService(std::make_shared<LocaleService>());

    RecoveryFacts facts;
    facts.status = status(target(), Phase::exited, Mode::graceful);
    facts.state = DashboardRecoveryState::recovering;
    facts.context = DashboardRecoveryContext{};
    // Only the load is known from before. The temperature must still get its row, with the word
    // for a missing value on that side, so the card keeps two rows whatever was measured.
    facts.context->baseline.cpu = 85.4;  // no baseline temperature
    auto rows = recoveryComparisonRows(facts);
    // Stops the test here if a row is missing, since the lines below read both by index.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].title, "系统 CPU");
    EXPECT_EQ(rows[0].value, "85% → 不可用") << "no latest sample";
    EXPECT_EQ(rows[1].title, "温度");
    EXPECT_EQ(rows[1].value, "不可用 → 不可用");
    facts.currentMetrics = DashboardRecoveryMetrics{};
    facts.currentMetrics->cpu = 40;
    // Lies exactly between 64.2 and 64.3 and is expected as 64.2, so a half goes to the even digit
    // here, unlike the load, where 12.5 becomes 13.
    facts.currentMetrics->temperature = 64.25;
    rows = recoveryComparisonRows(facts);
    EXPECT_EQ(rows[0].value, "85% → 40%");
    EXPECT_EQ(rows[1].value, "不可用 → 64.2°C");
}

// The whole panel, both cards included, as one value per situation: what the
// widgets are given is decided before any of them is touched.
TEST_F(ProcessOperationPresentation, PanelViewStateOverTheFlow) {
    using View = ProcessOperationViewState;
    DashboardRecoveryContext context;
    context.processName = "make";
    context.pid = 48213;
    context.startedAt = dateFromSecondsSince1970(1'700'000'000.0);
    context.baseline.cpu = 85;
    context.baseline.temperature = 82;
    // Metrics of the latest sample, passed with each status that flow builds. They are to appear
    // in the card only after the process has exited.
    DashboardRecoveryMetrics now;
    now.cpu = 40;
    now.temperature = 64;

    const ImpactHeader low{"估算资源影响 低", DashboardPalette::success};
    const View::ProcessCard makeCard{"make", "父进程", "PID 48213 · CPU 13% · 内存 12 MB · 磁盘 0 B/s · 1 分钟"};
    const std::string idle = "结束进程并确认退出后，将验证两分钟整机变化。";
    // Builds the expected result card with the same function the panel uses, so the table checks
    // only that the panel passes it on. The last check of this test spells out the fields of one
    // such card.
    const auto result = [&](Phase phase, Mode mode, std::optional<std::string> message = std::nullopt) {
        return terminationResultViewState(status(target(), phase, mode), message);
    };
    const auto recovery = [](std::optional<std::string> targetLine, std::string statusLine,
                             std::vector<RecoveryComparisonRow> rows = {}) {
        return RecoveryCardViewState{std::move(targetLine), std::move(statusLine), std::move(rows)};
    };
    // The sample is taken two seconds after the start in the context, which leaves 118 of 120
    // seconds, the 1 分 58 秒 in the recovery case.
    const auto flow = [&](Phase phase, Mode mode, DashboardRecoveryState state,
                          std::optional<DashboardRecoveryContext> shown = std::nullopt) {
        return RecoveryFacts{status(target(), phase, mode), {}, state, std::move(shown),
                             dateFromSecondsSince1970(1'700'000'002.0), now};
    };
    // A changed copy of the task. The facts keep a pointer to it, so it has to stay alive until
    // the table has been run. Its impact text must reach the panel unchanged as the reason why the
    // process cannot be ended.
    auto isProtected = task;
    isProtected.canTerminate = false;
    isProtected.terminationImpact = "系统进程受保护";

    // Each expected view lists, in order, impact header, process card, recommendation, impact
    // text, button title, enabled flag, button label and value, result card and recovery card. The
    // title also begins the button label, so both change together from phase to phase.
    const struct {
        const char* name;
        OperationFacts operation;
        RecoveryFacts recovery;
        View view;
    } cases[] = {
        {"nothing selected",
         OperationFacts{nullptr, std::nullopt, std::nullopt, false, "采集两个样本后会按持续负载排序。"},
         RecoveryFacts{},
         {std::nullopt, std::nullopt, "采集两个样本后会按持续负载排序。", "选择进程后显示结束操作的影响范围。",
          "结束选中进程", false, "结束选中进程", "不可结束", std::nullopt, recovery(std::nullopt, idle)}},
        {"a protected process",
         OperationFacts{&isProtected, target(), std::nullopt, false, "Stop the build"},
         RecoveryFacts{},
         {low, makeCard, "Stop the build", "系统进程受保护", "结束主要进程", false, "结束主要进程 make，PID 48213",
          "不可结束", std::nullopt, recovery(std::nullopt, idle)}},
        // A pending request changes nothing until it is confirmed: the same view.
        {"an endable target, or one awaiting confirmation",
         facts(target(), true),
         RecoveryFacts{},
         {low, makeCard, "Stop the build", "impact of Build", "结束主要进程", true, "结束主要进程 make，PID 48213",
          "可结束", std::nullopt, recovery(std::nullopt, idle)}},
        {"verifying",
         facts(target(), false, status(target(), Phase::verifying, Mode::graceful)),
         flow(Phase::verifying, Mode::graceful, DashboardRecoveryState::idle, context),
         {low, makeCard, "Stop the build", "impact of Build", "正在结束…", false, "正在结束… make，PID 48213",
          "不可结束", result(Phase::verifying, Mode::graceful),
          recovery("make · PID 48213", "正在确认原进程是否退出，通常不超过 2 秒。")}},
        {"unresponsive",
         facts(target(), true, status(target(), Phase::unresponsive, Mode::graceful)),
         flow(Phase::unresponsive, Mode::graceful, DashboardRecoveryState::terminationFailed),
         {low, makeCard, "Stop the build", terminationImpactText(facts(target(), true, status(target(), Phase::unresponsive, Mode::graceful))),
          "强制结束", true, "强制结束 make，PID 48213", "可结束", result(Phase::unresponsive, Mode::graceful),
          recovery("make · PID 48213", "进程仍在运行；如需继续，可再次确认强制结束。")}},
        {"failed forced",
         facts(target(), false, status(target(), Phase::failed, Mode::forced)),
         RecoveryFacts{status(target(), Phase::failed, Mode::forced), std::string("make：没有权限"),
                       DashboardRecoveryState::terminationFailed, std::nullopt, std::nullopt, std::nullopt},
         {low, makeCard, "Stop the build", "impact of Build", "强制结束失败", false, "强制结束失败 make，PID 48213",
          "不可结束", result(Phase::failed, Mode::forced, "make：没有权限"),
          recovery("make · PID 48213", "强制结束未生效，建议打开活动监视器进一步检查。")}},
        // The user moved on to another process while the check runs: the button is
        // that process's, the cards still the ended one's.
        {"a recovery running",
         facts(helper(), true),
         flow(Phase::exited, Mode::graceful, DashboardRecoveryState::recovering, context),
         {low, View::ProcessCard{"helper", "应用辅助服务", "PID 48300 · CPU 1% · 内存 12 MB · 磁盘 0 B/s · 1 分钟"},
          "Stop the build", terminationImpactText(facts(helper(), true)), "结束选中进程", true,
          "结束选中进程 helper，PID 48300", "可结束", result(Phase::exited, Mode::graceful),
          recovery("make · PID 48213 · 最近一次操作", "正在验证结束该进程后的整机变化 · 剩余约 1 分 58 秒",
                   {{"系统 CPU", "85% → 40%"}, {"温度", "82.0°C → 64.0°C"}})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the complete state, so a change in one field that was meant for another
        // situation is noticed as well.
        EXPECT_EQ(processOperationViewState(c.operation, c.recovery), c.view);
    }

    // Written out in full because the table above takes this value from the tested function itself
    // and would not notice a wrong title, target or detail.
    const TerminationResultViewState failed = result(Phase::failed, Mode::forced, "make：没有权限");
    EXPECT_EQ(failed, (TerminationResultViewState{Phase::failed, terminationPhaseStyle(Phase::failed), "强制结束失败",
                                                  "make · PID 48213", "make：没有权限"}));
}

}  // namespace
}  // namespace quelvara
