// Writing a sample's loads over the loads of another sample, with buffers kept
// from other samples, must give exactly what a fresh grouping gives, and both
// must match the grouping read rule by rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>

#include "diagnosis/ApplicationLoad.h"
#include "support/ReferenceLoads.h"
#include "diagnosis/DiagnosisTestSupport.h"

namespace quelvara {
namespace {

using quelvara::testing::referenceLoads;

using testing::proc;

// Names, commands, projects and some application names are drawn from here: short text and long,
// valid UTF-8 and broken, with and without codex in some letter case. oddLoads takes index 6 as
// its long stale text, so a new entry belongs after that one.
const char* const kTexts[] = {
    "",
    "zsh",
    "Node",
    "codex",
    "CoDeX-helper",
    "vitest",
    "a process name well past the small string buffer of the standard library 0123456789",
    "caf\xC3\xA9",
    "\xE2\x84\xAA",  // KELVIN SIGN
    "\xFF\xFE",
    "renderer",
};
// Three of the seven entries are null, so about three processes in seven carry no application of
// their own.
const char* const kApps[] = {
    nullptr,
    nullptr,
    nullptr,
    "org.example.A",
    "org.example.B",
    "com.example.Codex",
    "an application ID well past the small string buffer of the standard library",
};
// Two of the six are empty, which stands for an unknown unit. Units are drawn independently of the
// application, so a process's unit and application may disagree.
const char* const kUnits[] = {
    "",
    "",
    "/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.example.A-11.scope",
    "/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.example.A-12.scope",
    "/user.slice/user-1000.slice/user@1000.service/app.slice/app-org.example.T.slice/vte-spawn-1.scope",
    "/user.slice/user-1000.slice/user@1000.service/init.scope",
};
// Given to about one process in eight, so that walks up the ancestry also meet parents that cut
// them by name.
const char* const kSessionNames[] = {"systemd", "gnome-shell", "plasmashell"};

// A sample of `count` processes from `seed`. With `pidRange` near `count`,
// pids repeat and parents form cycles and self-loops; parents past the range
// are absent from the sample.
std::vector<ProcessMetric> randomSample(std::uint32_t seed, int count, int pidRange) {
    // The seed alone sets the generator's state, so a failing seed gives the same sample again
    // with the same standard library.
    std::mt19937 rng(seed);
    // Gives 0 to n - 1, so n must be at least 1.
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::vector<ProcessMetric> processes;
    for (int i = 0; i < count; ++i) {
        // With a pidRange of 4, pids run from 1 to 4 and parents from 0 to 6; parents 0, 5 and 6
        // are then the absent ones.
        ProcessMetric p = proc(1 + pick(pidRange)).parent(pick(pidRange + 3));
        p.name = pick(8) == 0 ? kSessionNames[pick(static_cast<int>(std::size(kSessionNames)))]
                              : kTexts[pick(static_cast<int>(std::size(kTexts)))];
        p.command.command = kTexts[pick(static_cast<int>(std::size(kTexts)))];
        if (pick(3) == 0) p.command.project = kTexts[pick(static_cast<int>(std::size(kTexts)))];
        p.unit = kUnits[pick(static_cast<int>(std::size(kUnits)))];
        if (const char* app = kApps[pick(static_cast<int>(std::size(kApps)))]) {
            // About half the time the name is a random text instead of the ID, so processes with
            // one application ID can carry different names.
            p.application = ProcessApplication{app, pick(2) ? app : kTexts[pick(static_cast<int>(std::size(kTexts)))]};
        }
        // Leading a session and having a terminal are drawn separately, because a walk ends at a
        // process only when both hold: about one in fifteen here.
        if (pick(5) == 0) p.sessionID = p.identity.pid;
        p.hasControllingTerminal = pick(3) == 0;
        // Few distinct values (0 to 12.5 in steps of 2.5, and four disk rates below) make ties
        // common, so the tie rules for targets and for the order of loads are exercised too.
        p.cpuPercent = pick(8) == 0 ? std::nan("") : pick(6) * 2.5;
        p.diskBytesPerSecond = pick(4) * 1.0e6;
        p.residentBytes = static_cast<std::uint64_t>(pick(1000)) << 20;
        p.duration = pick(100);
        if (pick(4) == 0) p.loginSession = LoginSession{1000, static_cast<std::uint32_t>(pick(3))};
        processes.push_back(std::move(p));
    }
    return processes;
}

// NaN is never equal to itself; the comparisons below want "the same value".
std::vector<ApplicationLoad> comparable(std::vector<ApplicationLoad> loads) {
    const auto settle = [](ProcessMetric& p) {
        if (std::isnan(p.cpuPercent)) p.cpuPercent = -1e300;
    };
    for (auto& load : loads) {
        settle(load.target);
        for (auto& p : load.processes) settle(p);
    }
    return loads;
}

// Text for failure messages. It shows IDs, names, pids and targets, so two lists that differ in
// another field print alike.
std::string outline(const std::vector<ApplicationLoad>& loads) {
    std::ostringstream out;
    for (const auto& load : loads) {
        out << load.id << " '" << load.application << "' [";
        for (const auto& p : load.processes) out << p.identity.pid << ' ';
        out << "] target " << load.target.identity.pid << "\n";
    }
    return out.str();
}

void expectSame(const std::vector<ApplicationLoad>& actual, const std::vector<ApplicationLoad>& expected,
                const std::string& what) {
    // Lists are compared element by element, so the order of the loads and of their members counts
    // as well. The outlines are built only when the check fails.
    EXPECT_TRUE(comparable(actual) == comparable(expected))
        << what << "\nactual:\n" << outline(actual) << "expected:\n" << outline(expected);
}

// Loads in states no grouping leaves behind: ids that do not parse, repeat or
// belong to other loads, stale members and texts.
std::vector<ApplicationLoad> oddLoads(const std::vector<ApplicationLoad>& fresh) {
    std::vector<ApplicationLoad> odd(3);
    odd[0].id = "task-";
    odd[1].id = "task-zz";
    // An ID that has the right prefix but no hex digits after it, on a load that does hold
    // members.
    odd[1].processes = randomSample(99, 7, 5);
    odd[2].id = "not a task";
    odd[2].applicationID = "stale";
    for (const auto& load : fresh) {
        ApplicationLoad twin = load;  // same id, other content: twice
        // Pid 4242 lies above the largest pidRange in use, 3000, so this member cannot belong to
        // the sample and must be gone from the result.
        twin.processes.insert(twin.processes.begin(), proc(4242).named(kTexts[6]));
        twin.application = kTexts[6];
        twin.applicationID.reset();
        twin.target = proc(1);
        odd.push_back(twin);
        // The copy has to be pushed first, since this line moves the twin away. A fresh list of n
        // loads thus gives 3 + 2n odd ones.
        odd.push_back(std::move(twin));
    }
    std::reverse(odd.begin(), odd.end());
    return odd;
}

TEST(ApplicationLoadRecycling, WritingOverAnyEarlierLoadsGivesTheFreshResult) {
    struct Shape {
        int count;
        int pidRange;
    };
    // Six processes on four pids must repeat some; 40 on 400 leaves most parents absent. Seeds 7,
    // 14 and so on take the empty sample, so the carried list shrinks to nothing and has to grow
    // again.
    const Shape shapes[] = {{0, 1}, {1, 1}, {6, 4}, {40, 30}, {40, 400}, {300, 250}, {300, 3000}};
    std::vector<ApplicationLoad> carried;  // one list through every sample, as the store keeps it
    ApplicationLoad::Scratch scratch;      // and one set of buffers
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        const Shape shape = shapes[seed % std::size(shapes)];
        const auto processes = randomSample(seed, shape.count, shape.pidRange);
        const auto fresh = ApplicationLoad::loads(processes);
        const std::string what = "seed " + std::to_string(seed);
        // The fresh result is checked against the reference first, because every later comparison
        // for this seed uses it as the expected value.
        expectSame(fresh, referenceLoads(processes), what + ", fresh against the rules");

        const std::vector<std::pair<const char*, std::vector<ApplicationLoad>>> earlier = {
            {"none", {}},
            {"a larger sample", ApplicationLoad::loads(randomSample(seed + 1000, 300, 200))},
            {"a smaller sample", ApplicationLoad::loads(randomSample(seed + 2000, 3, 3))},
            {"this sample", fresh},
            {"this sample reversed", std::vector<ApplicationLoad>(fresh.rbegin(), fresh.rend())},
            {"odd states", oddLoads(fresh)},
        };
        for (const auto& [name, before] : earlier) {
            // A copy, since the grouping writes over the list it is given. The scratch buffers are
            // not reset between these cases, so each one also starts from what the previous one
            // left.
            auto into = before;
            ApplicationLoad::loads(processes, scratch, into);
            expectSame(into, fresh, what + ", over " + name);
        }
        // On entry this list still holds the loads of the previous seed, which came from a sample
        // of another shape.
        ApplicationLoad::loads(processes, scratch, carried);
        expectSame(carried, fresh, what + ", carried");
    }
}

TEST(ApplicationLoadRecycling, ASteadySampleKeepsEachLoadsStorage) {
    // Eighty characters do not fit inside the string object, so data() points to separate storage
    // whose reuse can be seen by its address.
    const std::string longName(80, 'n');
    std::vector<ProcessMetric> processes;
    for (int lineage = 0; lineage < 20; ++lineage) {
        // Each lineage is a chain of five, for example 100 to 104. The CPU values of its members
        // add up to the lineage number plus 10, so no two sums are equal.
        const int root = 100 * (lineage + 1);
        processes.push_back(proc(root).parent(1).named(longName + std::to_string(lineage)).cpu(lineage));
        for (int i = 1; i < 5; ++i) {
            processes.push_back(proc(root + i).parent(root + i - 1).named(longName).cpu(i));
        }
    }
    std::vector<ApplicationLoad> loads;
    ApplicationLoad::Scratch scratch;
    ApplicationLoad::loads(processes, scratch, loads);
    ASSERT_EQ(loads.size(), 20u);
    struct Storage {
        const ProcessMetric* members;
        const char* memberName;
        const char* targetName;
    };
    std::map<std::string, Storage> before;
    for (const auto& load : loads) {
        before[load.id] = {load.processes.data(), load.processes.back().name.data(), load.target.name.data()};
    }
    // The order of the list does not matter: a load is found again by its id.
    std::reverse(loads.begin(), loads.end());
    // Reversing and rotating moves the loads, and moved vectors and long strings keep their
    // storage. The addresses noted above therefore still belong to the same IDs.
    std::rotate(loads.begin(), loads.begin() + 7, loads.end());
    ApplicationLoad::loads(processes, scratch, loads);
    expectSame(loads, ApplicationLoad::loads(processes), "second sample");
    for (const auto& load : loads) {
        // The addresses are compared and not read through. An ID that was not in the first result
        // makes at() throw, which fails the test.
        const Storage& was = before.at(load.id);
        EXPECT_EQ(load.processes.data(), was.members) << load.id;
        EXPECT_EQ(load.processes.back().name.data(), was.memberName) << load.id;
        EXPECT_EQ(load.target.name.data(), was.targetName) << load.id;
    }
}

}  // namespace
}  // namespace quelvara
