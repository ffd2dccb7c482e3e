#include "diagnosis/ApplicationLoad.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_set>

#include "diagnosis/ProcessTerminationController.h"
#include "diagnosis/TextOrder.h"
#include "services/NumberText.h"

namespace quelvara {

// One point per CPU percent and one per million disk bytes a second. The disk part is capped at 50
// for the whole list, not per process, so CPU dominates: 120 percent with 80 MB/s scores 170, with
// 10 MB/s 130. A NaN in either sum passes through, which is why the sorts below check for it.
double loadScore(const std::vector<ProcessMetric>& processes) {
    double cpu = 0;
    double disk = 0;
    for (const auto& process : processes) {
        cpu += process.cpuPercent;
        disk += process.diskBytesPerSecond;
    }
    return cpu + std::min(disk / 1'000'000.0, 50.0);
}

double ApplicationLoad::loadScore() const { return quelvara::loadScore(processes); }

// The age of the longest-running process stands for the whole load; a load without processes falls
// back to its target's own duration.
double ApplicationLoad::duration() const {
    if (processes.empty()) {
        return target.duration;
    }
    double longest = processes.front().duration;
    for (const auto& process : processes) {
        longest = std::max(longest, process.duration);
    }
    return longest;
}

namespace {

// The pids met on one walk up the parents. Chains are short, so the first few
// are searched in place; only a long chain pays for a hash set.
class VisitedPIDs {
public:
    bool insert(std::int32_t pid) {
        if (!spilled_) {
            const auto end = inPlace_.begin() + static_cast<std::ptrdiff_t>(count_);
            if (std::find(inPlace_.begin(), end, pid) != end) {
                return false;
            }
            if (count_ < inPlace_.size()) {
                inPlace_[count_++] = pid;
                return true;
            }
            spilled_.emplace(inPlace_.begin(), inPlace_.end());
        }
        return spilled_->insert(pid).second;
    }

private:
    std::array<std::int32_t, 16> inPlace_;  // the first `count_` are set
    std::size_t count_ = 0;
    std::optional<std::unordered_set<std::int32_t>> spilled_;
};

constexpr std::uint64_t kFNVOffset = 0xcbf29ce484222325ULL;

// Takes the hash so far, so text can be fed in pieces: "app:" followed by a path gives the same
// value as the joined string. This lets loads compute a key without building it. The
// multiplication wraps at 64 bits by design.
std::uint64_t fnv1a(std::uint64_t hash, std::string_view bytes) {
    for (const unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}


// Sixteen digits hold any 64-bit value in base 16. Leading zeros are not written, and keyFromID
// reads the same form back.
void appendHex(std::string& out, std::uint64_t value) {
    char text[16];
    const auto end = std::to_chars(std::begin(text), std::end(text), value, 16).ptr;
    out.append(text, end);
}

// The hash an id "task-<hex>" spells, or none.
std::optional<std::uint64_t> hashOfID(std::string_view id) {
    constexpr std::string_view prefix = "task-";
    if (!id.starts_with(prefix)) return std::nullopt;
    return parseNumber<std::uint64_t>(id.substr(prefix.size()), 16);
}

// Whether the lower-cased text contains "codex". ASCII text is searched in
// place; anything else takes the full Unicode lower-casing.
bool mentionsCodex(std::string_view text) {
    constexpr std::string_view word = "codex";
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    // Eight bytes at a time: any byte at or above 0x80, and any "c" or "C"
    // (0x20 set maps both to "c"). Without a "c" there is nothing to compare.
    std::uint64_t high = 0;
    bool maybe = false;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t chunk;
        // Copying the bytes allows a read at any alignment; the order of the bytes in the chunk
        // does not matter to either test.
        std::memcpy(&chunk, text.data() + at, 8);
        high |= chunk;
        // After the XOR a byte is zero exactly where the text had "c" or "C". The next line's
        // subtraction sets the top bit for a zero byte. A borrow may also flag a byte above it,
        // but only when a real zero exists, so the yes or no is exact.
        const std::uint64_t cs = (chunk | 0x20 * ones) ^ ('c' * ones);
        maybe |= ((cs - ones) & ~cs & 0x80 * ones) != 0;  // some byte is zero, that is a "c"
    }
    // The last one to seven bytes, or the whole of a shorter text, get the same two tests one at a
    // time.
    for (; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        high |= byte;
        maybe |= (byte | 0x20) == 'c';
    }
    // This must come before the early exit and the ASCII comparison, since both rely on the text
    // having no byte at or above 0x80.
    if (high & 0x80 * ones) {
        return lowercased(text).find(word) != std::string::npos;
    }
    if (!maybe) {
        return false;
    }
    // Setting 0x20 maps an ASCII letter to lower case; for a lower-case letter
    // target only that letter in either case matches.
    const auto is = [](char c, char lower) { return static_cast<char>(c | 0x20) == lower; };
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
        if (is(text[at], 'c') && is(text[at + 1], 'o') && is(text[at + 2], 'd') && is(text[at + 3], 'e') &&
            is(text[at + 4], 'x')) {
            return true;
        }
    }
    return false;
}

// The rules of `endsAncestry` but the name rule, which the process map asks once per parent.
bool endsBeforeParentsName(const ProcessMetric& child, const ProcessMetric& parent) {
    return child.leadsTerminalSession() ||
           (!child.unit.empty() && !parent.unit.empty() && child.unit != parent.unit);
}

}  // namespace

// ---- process map ----

void ApplicationLoad::ProcessMap::assign(const std::vector<ProcessMetric>& processes) {
    processes_ = &processes;
    byPID_.reset(processes.size());
    firstWithPID_.clear();
    for (std::size_t i = 0; i < processes.size(); ++i) {
        const std::int32_t pid = processes[i].identity.pid;
        const auto fresh = static_cast<std::int32_t>(firstWithPID_.size());
        const std::int32_t stored = byPID_.findOrInsert(hashPID(pid), fresh, [&](std::int32_t known) {
            return processes[firstWithPID_[known]].identity.pid == pid;
        });
        if (stored == fresh) firstWithPID_.push_back(i);
    }
    climbsTo_.resize(processes.size());
    isSessionProcess_.assign(processes.size(), -1);
    for (std::size_t i = 0; i < processes.size(); ++i) {
        const ProcessMetric* parent = find(processes[i].parentPID);
        if (parent == nullptr) {
            climbsTo_[i] = none;
            continue;
        }
        const auto p = static_cast<std::size_t>(parent - processes.data());
        // `endsAncestry`, with the name rule asked once per parent: siblings share it.
        bool ends = endsBeforeParentsName(processes[i], *parent);
        if (!ends) {
            if (isSessionProcess_[p] < 0) {
                isSessionProcess_[p] = ProcessTerminationController::isProtectedName(parent->name) ? 1 : 0;
            }
            ends = isSessionProcess_[p] == 1;
        }
        climbsTo_[i] = ends ? none : p;
    }
}

const ProcessMetric* ApplicationLoad::ProcessMap::find(std::int32_t pid) const {
    const std::int32_t stored = byPID_.find(
        hashPID(pid), [&](std::int32_t known) { return (*processes_)[firstWithPID_[known]].identity.pid == pid; });
    return stored < 0 ? nullptr : &(*processes_)[firstWithPID_[stored]];
}

// ---- pid set ----

void ApplicationLoad::PIDSet::reset(std::size_t count) {
    table_.reset(count);
    pids_.clear();
}

void ApplicationLoad::PIDSet::insert(std::int32_t pid) {
    const auto fresh = static_cast<std::int32_t>(pids_.size());
    if (table_.findOrInsert(hashPID(pid), fresh, [&](std::int32_t known) { return pids_[known] == pid; }) == fresh) {
        pids_.push_back(pid);
    }
}

bool ApplicationLoad::PIDSet::contains(std::int32_t pid) const {
    return table_.find(hashPID(pid), [&](std::int32_t known) { return pids_[known] == pid; }) >= 0;
}

// ---- groups ----

void ApplicationLoad::Groups::clear(std::size_t processes) {
    count_ = 0;
    byApplication_.reset(processes);
    byRoot_.reset(processes);
}

void ApplicationLoad::Groups::add(const Ancestry& walk, std::size_t member) {
    const auto fresh = static_cast<std::int32_t>(count_);
    const ProcessApplication* application = walk.application;
    const std::int32_t group =
        application != nullptr
            ? byApplication_.findOrInsert(std::hash<std::string_view>{}(application->id), fresh,
                                          [&](std::int32_t known) {
                                              return groups_[known].application != nullptr &&
                                                     groups_[known].application->id == application->id;
                                          })
            : byRoot_.findOrInsert(hashPID(walk.rootPID), fresh,
                                   [&](std::int32_t known) { return groups_[known].rootPID == walk.rootPID; });
    if (group == fresh) {
        if (count_ == groups_.size()) groups_.emplace_back();
        Group& made = groups_[count_++];
        if (application != nullptr) {
            made.key.assign("app:");
            made.key += application->id;
        } else {
            char digits[16];
            const auto end = std::to_chars(std::begin(digits), std::end(digits), walk.rootPID).ptr;
            made.key.assign("lineage:");
            made.key.append(digits, end);
        }
        made.hash = fnv1a(kFNVOffset, made.key);
        made.application = application;
        made.rootPID = walk.rootPID;
        made.members.clear();
    }
    groups_[group].members.push_back(member);
}

// ---- the steps ----

bool ApplicationLoad::endsAncestry(const ProcessMetric& child, const ProcessMetric& parent) {
    return endsBeforeParentsName(child, parent) || ProcessTerminationController::isProtectedName(parent.name);
}

ApplicationLoad::Ancestry ApplicationLoad::ancestry(std::size_t process, const ProcessMap& byPID) {
    const auto& processes = byPID.processes();
    Ancestry walk;
    VisitedPIDs visited;
    std::size_t current = process;
    visited.insert(processes[current].identity.pid);
    for (;;) {
        const ProcessMetric& here = processes[current];
        if (here.application) walk.application = &*here.application;
        // A terminal's session is the user's own job, whatever unit holds the terminal.
        if (here.leadsTerminalSession()) walk.application = nullptr;
        const std::size_t parent = byPID.climbsTo(current);
        if (parent == none || !visited.insert(processes[parent].identity.pid)) {
            walk.rootPID = here.identity.pid;
            return walk;
        }
        current = parent;
    }
}

void ApplicationLoad::groupByOwner(const ProcessMap& byPID, Groups& groups) {
    const auto& processes = byPID.processes();
    groups.clear(processes.size());
    // "app:" + the application ID where the walk found one, else "lineage:" + its root.
    for (std::size_t i = 0; i < processes.size(); ++i) {
        groups.add(ancestry(i, byPID), i);
    }
}

const ProcessMetric* ApplicationLoad::chooseTarget(const std::vector<ProcessMetric>& members, PIDSet& parents) {
    parents.reset(members.size());
    for (const auto& member : members) {
        parents.insert(member.parentPID);
    }
    const ProcessMetric* best = nullptr;
    // Scanning in order, a candidate replaces the best only when strictly busier.
    const auto consider = [&](const ProcessMetric& candidate) {
        if (best == nullptr || candidate.cpuPercent > best->cpuPercent ||
            (candidate.cpuPercent == best->cpuPercent && candidate.diskBytesPerSecond > best->diskBytesPerSecond)) {
            best = &candidate;
        }
    };
    for (const auto& member : members) {
        if (!parents.contains(member.identity.pid)) consider(member);
    }
    if (best == nullptr) {
        for (const auto& member : members) consider(member);
    }
    return best;
}

ProcessMetric ApplicationLoad::chooseTarget(const std::vector<ProcessMetric>& members) {
    PIDSet parents;
    const ProcessMetric* target = chooseTarget(members, parents);
    return target != nullptr ? *target : ProcessMetric{};
}

std::string_view ApplicationLoad::applicationName(const std::vector<ProcessMetric>& processes,
                                                  const ProcessApplication* application, const ProcessMetric& target) {
    for (const auto& process : processes) {
        if (mentionsCodex(process.name) || mentionsCodex(process.command.command)) return "Codex";
    }
    return application != nullptr ? std::string_view(application->name) : std::string_view(target.name);
}

std::string ApplicationLoad::stableID(std::string_view key) {
    std::string id;
    appendHex(id, fnv1a(kFNVOffset, key));
    return id;
}

void ApplicationLoad::sortByLoad(std::vector<ApplicationLoad>& loads) {
    std::vector<std::pair<double, std::size_t>> order;
    sortByLoad(loads, order);
}

void ApplicationLoad::sortByLoad(std::vector<ApplicationLoad>& loads, std::vector<std::pair<double, std::size_t>>& order) {
    // Score once per load: the comparator then stays consistent and cheap.
    order.clear();
    for (std::size_t i = 0; i < loads.size(); ++i) {
        const double score = loads[i].loadScore();
        // A NaN score would break the ordering; it sorts last.
        order.emplace_back(std::isnan(score) ? -std::numeric_limits<double>::infinity() : score, i);
    }
    // Ties keep the given order, as a stable sort would, without its buffer.
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        const int names = normalizedCompare(loads[a.second].application, loads[b.second].application);
        return names != 0 ? names < 0 : a.second < b.second;
    });
    // Position k takes the load at order[k].second: each cycle of the permutation
    // is moved round once. The scores are spent, so `first` marks what is placed.
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start].second == start || order[start].first != order[start].first) continue;
        ApplicationLoad held = std::move(loads[start]);
        std::size_t at = start;
        for (;;) {
            const std::size_t from = order[at].second;
            order[at].first = std::numeric_limits<double>::quiet_NaN();
            if (from == start) break;
            loads[at] = std::move(loads[from]);
            at = from;
        }
        loads[at] = std::move(held);
    }
}

// ---- the grouping ----

void ApplicationLoad::loads(const std::vector<ProcessMetric>& processes, Scratch& s,
                            std::vector<ApplicationLoad>& into) {
    s.byPID.assign(processes);
    groupByOwner(s.byPID, s.groups);
    const std::size_t groups = s.groups.size();

    // Each group writes over the earlier load with its id, else over any left over.
    s.earlier.clear();
    s.earlier.swap(into);
    s.earlierByID.reset(s.earlier.size());
    s.earlierHash.resize(s.earlier.size());
    for (std::size_t j = 0; j < s.earlier.size(); ++j) {
        const auto hash = hashOfID(s.earlier[j].id);
        if (!hash) continue;
        s.earlierHash[j] = *hash;
        s.earlierByID.findOrInsert(*hash, static_cast<std::int32_t>(j),
                                   [&](std::int32_t known) { return s.earlierHash[known] == *hash; });
    }
    s.taken.assign(s.earlier.size(), 0);
    s.earlierOf.assign(groups, none);
    for (std::size_t g = 0; g < groups; ++g) {
        const std::uint64_t hash = s.groups[g].hash;
        const std::int32_t j = s.earlierByID.find(hash, [&](std::int32_t known) { return s.earlierHash[known] == hash; });
        if (j >= 0 && !s.taken[j]) {
            s.taken[j] = 1;
            s.earlierOf[g] = static_cast<std::size_t>(j);
        }
    }
    std::size_t spare = 0;
    for (std::size_t g = 0; g < groups; ++g) {
        if (s.earlierOf[g] != none) continue;
        while (spare < s.earlier.size() && s.taken[spare]) ++spare;
        if (spare == s.earlier.size()) break;
        s.taken[spare] = 1;
        s.earlierOf[g] = spare;
    }

    into.reserve(groups);
    for (std::size_t g = 0; g < groups; ++g) {
        into.push_back(s.earlierOf[g] != none ? std::move(s.earlier[s.earlierOf[g]]) : ApplicationLoad{});
        ApplicationLoad& load = into.back();
        const auto& members = s.groups[g].members;
        load.processes.resize(members.size());
        for (std::size_t k = 0; k < members.size(); ++k) {
            load.processes[k] = processes[members[k]];
        }
        // 1. Target. 2. The application of the target's walk, which for an "app:"
        // group is the key's. 3. Name. 4. Id.
        const ProcessMetric* target = chooseTarget(load.processes, s.parents);
        const std::size_t targetIndex = members[static_cast<std::size_t>(target - load.processes.data())];
        load.target = *target;
        const ProcessApplication* application = outermostApplication(targetIndex, s.byPID);
        if (application != nullptr) {
            load.applicationID = application->id;
        } else {
            load.applicationID.reset();
        }
        load.application.assign(applicationName(load.processes, application, load.target));
        load.id.assign("task-");
        appendHex(load.id, s.groups[g].hash);
    }
    s.earlier.clear();  // what is left was not needed
    sortByLoad(into, s.order);
}

std::vector<ApplicationLoad> ApplicationLoad::loads(const std::vector<ProcessMetric>& processes) {
    Scratch scratch;
    std::vector<ApplicationLoad> result;
    loads(processes, scratch, result);
    return result;
}

}  // namespace quelvara
