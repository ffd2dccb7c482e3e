/*
 * Exercises the filtering, selection, badge, text and date functions behind the event-history page
 * directly, without creating a widget. Scripted samples go through a real store, incident() and
 * endedIncident() hand back an id, and byID() fetches the record that the functions under test
 * then read. Odd states are made by editing a copy of a record, so the store stays as it was fed.
 * Filtered lists hold pointers, so a test builds a new list after each change of the store.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "EventHistoryTestSupport.h"
#include "pages/monitoring/EventHistoryFiltering.h"
#include "pages/monitoring/EventHistoryPresentation.h"

namespace quelvara::eventtest {
namespace {

using Status = DashboardIncidentStatus;

// Copies the ids out in the order filteredIncidents() gives them, so an expectation compares
// membership and order together.
std::vector<std::string> listedIDs(const std::vector<DashboardIncident>& incidents, EventHistoryFilter filter,
                                   const std::string& query) {
    std::vector<std::string> ids;
    for (const auto* incident : filteredIncidents(incidents, filter, query)) ids.push_back(incident->id);
    return ids;
}

// Adds nothing to EventStoreTest; a class of its own gives these tests a separate suite name over
// the same setup.
class EventHistoryFilterTest : public EventStoreTest {};

TEST_F(EventHistoryFilterTest, PillsPassTheirCategoryAtTheBoundaries) {
    // CPU 30 is in and 29.9 out for the load filter; 75.0 is in and 74.99 out for the temperature
    // filter. Each of the first three incidents passes exactly one of the two, so a shifted limit
    // changes a list.
    const auto load30 = incident("node", 30.0, std::nullopt);
    const auto load29 = incident("cargo", 29.9, 75.0);
    const auto hotTemperature = incident("pytest", 95.0, 74.99);
    // endedIncident() opens at 90 % and 88 °C, so this one and the next pass both the load and the
    // temperature filter and differ in status.
    const auto ended = endedIncident("esbuild", true);
    const auto failed = endedIncident("webpack", false);
    // Comes last because it stays open: the calm sample that ends a later incident() would close
    // it, and it would no longer be observing.
    const auto running = incident("swiftc", 12.4, 81.5, 5, true);
    ASSERT_EQ(byID(ended).status, Status::improved);
    ASSERT_EQ(byID(failed).status, Status::noImprovement);
    ASSERT_EQ(byID(running).status, Status::observing);
    ASSERT_EQ(byID(load30).status, Status::recoveredWithoutAction);

    const auto& incidents = store->incidents();
    using V = std::vector<std::string>;
    EXPECT_EQ(listedIDs(incidents, EventHistoryFilter::all, ""), (V{running, failed, ended, hotTemperature, load29, load30}))
        << "newest first, never re-sorted";
    EXPECT_EQ(listedIDs(incidents, EventHistoryFilter::highLoad, ""), (V{failed, ended, hotTemperature, load30}));
    EXPECT_EQ(listedIDs(incidents, EventHistoryFilter::temperature, ""), (V{running, failed, ended, load29}))
        << "74.99 °C and no reading stay out";
    // This filter takes recoveredWithoutAction along with improved; the running incident and the
    // one without improvement stay out.
    EXPECT_EQ(listedIDs(incidents, EventHistoryFilter::improved, ""), (V{ended, hotTemperature, load29, load30}));

    // The statuses the store reaches only through rarer paths.
    for (const Status status : {Status::insufficientData, Status::actionFailed}) {
        // Starts from a record the filter has just accepted, so the changed status alone can cause
        // the rejection.
        DashboardIncident other = byID(load30);
        other.status = status;
        EXPECT_FALSE(eventHistoryMatches(other, EventHistoryFilter::improved, "")) << static_cast<int>(status);
    }
}

TEST_F(EventHistoryFilterTest, SearchLooksAtApplicationAndDetailOnly) {
    const auto node = incident("node", 20, 80, 10, false, "Aurora");
    const auto cargo = endedIncident("cargo", true);
    const auto& incidents = store->incidents();
    // Fetched after both incidents exist, because byID() returns a reference into the store's own
    // list, which further samples may change.
    const DashboardIncident& nodeIncident = byID(node);
    ASSERT_FALSE(nodeIncident.application.empty());
    ASSERT_EQ(nodeIncident.detail.text(), nodeIncident.application + " · Aurora");

    struct Case {
        std::string query;
        std::vector<std::string> listed;
    };
    // The application name is read from the record, since it need not equal the process name;
    // upper-casing it shows that the search ignores case.
    const std::string upperApplication = QString::fromStdString(nodeIncident.application).toUpper().toStdString();
    // Blank queries, the ideographic space U+3000 included, list both incidents, and blanks around
    // a word are dropped. The status word, the action text and node's peak of 80 °C belong to the
    // records but are not searched.
    const std::vector<Case> cases = {
        {"", {cargo, node}},
        {"  \n\t ", {cargo, node}},
        {"\u3000", {cargo, node}},
        {upperApplication, {node}},
        {"  " + upperApplication + "\n", {node}},
        {"aurORA", {node}},
        {"已改善", {}},                      // the status word
        {"结束", {}},                        // the action text of the ended one
        {"80", {}},                          // a peak value
        {"no such process", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(listedIDs(incidents, EventHistoryFilter::all, c.query), c.listed) << "query '" << c.query << "'";
    }
    EXPECT_EQ(listedIDs(incidents, EventHistoryFilter::highLoad, ""), std::vector<std::string>{cargo});
    // The query matches node alone, and node peaks at 20 %, so the load filter removes the one
    // match.
    EXPECT_EQ(listedIDs(incidents, EventHistoryFilter::highLoad, upperApplication), std::vector<std::string>{})
        << "both conditions must hold";
}

// repairedIncidentSelection() takes the current list and the previous choice: it keeps that choice
// if still listed, else takes the first listed incident, else returns nothing.
TEST_F(EventHistoryFilterTest, SelectionFollowsTheListedIncidents) {
    EXPECT_EQ(repairedIncidentSelection({}, std::nullopt), std::nullopt);
    EXPECT_EQ(repairedIncidentSelection({}, std::string("gone")), std::nullopt) << "an empty list selects nothing";

    const auto older = incident("node", 95, 90);
    const auto cool = incident("cargo", 20, std::nullopt);
    auto listed = filteredIncidents(store->incidents(), EventHistoryFilter::all, "");
    EXPECT_EQ(repairedIncidentSelection(listed, std::nullopt), cool) << "the newest by default";
    EXPECT_EQ(repairedIncidentSelection(listed, older), older) << "kept while listed";

    // A new incident at the top leaves a listed selection alone.
    const auto newest = incident("pytest", 60, 70, 10, true);
    listed = filteredIncidents(store->incidents(), EventHistoryFilter::all, "");
    EXPECT_EQ(repairedIncidentSelection(listed, older), older);
    EXPECT_EQ(repairedIncidentSelection(listed, std::string("stale")), newest);

    // Filtered out: the newest listed one; changing back does not restore it.
    listed = filteredIncidents(store->incidents(), EventHistoryFilter::temperature, "");
    // Only older reaches 75 °C: cool has no reading and newest stops at 70. The dropped choice
    // therefore moves to older.
    const auto moved = repairedIncidentSelection(listed, cool);
    EXPECT_EQ(moved, older);
    listed = filteredIncidents(store->incidents(), EventHistoryFilter::all, "");
    // cool is listed again, but the repaired choice is what gets passed on, so nothing remembers
    // that cool was selected before.
    EXPECT_EQ(repairedIncidentSelection(listed, moved), older);
    EXPECT_EQ(selectedListedIncident(listed, moved)->id, older);

    store->clearIncidentHistory();
    listed = filteredIncidents(store->incidents(), EventHistoryFilter::all, "");
    EXPECT_EQ(repairedIncidentSelection(listed, older), std::nullopt);
    // An id that is not listed gives a null pointer, so a caller has to check it before reading
    // the incident.
    EXPECT_EQ(selectedListedIncident(listed, older), nullptr);
}

TEST_F(EventHistoryFilterTest, RowIdentifierIsTheUpperCaseUUID) {
    const auto id = incident("node", 50, 80);
    // The id counter starts anew with each test, so the first incident ends in 1. The "a" in the
    // fourth group is the only letter upper-casing can change.
    EXPECT_EQ(id, "00000000-0000-4000-a000-000000000001");
    EXPECT_EQ(incidentRowIdentifier(id), "incidentRow-00000000-0000-4000-A000-000000000001");
}

class EventHistoryPresentationTest : public EventStoreTest {};

TEST_F(EventHistoryPresentationTest, TitleAndPeakFollowThePeaks) {
    struct Case {
        double cpu;
        std::optional<double> temperature;
        std::string_view title;
        std::string peak;
    };
    // Temperature is judged first, from 85 °C, then CPU, from 80 %; below both the general title
    // applies. The title uses the unrounded peaks: 79.9 and 84.9 read "80% · 85°" yet reach
    // neither limit.
    const std::vector<Case> cases = {
        {95, 90, "温度持续升高", "95% · 90°"},
        {95, std::nullopt, "持续高负载", "95%"},
        {79.9, 84.9, "检测到热压力", "80% · 85°"},
        {30, 85.0, "温度持续升高", "30% · 85°"},
        {80.0, 20, "持续高负载", "80% · 20°"},
        {57.5, std::nullopt, "检测到热压力", "58%"},
        {12.4, 81.5, "检测到热压力", "12% · 82°"},
    };
    for (const auto& c : cases) {
        // The local reference hides the fixture method of the same name already in its own
        // initializer, hence this->.
        const auto& incident = byID(this->incident("node", c.cpu, c.temperature));
        EXPECT_EQ(eventTitleKey(incident), c.title) << c.cpu;
        EXPECT_EQ(incidentPeakText(incident), c.peak) << c.cpu;
    }
    DashboardIncident odd = store->incidents().front();
    odd.peakCPU = std::numeric_limits<double>::quiet_NaN();
    odd.peakTemperature = std::numeric_limits<double>::infinity();
    // Readings that are not finite become a dash but keep their unit, unlike a missing
    // temperature, which drops its whole part. The title still treats infinity as above 85 °C.
    EXPECT_EQ(incidentPeakText(odd), "—% · —°");
    EXPECT_EQ(eventTitleKey(odd), "温度持续升高");
}

TEST(EventHistoryBadge, EachStatusHasItsWordAndTint) {
    struct Case {
        Status status;
        std::string_view word;
        SRGBColor tint;
    };
    // The two statuses that the improved filter accepts share the success tint, so the list and
    // its filter agree on what counts as a good end.
    const std::vector<Case> cases = {
        {Status::observing, "进行中", DashboardPalette::warning},
        {Status::improved, "已改善", DashboardPalette::success},
        {Status::recoveredWithoutAction, "已恢复", DashboardPalette::success},
        {Status::noImprovement, "未改善", DashboardPalette::danger},
        {Status::insufficientData, "数据不足", DashboardPalette::warning},
        {Status::actionFailed, "操作失败", DashboardPalette::danger},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(incidentResultBadge(c.status), (IncidentResultBadge{c.word, c.tint})) << c.word;
    }
}

TEST_F(EventHistoryPresentationTest, DurationOfClosedAndRunningIncidents) {
    struct Case {
        double seconds;
        std::string text;
    };
    // Below 60 s the length is rounded to seconds, but the unit follows the unrounded value: 59.6
    // gives "60 秒", not a minute. From 60 s on, started minutes are cut off, so 119.9 is one
    // minute, and hours are not split out.
    for (const auto& c : std::vector<Case>{{45.4, "45 秒"}, {59.6, "60 秒"}, {60, "1 分钟"}, {119.9, "1 分钟"},
                                           {3 * 3600 + 5 * 60, "185 分钟"}}) {
        // The first start is 1000; that incident closes at 1045.4, the clock ends at 1075.4, and
        // the next start becomes 2000.
        clock = std::round(clock / 1000 + 1) * 1000;  // a whole start, so that the lengths are exact
        const auto& closed = byID(incident("node", 50, 80, c.seconds));
        EXPECT_EQ(incidentDurationText(closed, at(1e9), at(2e9)), c.text) << c.seconds;
    }
    // An end five seconds before the start must read as zero, not as a negative length.
    DashboardIncident backwards = store->incidents().front();
    backwards.endedAt = backwards.startedAt - Seconds(5);
    EXPECT_EQ(incidentDurationText(backwards, std::nullopt, currentDate()), "0 秒");

    // A running incident is measured up to the latest sample, not up to now.
    clock = 100'000;
    // The call moves the clock on by 30 s after its sample, so the next two samples lie 30 s and
    // 60 s after the start.
    const auto& running = byID(incident("cargo", 50, 80, 0, true));
    const Date started = running.startedAt;
    feed(hot(50, 80, "cargo"));
    clock += 30;
    feed(hot(50, 80, "cargo"));
    const Date latest = store->latestSystemSample()->timestamp;
    ASSERT_EQ(secondsBetween(started, latest), 60.0);
    const DashboardIncident& current = store->incidents().front();
    // Measured up to now, the incident would have lasted 660 s and read "11 分钟".
    EXPECT_EQ(incidentDurationText(current, latest, latest + Seconds(600)), "1 分钟");
    EXPECT_EQ(incidentDurationText(current, std::nullopt, started + Seconds(12)), "12 秒") << "no sample: now";
}

TEST_F(EventHistoryPresentationTest, TemperatureChangeAndDetailFields) {
    // Points 68.4 then 70.1, a later peak of 91.2: from the first point to the peak.
    feed(hot(50, 68.4, "node"));
    clock += 2;
    feed(hot(50, 70.1, "node"));
    clock += 2;
    feed(hot(50, 91.2, "node"));
    clock += 2;
    feed(calm());
    const DashboardIncident warmed = store->incidents().front();
    // The first string is the decimal separator. Passing it in keeps the expected texts
    // independent of the machine's locale.
    const NumberFormatLocale point{".", ","};
    const NumberFormatLocale comma{",", "."};
    EXPECT_EQ(incidentTemperatureChangeText(warmed, point), "68.4°C → 91.2°C");
    EXPECT_EQ(incidentTemperatureChangeText(warmed, comma), "68,4°C → 91,2°C");

    DashboardIncident peakOnly = warmed;
    // With no point temperature left there is no starting value, so the peak stands alone, still
    // with one decimal.
    for (auto& p : peakOnly.points) p.temperature.reset();
    peakOnly.peakTemperature = 80;
    EXPECT_EQ(incidentTemperatureChangeText(peakOnly, point), "80.0°C");
    DashboardIncident unread = warmed;
    unread.peakTemperature.reset();
    EXPECT_EQ(incidentTemperatureChangeText(unread, point), "未读取") << "even with point temperatures";
    clock += 30;
    const auto& noSensor = byID(incident("cargo", 40, std::nullopt));
    EXPECT_EQ(incidentTemperatureChangeText(noSensor, point), "未读取");

    // Without an action the recommendation repeats the detail; with one it is the action.
    const auto fields = incidentDetailFields(warmed, point);
    // The order matters as well: the view test reads the temperature change as field 3.
    EXPECT_EQ(fields, (std::vector<IncidentDetailField>{{"目标进程", warmed.detail.text()},
                                                        {"所属应用", warmed.application},
                                                        {"CPU 峰值", "50%"},
                                                        {"温度变化", "68.4°C → 91.2°C"},
                                                        {"磁盘活动", "本次事件未记录"}}));
    EXPECT_EQ(incidentRecommendationText(warmed), warmed.detail.text());
    const auto& ended = byID(endedIncident("esbuild", true));
    ASSERT_TRUE(ended.action);
    EXPECT_EQ(incidentRecommendationText(ended), "结束 esbuild 任务");
}

TEST(EventHistoryDates, ShortStylesWithoutWeekdayOrSeconds) {
    EXPECT_EQ(shortTimeFormat(QLocale::c()), "HH:mm");
    EXPECT_EQ(shortTimeFormat(QLocale(QLocale::Chinese, QLocale::China)), "HH:mm");
    // The exact American pattern is left open; only the absence of seconds is required.
    EXPECT_FALSE(shortTimeFormat(QLocale(QLocale::English, QLocale::UnitedStates)).contains("ss"));
    EXPECT_EQ(abbreviatedDateFormat(QLocale(QLocale::English, QLocale::UnitedStates)), "MMM d, yyyy");
    EXPECT_EQ(abbreviatedDateFormat(QLocale(QLocale::Chinese, QLocale::China)), "yyyy年M月d日");
}

}  // namespace
}  // namespace quelvara::eventtest
