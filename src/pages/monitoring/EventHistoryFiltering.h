#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "diagnosis/DashboardIncidentTracker.h"

namespace quelvara {

// The range pill's only value; it labels the pill and filters nothing.
enum class EventHistoryRange { session };
// The filter pills, in their order.
enum class EventHistoryFilter { all, highLoad, temperature, improved };

// The text keys of the values ("本次会话"; "全部", "高负载", "温度", "已解决").
std::string_view eventHistoryRangeKey(EventHistoryRange range);
std::string_view eventHistoryFilterKey(EventHistoryFilter filter);
std::span<const EventHistoryFilter> allEventHistoryFilters();

// The query without leading and trailing white space or line breaks (Unicode ones too).
std::string trimmedEventQuery(std::string_view query);

// Whether an incident passes the category of the filter and the query, which is
// matched against the application and the detail only.
bool eventHistoryMatches(const DashboardIncident& incident, EventHistoryFilter filter, std::string_view query);

// The listed incidents: those that match, in the store's order (newest first).
std::vector<const DashboardIncident*> filteredIncidents(const std::vector<DashboardIncident>& incidents,
                                                        EventHistoryFilter filter, std::string_view query);

// The selection after a change of the listed incidents: none when nothing is
// listed, the current one while it is listed, else the first listed one.
std::optional<DashboardIncidentID> repairedIncidentSelection(const std::vector<const DashboardIncident*>& listed,
                                                             const std::optional<DashboardIncidentID>& selected);

// The listed incident with the selected id, or null.
const DashboardIncident* selectedListedIncident(const std::vector<const DashboardIncident*>& listed,
                                                const std::optional<DashboardIncidentID>& selected);

// "incidentRow-" and the id in upper-case hyphenated form.
std::string incidentRowIdentifier(const DashboardIncidentID& id);

}  // namespace quelvara
