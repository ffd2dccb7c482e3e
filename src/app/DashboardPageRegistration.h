#pragma once

#include "shell/DashboardPages.h"

namespace quelvara {

// The dashboard's pages with their starting view state, as the program shows them: the
// overview, live diagnosis, the hardware monitor and the event history (settings is the
// shell's own). The program and the tests that build the window take them from here.
DashboardPages makeDashboardPages();

}  // namespace quelvara
