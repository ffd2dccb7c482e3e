#pragma once

#include <memory>

#include "app/CompositionRoot.h"
#include "diagnosis/ProcessTerminationController.h"
#include "platform/POSIXSignalSender.h"
#include "platform/SystemProcessIdentityReader.h"

namespace quelvara::testing {

// The program's own controller, for children a test starts itself. Under root only processes
// of the program's login session are its own; the children share the test's session, and when
// the test runs in none (a container, a service) the rule would refuse them all. Then these
// tests, which are about signals and identities, run without it; the rule has tests of its own.
inline ProcessTerminationController systemControllerForOwnChildren() {
    ProcessTerminationController system = makeSystemTerminationController();
    if (system.currentUserID() != 0 || (system.rootLoginSession() && system.rootLoginSession()->session)) {
        return system;
    }
    return ProcessTerminationController(std::make_shared<SystemProcessIdentityReader>(),
                                        std::make_shared<POSIXSignalSender>(), system.currentUserID(),
                                        system.selfPID());
}

}  // namespace quelvara::testing
