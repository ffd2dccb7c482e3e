#pragma once

#include <array>
#include <cstddef>
#include <functional>

#include "shell/common/DashboardPage.h"
#include "shell/common/DashboardSection.h"

namespace quelvara {

// The pages the shell builds, one factory per section, each making its page with the page's
// starting view state. The program registers them from above the pages, so the shell never
// names one; the settings page is the shell's own and needs no entry.
class DashboardPages {
public:
    using Factory = std::function<DashboardPage*(const DashboardPageContext&)>;

    // Replaces the section's entry.
    void registerPage(DashboardSection section, Factory factory);
    // The section's factory; empty when none was registered.
    const Factory& factory(DashboardSection section) const;

private:
    static constexpr std::size_t kSectionCount = 5;
    std::array<Factory, kSectionCount> factories_;
};

}  // namespace quelvara
