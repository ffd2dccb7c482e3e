/*
 * Narrows the stored incidents to those the event list shows and keeps the selection on one of
 * them. filteredIncidents trims the query once, then puts each incident through a category test
 * and a text test, and hands back pointers into the vector it was given. repairedIncidentSelection
 * and selectedListedIncident work on that pointer list, so filtering has to come first. Nothing is
 * cached between calls: each result depends on the arguments alone.
 */
#include "pages/monitoring/EventHistoryFiltering.h"

#include <QString>
#include <array>

#include "diagnosis/TextOrder.h"

namespace quelvara {
namespace {

constexpr std::array kFilters{EventHistoryFilter::all, EventHistoryFilter::highLoad, EventHistoryFilter::temperature,
                              EventHistoryFilter::improved};

// Both limits are inclusive, so a peak of exactly 30.0 or 75.0 passes. They are lower than the
// limits eventTitleKey uses for its titles: a 40% peak passes the high-load filter, yet its row is
// not titled as sustained load.
constexpr double kHighLoadPeakCPU = 30.0;
constexpr double kTemperaturePeakCelsius = 75.0;

bool passesCategory(const DashboardIncident& incident, EventHistoryFilter filter) {
    switch (filter) {
        case EventHistoryFilter::all:
            return true;
        case EventHistoryFilter::highLoad:
            return incident.peakCPU >= kHighLoadPeakCPU;
        case EventHistoryFilter::temperature:
            // An incident without a temperature reading never passes this filter; the optional has
            // to be tested before it is read.
            return incident.peakTemperature && *incident.peakTemperature >= kTemperaturePeakCelsius;
        case EventHistoryFilter::improved:
            return incident.status == DashboardIncidentStatus::improved ||
                   incident.status == DashboardIncidentStatus::recoveredWithoutAction;
    }
    // Reached only by a value outside the enumerators, which then matches nothing. A new filter
    // needs its own case above, an entry in kFilters and a key in eventHistoryFilterKey.
    return false;
}

// `trimmed` is already trimmed; empty lets everything pass.
bool passesQuery(const DashboardIncident& incident, std::string_view trimmed) {
    if (trimmed.empty()) return true;
    // One hit is enough, and the detail's text is built only when the application does not match.
    return containsIgnoringCase(incident.application, trimmed) || containsIgnoringCase(incident.detail.text(), trimmed);
}

}  // namespace

std::string_view eventHistoryRangeKey(EventHistoryRange range) {
    switch (range) {
        case EventHistoryRange::session:
            return "本次会话";
    }
    return "本次会话";
}

std::string_view eventHistoryFilterKey(EventHistoryFilter filter) {
    switch (filter) {
        case EventHistoryFilter::all:
            return "全部";
        case EventHistoryFilter::highLoad:
            return "高负载";
        case EventHistoryFilter::temperature:
            return "温度";
        case EventHistoryFilter::improved:
            return "已解决";
    }
    return "全部";
}

std::span<const EventHistoryFilter> allEventHistoryFilters() { return kFilters; }

std::string trimmedEventQuery(std::string_view query) {
    // QString::trimmed knows every Unicode space and line separator (U+3000 included).
    return QString::fromUtf8(query.data(), static_cast<qsizetype>(query.size())).trimmed().toStdString();
}

// Applies the same two tests as filteredIncidents but trims on every call, so a loop over many
// incidents is better served by that function. A change to the matching rule has to reach both.
bool eventHistoryMatches(const DashboardIncident& incident, EventHistoryFilter filter, std::string_view query) {
    return passesCategory(incident, filter) && passesQuery(incident, trimmedEventQuery(query));
}

// The pointers stay valid only while `incidents` lives and is not reallocated, so a list must be
// filtered again after the store changes.
std::vector<const DashboardIncident*> filteredIncidents(const std::vector<DashboardIncident>& incidents,
                                                        EventHistoryFilter filter, std::string_view query) {
    const std::string trimmed = trimmedEventQuery(query);
    std::vector<const DashboardIncident*> listed;
    for (const DashboardIncident& incident : incidents) {
        if (passesCategory(incident, filter) && passesQuery(incident, trimmed)) listed.push_back(&incident);
    }
    return listed;
}

// With A and B listed, a selection of B stays B, while a selection of C, or none, becomes A.
std::optional<DashboardIncidentID> repairedIncidentSelection(const std::vector<const DashboardIncident*>& listed,
                                                             const std::optional<DashboardIncidentID>& selected) {
    if (listed.empty()) return std::nullopt;
    if (selectedListedIncident(listed, selected) != nullptr) return selected;
    return listed.front()->id;
}

const DashboardIncident* selectedListedIncident(const std::vector<const DashboardIncident*>& listed,
                                                const std::optional<DashboardIncidentID>& selected) {
    if (!selected) return nullptr;
    for (const DashboardIncident* incident : listed) {
        if (incident->id == *selected) return incident;
    }
    return nullptr;
}

std::string incidentRowIdentifier(const DashboardIncidentID& id) {
    std::string identifier = "incidentRow-";
    identifier.reserve(identifier.size() + id.size());
    for (const char ch : id) {
        // Only ASCII a to z change, whatever the locale; digits and hyphens pass through. An id
        // beginning "3f-a" gives "incidentRow-3F-A".
        identifier.push_back(ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch);
    }
    return identifier;
}

}  // namespace quelvara
