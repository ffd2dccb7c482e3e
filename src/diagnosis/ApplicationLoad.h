#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnosis/IndexTable.h"
#include "sampling/SampleModel.h"

namespace quelvara {

// One load source of one sample: the processes of one desktop application (the
// outermost one on their ancestry), or one process lineage outside any.
struct ApplicationLoad {
    std::string id;  // "task-" + FNV-1a of the grouping key, stable across samples and runs
    std::string application;
    std::optional<std::string> applicationID;  // none for a lineage
    std::vector<ProcessMetric> processes;      // in input order
    ProcessMetric target;

    // Longest running time among the members (the target's when there are none).
    double duration() const;
    // Σ cpuPercent + min(Σ diskBytesPerSecond / 1,000,000, 50).
    double loadScore() const;
    bool operator==(const ApplicationLoad&) const = default;

    // ---- The grouping's steps, each a function of its arguments; the buffers
    // they fill are kept by the caller from call to call. ----

    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    // The sample's processes by pid (the first occurrence of a pid wins), and for
    // each process the parent its ancestry walk climbs to.
    class ProcessMap {
    public:
        ProcessMap() = default;
        explicit ProcessMap(const std::vector<ProcessMetric>& processes) { assign(processes); }
        void assign(const std::vector<ProcessMetric>& processes);

        const std::vector<ProcessMetric>& processes() const { return *processes_; }
        const ProcessMetric* find(std::int32_t pid) const;
        // The index of the parent the walk goes on to from `processes()[i]`: none where
        // the parent is not listed or `endsAncestry` says the walk ends there.
        std::size_t climbsTo(std::size_t i) const { return climbsTo_[i]; }

    private:
        const std::vector<ProcessMetric>* processes_ = nullptr;
        IndexTable byPID_;
        std::vector<std::size_t> firstWithPID_;  // per stored index
        std::vector<std::size_t> climbsTo_;
        std::vector<signed char> isSessionProcess_;  // per process as a parent: -1 not yet known
    };

    // The walk up the parents from one process, ended where `endsAncestry` says or at
    // a repeated pid: the application of the topmost process on it that has one
    // (none when a process on it leads a terminal session, since what runs there is
    // the user's own job), and the pid it ends at.
    struct Ancestry {
        const ProcessApplication* application = nullptr;
        std::int32_t rootPID = 0;
    };

    // A set of pids, emptied without giving back its room.
    class PIDSet {
    public:
        void reset(std::size_t count);
        void insert(std::int32_t pid);
        bool contains(std::int32_t pid) const;

    private:
        IndexTable table_;
        std::vector<std::int32_t> pids_;
    };

    // The groups of one sample in order of first appearance: each a grouping key,
    // "app:<application ID>" or "lineage:<pid>", and its members as indices into
    // the sample's processes, in input order.
    class Groups {
    public:
        struct Group {
            std::string key;
            std::uint64_t hash = 0;  // FNV-1a of the key, which the load's id spells
            std::vector<std::size_t> members;
            const ProcessApplication* application = nullptr;  // of an "app:" group
            std::int32_t rootPID = 0;                          // of a "lineage:" group
        };
        // Forgets the groups (keeping their storage), with room for `processes` members.
        void clear(std::size_t processes);
        // Adds the member to the group its walk names, made when new. The key text is
        // made once per group, not per member.
        void add(const Ancestry& walk, std::size_t member);
        std::size_t size() const { return count_; }
        const Group& operator[](std::size_t i) const { return groups_[i]; }

    private:
        std::vector<Group> groups_;  // those past `count_` only keep their storage
        std::size_t count_ = 0;
        IndexTable byApplication_;
        IndexTable byRoot_;
    };

    // Everything a grouping needs besides its result. The store that ticks keeps one,
    // so that a steady machine's grouping allocates next to nothing.
    struct Scratch {
        ProcessMap byPID;
        Groups groups;
        PIDSet parents;
        std::vector<ApplicationLoad> earlier;
        std::vector<std::uint64_t> earlierHash;
        IndexTable earlierByID;
        std::vector<char> taken;
        std::vector<std::size_t> earlierOf;
        std::vector<std::pair<double, std::size_t>> order;
    };

    // Groups a sample's processes and sorts the loads by load score, highest first.
    static std::vector<ApplicationLoad> loads(const std::vector<ProcessMetric>& processes);
    // The same into `into`, written over the loads it holds (a load keeps its storage
    // for the same id from tick to tick). `processes` must not live inside `into`.
    static void loads(const std::vector<ProcessMetric>& processes, Scratch& scratch,
                      std::vector<ApplicationLoad>& into);

    // Where the walk up from `child` stops before `parent`: at a child that leads its
    // own session on a terminal, at a parent in another unit (both known), and at
    // one of the session's own processes (a protected name), which never gathers
    // the user's applications under it.
    static bool endsAncestry(const ProcessMetric& child, const ProcessMetric& parent);
    static Ancestry ancestry(std::size_t process, const ProcessMap& byPID);
    static const ProcessApplication* outermostApplication(std::size_t process, const ProcessMap& byPID) {
        return ancestry(process, byPID).application;
    }
    static std::int32_t lineageRootPID(std::size_t process, const ProcessMap& byPID) {
        return ancestry(process, byPID).rootPID;
    }
    static void groupByOwner(const ProcessMap& byPID, Groups& groups);
    // The busiest leaf (no child among the members); all members when there is no
    // leaf; none without members.
    static const ProcessMetric* chooseTarget(const std::vector<ProcessMetric>& members, PIDSet& parents);
    static ProcessMetric chooseTarget(const std::vector<ProcessMetric>& members);
    // "Codex" when a member mentions it, else the application's name, else the target's.
    static std::string_view applicationName(const std::vector<ProcessMetric>& processes,
                                            const ProcessApplication* application, const ProcessMetric& target);
    // Lower-case hexadecimal 64-bit FNV-1a of the key's bytes, no leading zeros.
    static std::string stableID(std::string_view key);
    // Stable: score descending, then application by normalised code points.
    static void sortByLoad(std::vector<ApplicationLoad>& loads);
    static void sortByLoad(std::vector<ApplicationLoad>& loads, std::vector<std::pair<double, std::size_t>>& order);
};

// The load score of any set of processes; the grouping, ranking and tick share it.
double loadScore(const std::vector<ProcessMetric>& processes);

}  // namespace quelvara
