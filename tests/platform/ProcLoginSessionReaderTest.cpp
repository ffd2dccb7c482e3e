#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/ProcLoginSessionReader.h"
#include "platform/SystemProcessIdentityReader.h"
#include "platform/SystemProcessMetricReader.h"

namespace quelvara {
namespace {

const std::string kFixture = std::string(QUELVARA_FIXTURE_DIR) + "/proc-sessions";

TEST(ProcLoginSession, ParsesTheTwoNumbersAndTakesUnsetOrMalformedForNone) {
    struct Case {
        const char* loginUID;
        const char* sessionID;
        std::optional<LoginSession> session;
    };
    const Case cases[] = {
        {"1000", "3", LoginSession{1000, 3}},
        {"0\n", "12\n", LoginSession{0, 12}},
        {"4294967295", "4294967295", std::nullopt},  // outside any login
        {"1000", "4294967295", std::nullopt},
        {"4294967295", "3", std::nullopt},
        {"", "3", std::nullopt},
        {"1000", "3x", std::nullopt},
        {"-1", "3", std::nullopt},
        {"+5", "3", std::nullopt},
        {" 5", "3", std::nullopt},
        {"5\n\n", "3", std::nullopt},
        {"4294967296", "3", std::nullopt},  // beyond 32 bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseLoginSession(c.loginUID, c.sessionID), c.session) << c.loginUID << " / " << c.sessionID;
    }
}

TEST(ProcLoginSession, RootsProcessesCarryTheirSessionFromAProcTree) {
    SystemProcessMetricReader root(ProcFsProcessReader(kFixture, 100), 0);
    std::map<std::int32_t, std::optional<LoginSession>> sessions;
    for (const auto& metric : root.readProcesses(Date{})) sessions[metric.identity.pid] = metric.loginSession;
    const std::map<std::int32_t, std::optional<LoginSession>> expected{
        {10, std::nullopt},             // a daemon: unset
        {11, LoginSession{1000, 3}},    // a sudo shell of alice's login
        {12, LoginSession{1000, 4}},    // another login
        {13, std::nullopt},             // no audit files
        {14, std::nullopt},             // malformed
    };
    EXPECT_EQ(sessions, expected);

    // Another user's listing does not read sessions: the rule is about root only.
    SystemProcessMetricReader alice(ProcFsProcessReader(kFixture, 100), 1000);
    const auto listed = alice.readProcesses(Date{});
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].loginSession, std::nullopt);

    // The fresh read before a signal reads it for everyone.
    const SystemProcessIdentityReader reader(std::make_shared<ProcFsProcessReader>(kFixture, 100));
    EXPECT_EQ(reader.readTarget(11).target->loginSession, (LoginSession{1000, 3}));
    EXPECT_EQ(reader.readTarget(15).target->loginSession, (LoginSession{1000, 3}));
    EXPECT_EQ(reader.readTarget(10).target->loginSession, std::nullopt);
}

// Root's processes keep their session from read to read, refreshed with the
// other kept values; a new process with the pid gets its own at once.
TEST(ProcLoginSession, KeptForItsProcessAndNeverPassedToTheNextOneWithThePid) {
    char pattern[] = "/tmp/quelvara-sessions-XXXXXX";
    const std::filesystem::path tree = ::mkdtemp(pattern);
    std::filesystem::copy(kFixture, tree,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    const auto write = [&](const std::string& file, const std::string& text) {
        std::ofstream(tree / file, std::ios::binary | std::ios::trunc) << text;
    };
    const auto sessionOf = [](const std::vector<RawProcessMetric>& listed, std::int32_t pid) {
        for (const auto& metric : listed) {
            if (metric.identity.pid == pid) return metric.loginSession;
        }
        ADD_FAILURE() << "pid " << pid << " not listed";
        return std::optional<LoginSession>();
    };
    SystemProcessMetricReader root(ProcFsProcessReader(tree, 100), 0);
    Date at{};
    ASSERT_EQ(sessionOf(root.readProcesses(at), 11), (LoginSession{1000, 3}));

    // The same process logs in again: seen within one refresh period.
    write("11/sessionid", "9");
    std::uint64_t reads = 0;
    std::optional<LoginSession> seen;
    while (reads < SystemProcessMetricReader::summaryRefreshTicks && seen != LoginSession{1000, 9}) {
        ++reads;
        seen = sessionOf(root.readProcesses(at += Seconds(2)), 11);
    }
    EXPECT_EQ(seen, (LoginSession{1000, 9}));

    // Pid 11 reused by a daemon outside any login: no session, on the first read.
    write("11/stat", "11 (bash) S 1 11 11 0 -1 4194560 500 0 0 0 250 50 0 0 20 0 1 0 99999 123456789 300 "
                     "18446744073709551615 0 0 0 0 0 0 0 0 0 0 0 0 17 0 0 0 0 0 0");
    write("11/loginuid", "4294967295");
    write("11/sessionid", "4294967295");
    EXPECT_EQ(sessionOf(root.readProcesses(at += Seconds(2)), 11), std::nullopt);

    std::error_code ignored;
    std::filesystem::remove_all(tree, ignored);
}

}  // namespace
}  // namespace quelvara
