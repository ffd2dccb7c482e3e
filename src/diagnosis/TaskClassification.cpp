/*
 * Sorts an application's load into a kind of work by searching its lower-cased names and commands
 * for known tokens, then builds the localized texts shown for it. The constructor drives this:
 * kindOf picks the kind, textsFor supplies that kind's wording, and detailLine, supportingFacts
 * and protectionMessage fill in the rest. The search tables all derive from kindTokens and share
 * one bit numbering, so a change to the lists carries through to them. Between calls, state
 * survives only in the caller's scratch buffer and in a table packed once on first use.
 */
#include "diagnosis/TaskClassification.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <tuple>

#include "diagnosis/ProcessTerminationController.h"
#include "diagnosis/TextOrder.h"
#include "services/Localization.h"
#include "services/NumberText.h"
#include "services/UnitFormatters.h"

namespace quelvara {
namespace {

struct KindTokens {
    TaskKind kind;
    std::array<std::string_view, 5> tokens;  // empty entries are unused
};

// Tested in this order; the first list with a hit decides. The tokens with a
// leading space only match a word that follows another word.
constexpr std::array<KindTokens, 7> kindTokens{{
    {TaskKind::test, {"vitest", "jest", "pytest", "playwright", " test"}},
    {TaskKind::build, {"xcodebuild", "swiftc", "clang", " build", ""}},
    {TaskKind::indexing, {"sourcekit", "mdworker", "spotlight", "index", ""}},
    {TaskKind::container, {"docker", "containerd", "com.docker", "", ""}},
    {TaskKind::developmentServer, {" dev", " start", " serve", "vite", "next-server"}},
    {TaskKind::browser, {"chrome", "safari", "renderer", "firefox", ""}},
    {TaskKind::codex, {"codex", "", "", "", ""}},
}};

constexpr std::size_t kTokensPerKind = std::tuple_size_v<decltype(KindTokens::tokens)>;
// Sets of tokens are kept in 64-bit words. Seven lists of five slots use bits 0 to 34; twelve
// lists would still fit, thirteen would not.
static_assert(kindTokens.size() * kTokensPerKind <= 64);
// A longer token would be cut to its first 16 bytes when packed and match too much; one holding a
// zero byte could match into the padding after the text.
static_assert(std::all_of(kindTokens.begin(), kindTokens.end(), [](const KindTokens& entry) {
    return std::all_of(entry.tokens.begin(), entry.tokens.end(), [](std::string_view token) {
        return token.size() <= 16 && token.find('\0') == std::string_view::npos;
    });
}));

// The tokens by their first byte, the bytes in order of first use: bit
// k * kTokensPerKind + i is token i of list k.
struct FirstByte {
    char byte = 0;
    // Zero marks the unused tail of the table, where the search stops.
    std::uint64_t tokens = 0;
};
// Example: "vitest" is token 0 of list 0 and "vite" token 3 of list 4, so the entry for 'v' has
// bits 0 and 23 set.
constexpr auto tokensByFirstByte = [] {
    std::array<FirstByte, kindTokens.size() * kTokensPerKind> table{};
    std::size_t used = 0;
    for (std::size_t k = 0; k < kindTokens.size(); ++k) {
        for (std::size_t i = 0; i < kTokensPerKind; ++i) {
            const std::string_view token = kindTokens[k].tokens[i];
            // An empty slot has no first byte to file it under. Leaving its bit out also keeps it
            // from the comparison, where its all-zero masks would match any text.
            if (token.empty()) continue;
            std::size_t at = 0;
            while (at < used && table[at].byte != token.front()) ++at;
            if (at == used) table[used++].byte = token.front();
            table[at].tokens |= std::uint64_t{1} << (k * kTokensPerKind + i);
        }
    }
    return table;
}();
// The low five bits, which belong to the list tested first.
constexpr std::uint64_t kFirstListTokens = (std::uint64_t{1} << kTokensPerKind) - 1;

// A token as two words and masks, compared against 16 bytes read at once.
struct PackedToken {
    // For "jest" the first mask covers four bytes and the second is zero, so the second word then
    // matches whatever follows.
    std::uint64_t words[2] = {0, 0};
    std::uint64_t masks[2] = {0, 0};
};
// Both the width of a packed token and the number of zero bytes put after the text; the two must
// stay equal.
constexpr std::size_t kPadding = 16;

// Copies instead of casting because the address may be unaligned. Tokens and text are loaded the
// same way, so the machine's byte order does not affect the comparison.
std::uint64_t load64(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Filled on the first call, since load64 cannot run at compile time. The language guarantees a
// single initialization even if several threads arrive together.
const std::array<PackedToken, kindTokens.size() * kTokensPerKind>& packedTokens() {
    static const auto packed = [] {
        std::array<PackedToken, kindTokens.size() * kTokensPerKind> table{};
        for (std::size_t bit = 0; bit < table.size(); ++bit) {
            // Reverses the bit numbering: bit 23 gives list 23 / 5 = 4 and slot 23 % 5 = 3, which
            // is "vite".
            const std::string_view token = kindTokens[bit / kTokensPerKind].tokens[bit % kTokensPerKind];
            char bytes[kPadding] = {};
            char ones[kPadding] = {};
            std::memcpy(bytes, token.data(), std::min(token.size(), kPadding));
            std::memset(ones, 0xFF, std::min(token.size(), kPadding));
            for (int w = 0; w < 2; ++w) {
                table[bit].words[w] = load64(bytes + 8 * w);
                table[bit].masks[w] = load64(ones + 8 * w);
            }
        }
        return table;
    }();
    return packed;
}

struct KindTexts {
    const char* title;  // "%@" takes the application
    const char* recommendation;
    const char* impact;
    const char* symbol;
    bool confidentWithProject;  // high with a project, else medium
    DiagnosisConfidence confidence;
};

KindTexts textsFor(TaskKind kind) {
    using C = DiagnosisConfidence;
    switch (kind) {
        case TaskKind::test:
            return {"%@ 正在运行测试任务。", "测试仍在持续占用资源；如确认不再需要，可结束目标进程，这会中断测试。",
                    "会中断当前测试，不会删除项目文件。", "checkmark.circle", true, C::medium};
        case TaskKind::build:
            return {"%@ 正在编译项目。", "编译通常会自行结束，建议先等待；确认卡住后再终止。",
                    "会中断当前编译，已生成的源文件不会被删除。", "hammer.fill", true, C::medium};
        case TaskKind::indexing:
            return {"%@ 正在执行索引任务。", "索引通常可等待完成；频繁重复时再检查项目或系统状态。",
                    "终止可能让索引稍后重新开始。", "magnifyingglass", false, C::medium};
        case TaskKind::container:
            return {"Docker 相关进程正在持续占用资源。", "先检查正在运行的容器；不要直接结束整个 Docker 宿主。",
                    "可能中断关联容器或本地开发服务。", "shippingbox.fill", false, C::medium};
        case TaskKind::developmentServer:
            return {"%@ 正在运行本地开发服务。", "仍在开发时保留；项目暂时不用时可以结束。",
                    "会停止本地开发服务，浏览器中的本地页面将无法访问。", "network", true, C::medium};
        case TaskKind::browser:
            return {"%@ 的浏览器进程正在持续活跃。", "先使用浏览器任务管理器定位页面，不建议直接退出整个浏览器。",
                    "可能关闭关联页面或扩展进程。", "globe", false, C::medium};
        case TaskKind::codex:
            return {"Codex 正在执行持续计算任务。", "如果任务仍在推进，建议等待；确认卡住后可结束目标子进程。",
                    "会中断当前 Codex 子任务，不会删除项目文件。", "terminal", true, C::medium};
        case TaskKind::unknown:
            break;
    }
    return {"%@ 存在未归因的持续负载。", "先观察任务用途；证据不足时不建议直接结束。",
            "用途尚未识别。结束会立即中断该进程，未保存的工作可能丢失；仅在确认不再需要时继续。", "gearshape.2", false,
            C::low};
}

// The container and codex titles contain no "%@", so they are looked up without an argument.
std::string title(const char* text, const std::string& application) {
    if (std::string_view(text).find("%@") != std::string_view::npos) {
        return localizedFormat(text, {application});
    }
    return localized(text);
}

}  // namespace

TaskKind TaskClassification::kindOf(const ApplicationLoad& load) {
    TaskClassificationScratch scratch;
    return kindOf(load, scratch);
}

TaskKind TaskClassification::kindOf(const ApplicationLoad& load, TaskClassificationScratch& scratch) {
    std::string& haystack = scratch.haystack;
    haystack = load.application;
    for (const auto& process : load.processes) {
        // The separator keeps words from joining: "vi" followed by "test" must not read as
        // "vitest". It also lets a token with a leading space match at the start of a process name
        // or command.
        haystack += ' ';
        haystack += process.name;
        haystack += ' ';
        haystack += process.command.command;
    }
    lowercase(haystack);
    // Each first byte is looked for once, and every token starting with it is
    // compared where it occurs; then the lists decide in order. A hit of the
    // first list decides at once.
    std::uint64_t found = 0;
    // Taken after lowercasing, which can change the byte length of non-ASCII text, and before the
    // padding is added.
    const std::size_t size = haystack.size();
    // Zero bytes after the text let every comparison read 16 bytes; no token
    // holds a zero byte, so none matches into them.
    haystack.append(kPadding, '\0');
    const auto& packed = packedTokens();
    // Fetched only after the append, which may move the buffer.
    const char* const begin = haystack.data();
    const char* const end = begin + size;
    for (const FirstByte& first : tokensByFirstByte) {
        if (first.tokens == 0) break;
        for (const char* at = begin; at < end; ++at) {
            at = static_cast<const char*>(std::memchr(at, first.byte, static_cast<std::size_t>(end - at)));
            if (at == nullptr) break;
            // At the last text byte this reads 15 bytes beyond it, still inside the padding.
            const std::uint64_t here[2] = {load64(at), load64(at + 8)};
            // Tokens already found are skipped; candidates & (candidates - 1) clears the lowest
            // set bit, so each remaining token is compared once per position.
            for (std::uint64_t candidates = first.tokens & ~found; candidates != 0; candidates &= candidates - 1) {
                const int bit = std::countr_zero(candidates);
                const PackedToken& token = packed[bit];
                if ((here[0] & token.masks[0]) == token.words[0] && (here[1] & token.masks[1]) == token.words[1]) {
                    found |= std::uint64_t{1} << bit;
                }
            }
            // Only the first list may decide early. A hit of any other list could still be
            // outranked by a token whose first byte comes later in the table.
            if (found & kFirstListTokens) return kindTokens.front().kind;
        }
    }
    for (std::size_t k = 0; k < kindTokens.size(); ++k) {
        // With "docker" (bit 15) and "chrome" (bit 25) both found, list 3 is reached before list 5
        // and the result is container, wherever they stood in the text.
        if ((found >> (k * kTokensPerKind)) & ((std::uint64_t{1} << kTokensPerKind) - 1)) {
            return kindTokens[k].kind;
        }
    }
    return TaskKind::unknown;
}

std::string TaskClassification::detailLine(const std::string& command, const std::optional<std::string>& project,
                                           std::size_t processCount) {
    // A project takes precedence over the process count, which is then not shown.
    if (project) {
        return command + " \u00B7 " + *project;
    }
    if (processCount < 2) {
        return command;
    }
    return localizedFormat("%@ · %d 个进程", {command, static_cast<std::int64_t>(processCount)});
}

std::string TaskClassification::supportingFacts(const ApplicationLoad& load) {
    double cpu = 0;
    double disk = 0;
    for (const auto& process : load.processes) {
        cpu += process.cpuPercent;
        disk += process.diskBytesPerSecond;
    }
    // Rounded after summing: three processes at 0.4% show 1%, where rounding each first would show
    // 0%.
    return supportingFacts(static_cast<std::int64_t>(roundHalfAwayFromZero(cpu)), formatDuration(load.duration()),
                           formatByteRate(disk));
}

std::string TaskClassification::supportingFacts(std::int64_t roundedCPU, const std::string& duration,
                                                const std::string& disk) {
    return localizedFormat("CPU %d%%  ·  已持续 %@  ·  磁盘 %@", {roundedCPU, duration, disk});
}

std::optional<std::string> TaskClassification::protectionMessage(const ProcessMetric& target,
                                                                 const ProcessTerminationController* controller) {
    if (ProcessTerminationController::isSystemPath(target.identity.executablePath)) {
        return localized("这是由系统托管的后台服务，Quelvara 不提供结束操作。");
    }
    if (ProcessTerminationController::isProtectedName(target.name)) {
        return localized("这是受保护的系统进程，Quelvara 不提供结束操作。");
    }
    // Needs a controller to ask; without one this check is skipped and only the path and name
    // checks protect the target.
    if (controller && controller->isOutsideOwnLoginSession(target.loginSession)) {
        return localized("这是受保护的系统进程，Quelvara 不提供结束操作。");
    }
    return std::nullopt;
}

TaskClassification::TaskClassification(const ApplicationLoad& load, const ProcessTerminationController* controller,
                                       TaskClassificationScratch* scratch) {
    kind = scratch != nullptr ? kindOf(load, *scratch) : kindOf(load);
    const KindTexts texts = textsFor(kind);
    const bool hasProject = load.target.command.project.has_value();
    detail = detailLine(load.target.command.command, load.target.command.project, load.processes.size());
    diagnosis.title = title(texts.title, load.application);
    // With a project, a test run is rated high, but indexing stays medium and unknown stays low.
    diagnosis.confidence = texts.confidentWithProject && hasProject ? DiagnosisConfidence::high : texts.confidence;
    diagnosis.recommendation = localized(texts.recommendation);
    diagnosis.supportingFacts = supportingFacts(load);
    symbolName = texts.symbol;
    // The reason replaces the kind's impact text, so impact and canTerminate must be set together.
    if (auto message = protectionMessage(load.target, controller)) {
        impact = std::move(*message);
        canTerminate = false;
    } else {
        impact = localized(texts.impact);
        canTerminate = true;
    }
}

}  // namespace quelvara
