#pragma once

#include <filesystem>
#include <functional>

#include "sampling/MemoryUsageProbe.h"

namespace quelvara {

// Memory figures from <proc>/meminfo, counted in pages of the system's page size:
//   physical memory          ← MemTotal
//   free pages               ← MemAvailable (what can be handed out without swapping: free memory
//                              plus the reclaimable caches; the figure memory pressure is judged by)
//   speculative pages        ← 0 (Linux keeps no such list; MemAvailable already covers it)
class ProcMeminfoReader final : public MeminfoReading {
public:
    // Page size in bytes, or ≤ 0 when it cannot be had.
    using PageSizeSource = std::function<long()>;
    static long systemPageSize();

    explicit ProcMeminfoReader(std::filesystem::path procRoot = "/proc", PageSizeSource pageSize = systemPageSize);
    std::variant<MeminfoFigures, MeminfoFailure> readMeminfo() override;

    static std::optional<MeminfoFigures> parse(std::string_view meminfoText, std::uint64_t pageSize);

private:
    std::filesystem::path procRoot_;
    PageSizeSource pageSize_;
};

}  // namespace quelvara
