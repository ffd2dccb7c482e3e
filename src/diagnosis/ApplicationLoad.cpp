#include "diagnosis/ApplicationLoad.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "diagnosis/TextOrder.h"
#include "services/NumberText.h"

namespace quelvara {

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

ApplicationLoad::ProcessMap ApplicationLoad::processMap(const std::vector<ProcessMetric>& processes) {
    ProcessMap map;
    map.reserve(processes.size());
    for (const auto& process : processes) {
        map.emplace(process.identity.pid, &process);  // keeps the first occurrence
    }
    return map;
}

namespace {

// The pids met on one walk up the parents. Chains are short, so the first few
// are searched in place; only a long chain pays for a hash set.
class VisitedPIDs {
public:
    bool insert(std::int32_t pid) {
        if (spilled_.empty()) {
            const auto end = inPlace_.begin() + static_cast<std::ptrdiff_t>(count_);
            if (std::find(inPlace_.begin(), end, pid) != end) {
                return false;
            }
            if (count_ < inPlace_.size()) {
                inPlace_[count_++] = pid;
                return true;
            }
            spilled_.insert(inPlace_.begin(), inPlace_.end());
        }
        return spilled_.insert(pid).second;
    }

private:
    std::array<std::int32_t, 16> inPlace_{};
    std::size_t count_ = 0;
    std::unordered_set<std::int32_t> spilled_;
};

const ProcessMetric* parentOf(const ProcessMetric& process, const ApplicationLoad::ProcessMap& byPID) {
    const auto found = byPID.find(process.parentPID);
    return found == byPID.end() ? nullptr : found->second;
}

const std::optional<std::string>& outermostPath(const ProcessMetric& process, const ApplicationLoad::ProcessMap& byPID) {
    const std::optional<std::string>* result = &process.applicationPath;
    VisitedPIDs visited;
    const ProcessMetric* current = &process;
    while (current != nullptr) {
        if (!visited.insert(current->identity.pid)) {
            break;
        }
        if (current->applicationPath) {
            result = &current->applicationPath;
        }
        current = parentOf(*current, byPID);
    }
    return *result;
}

}  // namespace

std::optional<std::string> ApplicationLoad::outermostApplicationPath(const ProcessMetric& process,
                                                                     const ProcessMap& byPID) {
    return outermostPath(process, byPID);
}

std::int32_t ApplicationLoad::lineageRootPID(const ProcessMetric& process, const ProcessMap& byPID) {
    VisitedPIDs visited;
    visited.insert(process.identity.pid);
    const ProcessMetric* current = &process;
    for (;;) {
        const ProcessMetric* parent = parentOf(*current, byPID);
        if (parent == nullptr || !visited.insert(parent->identity.pid)) {
            return current->identity.pid;
        }
        current = parent;
    }
}

std::vector<ApplicationLoad::Group> ApplicationLoad::groupByOwner(const std::vector<ProcessMetric>& processes,
                                                                  const ProcessMap& byPID) {
    std::vector<Group> groups;
    std::unordered_map<std::string, std::size_t> indexByKey;
    indexByKey.reserve(processes.size());
    // Groups first, members after: each member list is then sized once, not
    // copied along as it grows.
    std::vector<std::size_t> groupOf;
    groupOf.reserve(processes.size());
    std::vector<std::size_t> sizes;
    for (const auto& process : processes) {
        const auto& path = outermostPath(process, byPID);
        std::string key = path ? "app:" + *path : "lineage:" + std::to_string(lineageRootPID(process, byPID));
        const auto [slot, inserted] = indexByKey.emplace(key, groups.size());
        if (inserted) {
            groups.push_back(Group{std::move(key), {}});
            sizes.push_back(0);
        }
        groupOf.push_back(slot->second);
        ++sizes[slot->second];
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        groups[i].members.reserve(sizes[i]);
    }
    for (std::size_t i = 0; i < processes.size(); ++i) {
        groups[groupOf[i]].members.push_back(processes[i]);
    }
    return groups;
}

ProcessMetric ApplicationLoad::chooseTarget(const std::vector<ProcessMetric>& members) {
    if (members.empty()) {
        return {};
    }
    std::unordered_set<std::int32_t> parents;
    for (const auto& member : members) {
        parents.insert(member.parentPID);
    }
    std::vector<const ProcessMetric*> candidates;
    for (const auto& member : members) {
        if (!parents.contains(member.identity.pid)) {
            candidates.push_back(&member);
        }
    }
    if (candidates.empty()) {
        for (const auto& member : members) {
            candidates.push_back(&member);
        }
    }
    const ProcessMetric* best = candidates.front();
    for (const ProcessMetric* candidate : candidates) {
        const bool busier = candidate->cpuPercent > best->cpuPercent ||
                            (candidate->cpuPercent == best->cpuPercent &&
                             candidate->diskBytesPerSecond > best->diskBytesPerSecond);
        if (busier) {
            best = candidate;
        }
    }
    return *best;
}

namespace {

void eraseEvery(std::string& text, std::string_view part) {
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
        text.erase(at, part.size());
    }
}

// Last component of the path, without its extension.
std::string_view bundleName(std::string_view view) {
    while (view.size() > 1 && view.back() == '/') {
        view.remove_suffix(1);
    }
    const auto slash = view.rfind('/');
    std::string_view last = slash == std::string_view::npos ? view : view.substr(slash + 1);
    const auto dot = last.rfind('.');
    if (dot != std::string_view::npos && dot > 0) {
        last = last.substr(0, dot);
    }
    return last;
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
        std::memcpy(&chunk, text.data() + at, 8);
        high |= chunk;
        const std::uint64_t cs = (chunk | 0x20 * ones) ^ ('c' * ones);
        maybe |= ((cs - ones) & ~cs & 0x80 * ones) != 0;  // some byte is zero, that is a "c"
    }
    for (; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        high |= byte;
        maybe |= (byte | 0x20) == 'c';
    }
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

template <typename Members, typename At>
bool anyMentionsCodex(const Members& members, At at) {
    for (const auto& member : members) {
        const ProcessMetric& process = at(member);
        if (mentionsCodex(process.name) || mentionsCodex(process.command.command)) {
            return true;
        }
    }
    return false;
}

void writeName(std::string& out, bool codex, const std::optional<std::string>& applicationPath,
               const ProcessMetric& target) {
    if (codex) {
        out = "Codex";
    } else if (applicationPath) {
        out = bundleName(*applicationPath);
        eraseEvery(out, " Helper");
    } else {
        out = target.name;
    }
}

constexpr std::uint64_t kFNVOffset = 0xcbf29ce484222325ULL;

std::uint64_t fnv1a(std::uint64_t hash, std::string_view bytes) {
    for (const unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

void appendHex(std::string& out, std::uint64_t value) {
    char text[16];
    const auto end = std::to_chars(std::begin(text), std::end(text), value, 16).ptr;
    out.append(text, end);
}

}  // namespace

std::string ApplicationLoad::applicationName(const std::vector<ProcessMetric>& processes,
                                             const std::optional<std::string>& applicationPath,
                                             const ProcessMetric& target) {
    std::string name;
    writeName(name, anyMentionsCodex(processes, [](const ProcessMetric& p) -> const ProcessMetric& { return p; }),
              applicationPath, target);
    return name;
}

std::string ApplicationLoad::stableID(std::string_view key) {
    std::string id;
    appendHex(id, fnv1a(kFNVOffset, key));
    return id;
}

void ApplicationLoad::sortByLoad(std::vector<ApplicationLoad>& loads) {
    // Score once per load: the comparator then stays consistent and cheap.
    std::vector<std::pair<double, std::size_t>> keyed;
    keyed.reserve(loads.size());
    for (std::size_t i = 0; i < loads.size(); ++i) {
        const double score = loads[i].loadScore();
        // A NaN score would break the ordering; it sorts last.
        keyed.emplace_back(std::isnan(score) ? -std::numeric_limits<double>::infinity() : score, i);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) {
            return a.first > b.first;
        }
        return normalizedCompare(loads[a.second].application, loads[b.second].application) < 0;
    });
    std::vector<ApplicationLoad> sorted;
    sorted.reserve(loads.size());
    for (const auto& [score, index] : keyed) {
        sorted.push_back(std::move(loads[index]));
    }
    loads = std::move(sorted);
}

namespace {

// Open addressing over small indices; what an index stands for, and when two
// are the same key, is the caller's.
class IndexTable {
public:
    void reset(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity < count * 2) {
            capacity <<= 1;
        }
        slots_.assign(capacity, -1);
        mask_ = capacity - 1;
    }
    // The stored index that is `same`, else `fresh`, now stored.
    template <typename Same>
    std::int32_t findOrInsert(std::uint64_t hash, std::int32_t fresh, Same same) {
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const std::int32_t stored = slots_[at];
            if (stored < 0) {
                slots_[at] = fresh;
                return fresh;
            }
            if (same(stored)) {
                return stored;
            }
        }
    }
    template <typename Same>
    std::int32_t find(std::uint64_t hash, Same same) const {
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const std::int32_t stored = slots_[at];
            if (stored < 0 || same(stored)) {
                return stored;
            }
        }
    }

private:
    std::vector<std::int32_t> slots_;
    std::size_t mask_ = 0;
};

std::uint64_t hashPID(std::int32_t pid) {
    std::uint64_t h = static_cast<std::uint32_t>(pid) * 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 29);
}

// Per-entry marks that are cleared by moving to a new stamp.
class Stamps {
public:
    void resize(std::size_t count) { marks_.resize(count, 0); }
    std::uint32_t next() {
        if (++stamp_ == 0) {
            std::fill(marks_.begin(), marks_.end(), 0);
            stamp_ = 1;
        }
        return stamp_;
    }
    std::uint32_t& operator[](std::size_t at) { return marks_[at]; }

private:
    std::vector<std::uint32_t> marks_;
    std::uint32_t stamp_ = 0;
};

struct GroupScratch {
    const std::string* path;  // nullptr for a lineage
    std::int32_t rootPID;
    std::int32_t count;
    std::int32_t start;  // into `members`
    std::int32_t target;
    std::int32_t load;  // into `pool`
    std::uint64_t key;  // FNV-1a of the grouping key
};

// What one grouping needs besides its result, kept from call to call so that a
// steady tick allocates nothing here. Indices are into the process list; a
// "slot" is one distinct pid.
struct LoadScratch {
    IndexTable pidTable;
    std::vector<std::int32_t> slotOf;    // per process
    std::vector<std::int32_t> firstOf;   // per slot: the first process with that pid
    std::vector<std::int32_t> parentOf;  // per process: the first process with its parent pid, or -1
    std::vector<std::int32_t> pathOwner; // per process: whose application path is its outermost, or -1
    std::vector<std::int32_t> groupOf;   // per process
    std::vector<std::int32_t> groupOfOwner;  // per process as a path owner, or -1
    std::vector<std::int32_t> groupOfRoot;   // per slot as a lineage root, or -1
    IndexTable pathTable;
    Stamps visited;  // per slot
    Stamps isParent;  // per slot
    std::vector<GroupScratch> groups;
    std::vector<std::int32_t> members;
    std::vector<std::int32_t> cursor;
    std::vector<ApplicationLoad> pool;
    IndexTable previousTable;
    std::vector<std::uint64_t> previousKey;
    std::vector<char> taken;
    std::vector<std::pair<double, std::int32_t>> order;
};

bool keyFromID(std::string_view id, std::uint64_t& key) {
    constexpr std::string_view prefix = "task-";
    if (!id.starts_with(prefix)) {
        return false;
    }
    const auto parsed = parseNumber<std::uint64_t>(id.substr(prefix.size()), 16);
    if (parsed) key = *parsed;
    return parsed.has_value();
}

}  // namespace

void ApplicationLoad::loads(const std::vector<ProcessMetric>& processes, std::vector<ApplicationLoad>& into) {
    thread_local LoadScratch s;
    const auto n = static_cast<std::int32_t>(processes.size());

    // Pids to slots; the first occurrence of a pid is the one parents resolve to.
    s.pidTable.reset(processes.size());
    s.slotOf.resize(processes.size());
    s.firstOf.clear();
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t pid = processes[i].identity.pid;
        const auto fresh = static_cast<std::int32_t>(s.firstOf.size());
        const std::int32_t slot = s.pidTable.findOrInsert(
            hashPID(pid), fresh, [&](std::int32_t stored) { return processes[s.firstOf[stored]].identity.pid == pid; });
        if (slot == fresh) {
            s.firstOf.push_back(i);
        }
        s.slotOf[i] = slot;
    }
    s.parentOf.resize(processes.size());
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t pid = processes[i].parentPID;
        const std::int32_t slot = s.pidTable.find(
            hashPID(pid), [&](std::int32_t stored) { return processes[s.firstOf[stored]].identity.pid == pid; });
        s.parentOf[i] = slot < 0 ? -1 : s.firstOf[slot];
    }
    const std::size_t slots = s.firstOf.size();
    s.visited.resize(slots);
    s.isParent.resize(slots);

    // Walks up the parents; a pid met twice ends a walk.
    const auto outermostOwner = [&](std::int32_t i) {
        std::int32_t owner = processes[i].applicationPath ? i : -1;
        const std::uint32_t stamp = s.visited.next();
        s.visited[s.slotOf[i]] = stamp;
        for (std::int32_t current = s.parentOf[i]; current >= 0; current = s.parentOf[current]) {
            std::uint32_t& mark = s.visited[s.slotOf[current]];
            if (mark == stamp) {
                break;
            }
            mark = stamp;
            if (processes[current].applicationPath) {
                owner = current;
            }
        }
        return owner;
    };
    const auto lineageRoot = [&](std::int32_t i) {
        const std::uint32_t stamp = s.visited.next();
        s.visited[s.slotOf[i]] = stamp;
        std::int32_t current = i;
        for (;;) {
            const std::int32_t parent = s.parentOf[current];
            if (parent < 0 || s.visited[s.slotOf[parent]] == stamp) {
                return current;
            }
            s.visited[s.slotOf[parent]] = stamp;
            current = parent;
        }
    };

    // Groups in order of first appearance: by the outermost path's text, else by
    // the lineage root's pid.
    s.groups.clear();
    s.pathOwner.resize(processes.size());
    s.groupOf.resize(processes.size());
    s.groupOfOwner.assign(processes.size(), -1);
    s.groupOfRoot.assign(slots, -1);
    s.pathTable.reset(processes.size());
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t owner = outermostOwner(i);
        s.pathOwner[i] = owner;
        std::int32_t group = -1;
        if (owner >= 0) {
            group = s.groupOfOwner[owner];
            if (group < 0) {
                const std::string& path = *processes[owner].applicationPath;
                const auto fresh = static_cast<std::int32_t>(s.groups.size());
                group = s.pathTable.findOrInsert(std::hash<std::string_view>{}(path), fresh, [&](std::int32_t stored) {
                    return *s.groups[stored].path == path;
                });
                if (group == fresh) {
                    s.groups.push_back({&path, 0, 0, 0, 0, 0, 0});
                }
                s.groupOfOwner[owner] = group;
            }
        } else {
            const std::int32_t root = lineageRoot(i);
            group = s.groupOfRoot[s.slotOf[root]];
            if (group < 0) {
                group = static_cast<std::int32_t>(s.groups.size());
                s.groups.push_back({nullptr, processes[root].identity.pid, 0, 0, 0, 0, 0});
                s.groupOfRoot[s.slotOf[root]] = group;
            }
        }
        s.groupOf[i] = group;
        ++s.groups[group].count;
    }
    std::int32_t start = 0;
    s.cursor.resize(s.groups.size());
    for (std::size_t g = 0; g < s.groups.size(); ++g) {
        s.groups[g].start = start;
        s.cursor[g] = start;
        start += s.groups[g].count;
    }
    s.members.resize(processes.size());
    for (std::int32_t i = 0; i < n; ++i) {
        s.members[s.cursor[s.groupOf[i]]++] = i;
    }

    for (auto& group : s.groups) {
        const auto members = std::span(s.members).subspan(group.start, group.count);
        if (group.path) {
            group.key = fnv1a(fnv1a(kFNVOffset, "app:"), *group.path);
        } else {
            char digits[16];
            const auto end = std::to_chars(std::begin(digits), std::end(digits), group.rootPID).ptr;
            group.key = fnv1a(fnv1a(kFNVOffset, "lineage:"), std::string_view(digits, end));
        }
        // The busiest leaf: no member has it as its parent.
        const std::uint32_t stamp = s.isParent.next();
        for (const std::int32_t m : members) {
            if (s.parentOf[m] >= 0) {
                s.isParent[s.slotOf[s.parentOf[m]]] = stamp;
            }
        }
        std::int32_t best = -1;
        const auto consider = [&](std::int32_t m) {
            if (best < 0) {
                best = m;
                return;
            }
            const ProcessMetric& candidate = processes[m];
            const ProcessMetric& chosen = processes[best];
            if (candidate.cpuPercent > chosen.cpuPercent ||
                (candidate.cpuPercent == chosen.cpuPercent &&
                 candidate.diskBytesPerSecond > chosen.diskBytesPerSecond)) {
                best = m;
            }
        };
        for (const std::int32_t m : members) {
            if (s.isParent[s.slotOf[m]] != stamp) {
                consider(m);
            }
        }
        if (best < 0) {
            for (const std::int32_t m : members) {
                consider(m);
            }
        }
        group.target = best;
    }

    // Each group writes over the earlier load with its id, else over any left over.
    s.pool.clear();
    for (auto& load : into) {
        s.pool.push_back(std::move(load));
    }
    into.clear();
    const auto earlier = static_cast<std::int32_t>(s.pool.size());
    s.previousTable.reset(s.pool.size());
    s.previousKey.resize(s.pool.size());
    s.taken.assign(s.pool.size(), 0);
    const auto sameKey = [](std::uint64_t key) {
        return [key](std::int32_t stored) { return s.previousKey[stored] == key; };
    };
    for (std::int32_t j = 0; j < earlier; ++j) {
        if (keyFromID(s.pool[j].id, s.previousKey[j])) {
            s.previousTable.findOrInsert(s.previousKey[j], j, sameKey(s.previousKey[j]));
        }
    }
    for (auto& group : s.groups) {
        const std::int32_t j = s.previousTable.find(group.key, sameKey(group.key));
        if (j >= 0 && !s.taken[j]) {
            s.taken[j] = 1;
            group.load = j;
        } else {
            group.load = -1;
        }
    }
    std::int32_t spare = 0;
    for (auto& group : s.groups) {
        if (group.load >= 0) {
            continue;
        }
        while (spare < earlier && s.taken[spare]) {
            ++spare;
        }
        if (spare < earlier) {
            s.taken[spare] = 1;
            group.load = spare;
        } else {
            group.load = static_cast<std::int32_t>(s.pool.size());
            s.pool.emplace_back();
        }
    }

    s.order.clear();
    for (std::size_t g = 0; g < s.groups.size(); ++g) {
        const GroupScratch& group = s.groups[g];
        const auto members = std::span(s.members).subspan(group.start, group.count);
        ApplicationLoad& load = s.pool[group.load];
        load.processes.resize(members.size());
        for (std::size_t k = 0; k < members.size(); ++k) {
            load.processes[k] = processes[members[k]];
        }
        const ProcessMetric& target = processes[group.target];
        load.target = target;
        const std::int32_t owner = s.pathOwner[group.target];
        if (owner >= 0) {
            load.applicationPath = *processes[owner].applicationPath;
        } else {
            load.applicationPath.reset();
        }
        const bool codex = anyMentionsCodex(members, [&](std::int32_t m) -> const ProcessMetric& { return processes[m]; });
        writeName(load.application, codex, load.applicationPath, target);
        load.id = "task-";
        appendHex(load.id, group.key);
        const double score = load.loadScore();
        // A NaN score would break the ordering; it sorts last.
        s.order.emplace_back(std::isnan(score) ? -std::numeric_limits<double>::infinity() : score,
                             static_cast<std::int32_t>(g));
    }
    // Ties keep the group order, as a stable sort would, without its buffer.
    std::sort(s.order.begin(), s.order.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) {
            return a.first > b.first;
        }
        const int names = normalizedCompare(s.pool[s.groups[a.second].load].application,
                                            s.pool[s.groups[b.second].load].application);
        return names != 0 ? names < 0 : a.second < b.second;
    });
    into.reserve(s.order.size());
    for (const auto& entry : s.order) {
        into.push_back(std::move(s.pool[s.groups[entry.second].load]));
    }
    s.pool.clear();  // what is left is spent or was not needed
    s.groups.clear();  // its paths point into `processes`
}

std::vector<ApplicationLoad> ApplicationLoad::loads(const std::vector<ProcessMetric>& processes) {
    std::vector<ApplicationLoad> result;
    loads(processes, result);
    return result;
}

}  // namespace quelvara
