/*
 * Feeds hand-built application loads to TaskClassification and checks the kind, texts, confidence
 * and protection it derives from them. loadOf turns a name and some process metrics into a load.
 * Fixed tables then pin single cases, while a randomized test compares kindOf with
 * kindByDefinition, a plain substring search that serves as the reference. Expected texts are
 * Chinese until a test calls chooseLanguage, so the order of assertions around that call matters.
 */
#include <gtest/gtest.h>

#include <random>

#include "diagnosis/DiagnosisTestSupport.h"
#include "diagnosis/TaskClassification.h"
#include "diagnosis/TextOrder.h"
#include "services/UnitFormatters.h"

namespace quelvara {
namespace {

using testing::proc;
using C = DiagnosisConfidence;

// Builds a load whose target is one of its own members. With no members, or an index past the end,
// the target keeps its default value and the load is judged by its application name and whatever
// members it has.
ApplicationLoad loadOf(std::string application, std::vector<ProcessMetric> members, std::size_t targetIndex = 0) {
    ApplicationLoad load;
    load.id = "task-1";
    load.application = std::move(application);
    // The target has to be copied before the next line moves the vector away; with the two
    // swapped, members would no longer be there to read.
    if (targetIndex < members.size()) load.target = members[targetIndex];
    load.processes = std::move(members);
    return load;
}

class TaskClassificationTest : public testing::DiagnosisTextTest {};

// Rows are chosen so that several lists could match or a near miss must not. "node test" with
// "vitest" holds " test", "vitest" and also "vite" from the development server list, and the
// earlier test list wins.
TEST_F(TaskClassificationTest, TheFirstTokenListWithAHitDecidesTheKind) {
    struct Case {
        const char* what;
        ApplicationLoad load;
        TaskKind kind;
    };
    // Tokens such as " start" begin with a space, so a load named "start" without members gives
    // the text "start" and no hit. For "npm" with member "x" and command "DEV", the joined text
    // "npm x dev" does contain " dev". The "pytes\0t" row passes its length of 7 because a plain C
    // string would end at the zero byte, and dropping that byte would spell "pytest".
    const std::vector<Case> cases = {
        {"vitest comes before the dev server's vite",
         loadOf("Terminal", {proc(1).named("zsh"), proc(2).named("node").command("node test"), proc(3).named("vitest")}),
         TaskKind::test},
        {"a verb after the base name", loadOf("node", {proc(1).named("node").command("node test")}), TaskKind::test},
        {"pytest", loadOf("python3", {proc(1).named("python3").command("python3 -m pytest")}), TaskKind::test},
        {"swiftc", loadOf("swiftc", {proc(1).named("swiftc")}), TaskKind::build},
        {"clang through a member", loadOf("make", {proc(1).named("make"), proc(2).named("clang-16")}), TaskKind::build},
        {"Index in the application name, any case", loadOf("MyINDEXer", {proc(1).named("worker")}), TaskKind::indexing},
        {"docker", loadOf("com.docker.backend", {proc(1).named("com.docker.backend")}), TaskKind::container},
        {"dev verb", loadOf("npm", {proc(1).named("npm").command("npm dev")}), TaskKind::developmentServer},
        {"next-server", loadOf("next-server", {proc(1).named("next-server")}), TaskKind::developmentServer},
        {"renderer", loadOf("Browser", {proc(1).named("Browser Renderer")}), TaskKind::browser},
        {"a renderer among Codex processes is a browser",
         loadOf("Codex", {proc(1).named("codex"), proc(2).named("renderer")}), TaskKind::browser},
        {"codex", loadOf("Codex", {proc(1).named("codex")}), TaskKind::codex},
        {"run is no token", loadOf("node", {proc(1).named("node").command("node run")}), TaskKind::unknown},
        {"a leading verb is the first word and never matches", loadOf("start", {}), TaskKind::unknown},
        {"upper-case ASCII", loadOf("PLAYWRIGHT", {}), TaskKind::test},
        {"KELVIN SIGN lower-cases to k", loadOf("SOURCE\xE2\x84\xAAIT", {}), TaskKind::indexing},
        {"a non-ASCII name elsewhere: still every letter lower-cased",
         loadOf("caf\xC3\xA9", {proc(1).named("DOCKER")}), TaskKind::container},
        {"a full-width letter is no ASCII letter", loadOf("\xEF\xBC\xA3ODEX", {}), TaskKind::unknown},
        {"a token across the member separator", loadOf("npm", {proc(1).named("x").command("DEV")}),
         TaskKind::developmentServer},
        {"a token cut short by the end of the text", loadOf("pytes", {}), TaskKind::unknown},
        {"a zero byte is part of the text", loadOf("x", {proc(1).named(std::string("pytes\0t", 7))}),
         TaskKind::unknown},
        {"a token longer than eight bytes", loadOf("containerd-shim", {}), TaskKind::container},
    };
    // The row's description is attached to the failure message, since the enum values alone would
    // not tell which row went wrong; EXPECT lets the remaining rows run.
    for (const auto& c : cases) {
        EXPECT_EQ(TaskClassification::kindOf(c.load), c.kind) << c.what;
    }
}

// The kind is the first token list any of whose tokens occurs in the lower-cased
// text of the application and every member's name and command.
TaskKind kindByDefinition(const ApplicationLoad& load) {
    // The order of the lists is the rule under test: a token of an earlier list wins even when a
    // later list's token stands further forward in the text. "codex renderer" is therefore a
    // browser, because that list precedes the codex one.
    static const std::vector<std::pair<TaskKind, std::vector<std::string>>> lists = {
        {TaskKind::test, {"vitest", "jest", "pytest", "playwright", " test"}},
        {TaskKind::build, {"xcodebuild", "swiftc", "clang", " build"}},
        {TaskKind::indexing, {"sourcekit", "mdworker", "spotlight", "index"}},
        {TaskKind::container, {"docker", "containerd", "com.docker"}},
        {TaskKind::developmentServer, {" dev", " start", " serve", "vite", "next-server"}},
        {TaskKind::browser, {"chrome", "safari", "renderer", "firefox"}},
        {TaskKind::codex, {"codex"}},
    };
    // The application comes first, then each member's name and command, each behind one space.
    // That space is what lets a token with a leading space match at the start of a name or
    // command.
    std::string text = load.application;
    for (const auto& p : load.processes) text += " " + p.name + " " + p.command.command;
    // Lower-casing happens once on the joined text, so a non-ASCII letter in one part puts the
    // whole text through the Unicode mapping, and KELVIN SIGN can complete "sourcekit".
    text = lowercased(text);
    for (const auto& [kind, tokens] : lists) {
        for (const auto& token : tokens) {
            if (text.find(token) != std::string::npos) return kind;
        }
    }
    // No token occurred in the text; an empty load ends here too.
    return TaskKind::unknown;
}

// Random concatenation reaches token boundaries that a table would miss. "docke" and "r" join to
// "docker", while "vite" followed by "st" changes the kind from development server to test.
TEST_F(TaskClassificationTest, TheKindOfPiecedTogetherTextsIsTheKindByDefinition) {
    const std::string pieces[] = {"vite", "st", " ", "TEST", "De", "v", "x", "docke", "r", "codex", "\xE2\x84\xAA",
                                  "sourcekit", "next-serve", "Chrome", "build", std::string(1, '\0'), "caf\xC3\xA9",
                                  "containe", "rd", "spot", "light", "jes", "t", "play", "wright", "mdworker"};
    // The fixed seed makes a failing round come back on the next run with the same standard
    // library.
    std::mt19937 rng(7);
    // Gives an index from 0 to n - 1. n must be at least 1, because 0 - 1 would wrap to the
    // largest size_t.
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    const auto text = [&] {
        std::string made;
        // The count is drawn once, as the loop starts, so a text has 0 to 4 pieces and may be
        // empty.
        for (std::size_t i = pick(5); i > 0; --i) made += pieces[pick(std::size(pieces))];
        return made;
    };
    for (int round = 0; round < 3000; ++round) {
        ApplicationLoad load;
        load.application = text();
        // Zero to three processes, so loads with nothing but an application name are covered as
        // well.
        for (std::size_t i = pick(4); i > 0; --i) {
            ProcessMetric p;
            p.name = text();
            p.command.command = text();
            load.processes.push_back(p);
        }
        // ASSERT stops at the first mismatch instead of reporting up to 3000 of them.
        ASSERT_EQ(TaskClassification::kindOf(load), kindByDefinition(load)) << load.application;
    }
}

// Each row is classified with and without a project on its member. A project lifts test, build,
// development server and codex from medium to high; the other kinds keep one confidence either
// way.
TEST_F(TaskClassificationTest, EachKindCarriesItsTextsSymbolAndConfidence) {
    struct Case {
        ProcessMetric member;
        TaskKind kind;
        const char* title;
        const char* recommendation;
        const char* impact;
        const char* symbol;
        C withProject;
        C withoutProject;
    };
    // The container and codex titles are fixed texts, whereas the other titles start with the
    // application name, here "App".
    const std::vector<Case> cases = {
        {proc(1).named("jest"), TaskKind::test, "App 正在运行测试任务。",
         "测试仍在持续占用资源；如确认不再需要，可结束目标进程，这会中断测试。", "会中断当前测试，不会删除项目文件。",
         "checkmark.circle", C::high, C::medium},
        {proc(1).named("xcodebuild"), TaskKind::build, "App 正在编译项目。",
         "编译通常会自行结束，建议先等待；确认卡住后再终止。", "会中断当前编译，已生成的源文件不会被删除。", "hammer.fill",
         C::high, C::medium},
        {proc(1).named("sourcekit-lsp"), TaskKind::indexing, "App 正在执行索引任务。",
         "索引通常可等待完成；频繁重复时再检查项目或系统状态。", "终止可能让索引稍后重新开始。", "magnifyingglass",
         C::medium, C::medium},
        {proc(1).named("containerd"), TaskKind::container, "Docker 相关进程正在持续占用资源。",
         "先检查正在运行的容器；不要直接结束整个 Docker 宿主。", "可能中断关联容器或本地开发服务。", "shippingbox.fill",
         C::medium, C::medium},
        {proc(1).named("vite"), TaskKind::developmentServer, "App 正在运行本地开发服务。",
         "仍在开发时保留；项目暂时不用时可以结束。", "会停止本地开发服务，浏览器中的本地页面将无法访问。", "network",
         C::high, C::medium},
        {proc(1).named("firefox"), TaskKind::browser, "App 的浏览器进程正在持续活跃。",
         "先使用浏览器任务管理器定位页面，不建议直接退出整个浏览器。", "可能关闭关联页面或扩展进程。", "globe", C::medium,
         C::medium},
        {proc(1).named("codex"), TaskKind::codex, "Codex 正在执行持续计算任务。",
         "如果任务仍在推进，建议等待；确认卡住后可结束目标子进程。", "会中断当前 Codex 子任务，不会删除项目文件。",
         "terminal", C::high, C::medium},
        {proc(1).named("worker"), TaskKind::unknown, "App 存在未归因的持续负载。",
         "先观察任务用途；证据不足时不建议直接结束。",
         "用途尚未识别。结束会立即中断该进程，未保存的工作可能丢失；仅在确认不再需要时继续。", "gearshape.2", C::low,
         C::low},
    };
    for (const auto& c : cases) {
        for (const bool withProject : {true, false}) {
            // The row's member is copied, so a project set in the first pass does not leak into
            // the second one or into the English checks below.
            ProcessMetric member = c.member;
            if (withProject) member.command.project = "app";
            const TaskClassification classification(loadOf("App", {member}));
            EXPECT_EQ(classification.kind, c.kind) << c.symbol;
            EXPECT_EQ(classification.diagnosis.title, c.title);
            EXPECT_EQ(classification.diagnosis.recommendation, c.recommendation);
            EXPECT_EQ(classification.impact, c.impact);
            EXPECT_TRUE(classification.canTerminate);
            EXPECT_EQ(classification.symbolName, c.symbol);
            EXPECT_EQ(classification.diagnosis.confidence, withProject ? c.withProject : c.withoutProject)
                << c.symbol << (withProject ? " with project" : "");
        }
    }
    // From here on texts are looked up in English, so the Chinese comparisons above must stay
    // before this call.
    chooseLanguage("en");
    const TaskClassification english(loadOf("App", {proc(1).named("jest")}));
    EXPECT_EQ(english.diagnosis.title, "App is running tests.");
    // Every kind's texts have their English entries (no Chinese left).
    const auto hasChinese = [](const std::string& text) {
        // In UTF-8 the bytes E4 to E9 lead the characters U+4000 to U+9FFF, which hold the common
        // Chinese ideographs. They never occur as continuation bytes, so a hit is a real
        // character. The middle dot in the facts is C2 B7 and does not trigger it.
        return text.find_first_of("\xE4\xE5\xE6\xE7\xE8\xE9") != std::string::npos;
    };
    for (const auto& c : cases) {
        const TaskClassification translated(loadOf("App", {c.member}));
        EXPECT_FALSE(hasChinese(translated.diagnosis.title)) << translated.diagnosis.title;
        EXPECT_FALSE(hasChinese(translated.diagnosis.recommendation)) << translated.diagnosis.recommendation;
        EXPECT_FALSE(hasChinese(translated.impact)) << translated.impact;
        EXPECT_FALSE(hasChinese(translated.diagnosis.supportingFacts)) << translated.diagnosis.supportingFacts;
    }
    // One target is protected by its name and the next by its path, which covers both messages;
    // each call therefore returns a value that can be dereferenced.
    EXPECT_FALSE(hasChinese(*TaskClassification::protectionMessage(proc(1).named("WindowServer"))));
    EXPECT_FALSE(hasChinese(*TaskClassification::protectionMessage(proc(1).exe("/usr/sbin/x"))));
}

// A project takes precedence over the process count: three processes with project "app" show only
// the project. Without one, the count appears from two processes upward, so 1 and 0 both leave the
// bare name.
TEST_F(TaskClassificationTest, DetailLineWithProjectOrProcessCount) {
    EXPECT_EQ(TaskClassification::detailLine("swiftc", "app", 3), "swiftc \u00B7 app");
    EXPECT_EQ(TaskClassification::detailLine("swiftc", std::nullopt, 1), "swiftc");
    EXPECT_EQ(TaskClassification::detailLine("swiftc", std::nullopt, 0), "swiftc");
    EXPECT_EQ(TaskClassification::detailLine("swiftc", std::nullopt, 3), "swiftc · 3 个进程");
    chooseLanguage("en");
    EXPECT_EQ(TaskClassification::detailLine("swiftc", std::nullopt, 3), "swiftc · 3 processes");

    // Goes through the constructor instead of the static function, showing that the count is taken
    // from the load's three members.
    const auto load = loadOf("swiftc", {proc(1).command("swiftc"), proc(2), proc(3)});
    EXPECT_EQ(TaskClassification(load).detail, "swiftc · 3 processes");
}

// 0.5 is the telling row: rounding half to even would give 0%, while the expected text says 1%.
// 49.4 guards against plain rounding up.
TEST_F(TaskClassificationTest, SupportingFactsRoundTheProcessorSumHalfAwayFromZero) {
    struct Case {
        double first;
        const char* cpu;
    };
    for (const Case c : {Case{49.5, "CPU 50%"}, Case{49.4, "CPU 49%"}, Case{0.5, "CPU 1%"}}) {
        // The second process adds no CPU, so the sum equals the first value. Its 30 seconds are
        // not added to the 90, but its 500 bytes per second are, giving 1500.
        const auto load = loadOf("x", {proc(1).cpu(c.first).running(90).disk(1'000), proc(2).cpu(0).running(30).disk(500)});
        EXPECT_EQ(TaskClassification::supportingFacts(load),
                  std::string(c.cpu) + "  ·  已持续 " + formatDuration(90) + "  ·  磁盘 " + formatByteRate(1'500));
    }
}

// A message from protectionMessage and canTerminate are two views of one decision: the
// classification can be terminated exactly when there is no message.
TEST_F(TaskClassificationTest, ProtectedTargetsKeepTheirKindButCannotBeEnded) {
    struct Case {
        const char* what;
        ProcessMetric target;
        std::optional<std::string> message;
    };
    const std::string managed = "这是由系统托管的后台服务，Quelvara 不提供结束操作。";
    const std::string protectedText = "这是受保护的系统进程，Quelvara 不提供结束操作。";
    // The path is tested before the name, so WindowServer below /System gets the managed text, and
    // the same name in /opt/ws gets the protected one. gnome-shell in /usr/bin is caught by its
    // name.
    const std::vector<Case> cases = {
        {"system path first, even with a protected name",
         proc(1).named("WindowServer").exe("/System/Library/PrivateFrameworks/x"), managed},
        {"Linux system path", proc(1).named("jest").exe("/usr/lib/systemd/systemd-journald"), managed},
        {"protected name outside the prefixes", proc(1).named("WindowServer").exe("/opt/ws"), protectedText},
        {"Linux session process", proc(1).named("gnome-shell").exe("/usr/bin/gnome-shell"), protectedText},
        {"whole-name match only", proc(1).named("launchctl"), std::nullopt},
        {"prefixes are case-sensitive", proc(1).named("jest").exe("/USR/SBIN/x"), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TaskClassification::protectionMessage(c.target), c.message) << c.what;
        const TaskClassification classification(loadOf("App", {c.target}));
        EXPECT_EQ(classification.canTerminate, !c.message) << c.what;
        if (c.message) {
            // For a protected target the message takes the place of the kind's usual impact text.
            EXPECT_EQ(classification.impact, *c.message) << c.what;
        }
    }
    // Protection changes neither kind nor title: jest in /usr/sbin is still described as a test
    // run.
    const TaskClassification jest(loadOf("App", {proc(1).named("jest").exe("/usr/sbin/jest")}));
    EXPECT_EQ(jest.kind, TaskKind::test);
    EXPECT_EQ(jest.diagnosis.title, "App 正在运行测试任务。");
}

}  // namespace
}  // namespace quelvara
