#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quelvara
