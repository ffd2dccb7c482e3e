#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quelvara {

// Open addressing over small indices, kept from use to use so that a steady
// tick allocates nothing: what an index stands for, and when two are the same
// key, is the caller's to say.
class IndexTable {
public:
    // Room for `count` indices; forgets what was stored.
    void reset(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity < count * 2) capacity <<= 1;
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
            if (same(stored)) return stored;
        }
    }
    // The stored index that is `same`, or -1.
    template <typename Same>
    std::int32_t find(std::uint64_t hash, Same same) const {
        if (slots_.empty()) return -1;
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const std::int32_t stored = slots_[at];
            if (stored < 0 || same(stored)) return stored;
        }
    }

private:
    std::vector<std::int32_t> slots_;
    std::size_t mask_ = 0;
};

inline std::uint64_t hashPID(std::int32_t pid) {
    const std::uint64_t h = static_cast<std::uint32_t>(pid) * 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 29);
}

}  // namespace quelvara
