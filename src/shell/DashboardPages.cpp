/*
 * Keeps one page factory per section in a fixed array, indexed by the section's numeric value.
 */
#include "shell/DashboardPages.h"

#include <utility>

namespace quelvara {

static_assert(static_cast<std::size_t>(DashboardSection::settings) + 1 == 5, "one entry per section");

void DashboardPages::registerPage(DashboardSection section, Factory factory) {
    // at() throws std::out_of_range for a value beyond the array.
    factories_.at(static_cast<std::size_t>(section)) = std::move(factory);
}

const DashboardPages::Factory& DashboardPages::factory(DashboardSection section) const {
    return factories_.at(static_cast<std::size_t>(section));
}

}  // namespace quelvara
