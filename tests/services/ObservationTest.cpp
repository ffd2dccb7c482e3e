/*
 * Checks that observers may cancel or register observers while a notification is being delivered.
 * Three observers change the list during the first round, and the second round shows the resulting
 * list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/Observation.h"

using namespace quelvara;

// Observers that change the list while a change is being announced.
TEST(ObservationRegistrar, ChangesDuringANotification) {
    ObservationRegistrar registrar;
    std::vector<std::string> heard;
    ObservationRegistrar::Token later = 0;
    ObservationRegistrar::Token self = 0;
    bool added = false;

    registrar.observe([&](std::string_view property) {
        heard.push_back("first " + std::string(property));
        registrar.cancel(later);  // cancelled before its turn: not called any more
        if (!added) {
            added = true;
            registrar.observe([&](std::string_view p) { heard.push_back("added " + std::string(p)); });
        }
    });
    // The lambda reads self by reference when called, because the token exists only after observe
    // returns.
    self = registrar.observe([&](std::string_view property) {
        heard.push_back("self " + std::string(property));
        registrar.cancel(self);
    });
    later = registrar.observe([&](std::string_view property) { heard.push_back("later " + std::string(property)); });

    // Round "a" reaches first and self; later is already cancelled, and the new observer waits for
    // the next round. Round "b" reaches first and added, which are the two left at the end.
    registrar.notify("a");
    registrar.notify("b");
    const std::vector<std::string> expected{"first a", "self a", "first b", "added b"};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(registrar.observerCount(), 2u);
}
