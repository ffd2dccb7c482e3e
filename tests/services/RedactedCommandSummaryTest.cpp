/*
 * Checks how a process's executable, arguments and working directory are reduced to a short
 * command and a project name. The command keeps the executable's base name plus at most one known
 * verb, so paths, options and other arguments do not appear in it. The project is the last folder
 * of the lexically cleaned path, withheld for the root and for home folders. RedactionTest fixes
 * the home folder so that the expected results do not depend on the machine; the plain TEST cases
 * use the real one or need none.
 */
#include <gtest/gtest.h>

#include "LocalizationTestSupport.h"
#include "services/RedactedCommandSummary.h"

using namespace quelvara;
using quelvara::testing::LocalizedTest;

namespace {

// Puts a known home folder in place for one test and the real one back afterwards.
class RedactionTest : public LocalizedTest {
protected:
    void SetUp() override {
        LocalizedTest::SetUp();
        // Must be read before the next line replaces it. The value may be empty, as a user can
        // lack a home folder, and TearDown passes that back unchanged.
        saved_ = RedactedCommandSummary::homeDirectory();
        // The trailing slash is deliberate input: "/srv/builder" must still be recognised as this
        // home.
        RedactedCommandSummary::setHomeDirectory("/srv/builder/");
    }
    void TearDown() override {
        RedactedCommandSummary::setHomeDirectory(saved_);
        LocalizedTest::TearDown();
    }

private:
    std::optional<std::string> saved_;
};

}  // namespace

TEST_F(RedactionTest, CommandIsTheBaseNamePlusTheFirstVerb) {
    struct Case {
        const char* executable;
        std::vector<std::string> arguments;
        const char* command;
    };
    // The search starts at argument 1 and stops at the first verb, so npm's path is skipped and
    // "run" wins over "dev". Arguments match whole words without regard to case and come out in
    // lower case: "BUILD" gives "build", while "testing" and " test" with its leading space give
    // nothing.
    const Case cases[] = {
        {"/opt/homebrew/bin/node", {"node", "/opt/homebrew/bin/npm", "run", "dev"}, "node run"},
        {"/usr/bin/make", {"make", "test"}, "make test"},
        {"/usr/bin/node", {"node", "server.js", "--watch"}, "node"},
        {"/Users/alice/.cargo/bin/cargo", {"cargo", "BUILD"}, "cargo build"},
        {"/usr/bin/Xvfb", {"Xvfb", "Start", "Lint"}, "Xvfb start"},
        {"/usr/bin/pytest", {"test"}, "pytest"},  // argument 0 is never a verb
        {"/usr/bin/pytest", {}, "pytest"},
        {"/usr/bin/npm", {"npm", "run-script", "testing", " test"}, "npm"},
        {"/usr/lib/jvm/bin/java/", {"java", "serve"}, "java serve"},
        {"relative/tool", {"tool", "watch"}, "tool watch"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RedactedCommandSummary::make(c.executable, c.arguments, std::nullopt).command, c.command)
            << c.executable;
    }
}

// The placeholder appears only when both base name and verb are missing. "/" has no base name
// either, and an empty executable with "dev" still yields "dev".
TEST_F(RedactionTest, EmptyCommandIsTheLocalizedUnknownTask) {
    EXPECT_EQ(RedactedCommandSummary::make("", {"x", "y"}, std::nullopt).command, "未知任务");
    writeTable("en", "a.strings", "\"未知任务\" = \"Unknown task\";\n");
    chooseLanguage("en");
    EXPECT_EQ(RedactedCommandSummary::make("/", {}, std::nullopt).command, "Unknown task");
    EXPECT_EQ(RedactedCommandSummary::make("", {"x", "dev"}, std::nullopt).command, "dev");
}

TEST_F(RedactionTest, ProjectIsTheLastFolderUnlessItIsRootUsersOrAHome) {
    struct Case {
        std::optional<std::string> directory;
        std::optional<std::string> project;
    };
    // Dots are resolved before the folder is judged: "/Users/alice/code/.." becomes "/Users/alice"
    // and is withheld, whereas "/Users/alice/code/../docs" gives "docs". Folder names compare
    // case-sensitively, so "/users/alice" is an ordinary folder and yields "alice".
    const Case cases[] = {
        {"/Users/alice/code/app", "app"},
        {"/Users/alice", std::nullopt},
        {"/Users", std::nullopt},
        {"/", std::nullopt},
        {"/tmp", "tmp"},
        {"/private/tmp", "tmp"},
        {"/Volumes/Work", "Work"},
        {"/users/alice", "alice"},
        {"/Users/alice/code/../docs", "docs"},
        {"/Users/alice/code/..", std::nullopt},
        {"/Users/alice/./code/", "code"},
        {"//tmp//x//", "x"},
        {"/..", std::nullopt},
        {"/tmp/a/../../..", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
        // Linux home folders.
        {"/home/alice", std::nullopt},
        {"/home", std::nullopt},
        {"/home/alice/src/quelvara", "quelvara"},
        {"/home/alice/src", "src"},
        {"/Home/alice", "alice"},
        {"/srv/builder", std::nullopt},  // the current user's home
        {"/srv/builder/x/..", std::nullopt},
        {"/srv/builder/site", "site"},
        {"/srv", "srv"},
        // Relative paths stay relative; a leading ".." cannot be named.
        {"..", std::nullopt},
        {"a/../..", std::nullopt},
        {"code/app", "app"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RedactedCommandSummary::projectName(c.directory), c.project)
            << c.directory.value_or("<none>");
    }
    const auto summary = RedactedCommandSummary::make("/usr/bin/make", {"make", "test"}, "/home/alice/work/site");
    EXPECT_EQ(summary, RedactedCommandSummary("make test", "site"));
}

// With no home set, "/srv/builder" is named like other folders, but direct children of "/home"
// stay withheld.
TEST_F(RedactionTest, WithoutAHomeOnlyTheFixedFoldersAreWithheld) {
    RedactedCommandSummary::setHomeDirectory(std::nullopt);
    EXPECT_EQ(RedactedCommandSummary::projectName("/srv/builder"), "builder");
    EXPECT_EQ(RedactedCommandSummary::projectName("/home/bob"), std::nullopt);
}

TEST(RedactedCommandSummary, RealHomeIsWithheld) {
    const auto home = RedactedCommandSummary::homeDirectory();
    // GTEST_SKIP returns from the test, so the dereference below is reached only with a value.
    if (!home) GTEST_SKIP() << "no password entry for this user";
    EXPECT_EQ(RedactedCommandSummary::projectName(*home), std::nullopt);
}

TEST(RedactedCommandSummary, VerbsAreTheEightLowercaseWords) {
    for (const char* verb : {"build", "dev", "lint", "run", "serve", "start", "test", "watch"}) {
        EXPECT_TRUE(RedactedCommandSummary::isCommandVerb(verb)) << verb;
    }
    // isCommandVerb itself is case-sensitive; make accepts "BUILD" even though "Build" fails here.
    for (const char* word : {"Build", "tests", "", "--watch", "make"}) {
        EXPECT_FALSE(RedactedCommandSummary::isCommandVerb(word)) << word;
    }
}

TEST(RedactedCommandSummary, StandardizesPathsLexically) {
    struct Case {
        const char* path;
        const char* standardized;
    };
    // An absolute path cannot climb above the root, so "/../a" is "/a". A relative path keeps the
    // steps it cannot resolve: in "a/../../b" the first ".." cancels "a" and the second remains.
    const Case cases[] = {
        {"/a/b/../c", "/a/c"}, {"/a/./b/", "/a/b"}, {"/../a", "/a"}, {"//", "/"},
        {"a/../../b", "../b"}, {"./a", "a"},        {"", ""},         {"/a/b/../../..", "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RedactedCommandSummary::standardizedPath(c.path), c.standardized) << c.path;
    }
}
