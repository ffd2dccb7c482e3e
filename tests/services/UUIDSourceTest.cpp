/*
 * Checks the random and the counting source of UUID texts, both against the canonical form.
 */
#include <gtest/gtest.h>

#include <set>

#include "services/UUIDSource.h"

using namespace quelvara;

TEST(UUIDSource, SystemIdsAreCanonicalUpperCaseAndDistinct) {
    SystemUUIDSource source;
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const auto id = source.next();
        ASSERT_TRUE(isCanonicalUUID(id)) << id;
        // Index 14 is the first digit of the third group: eight digits, a hyphen, four digits, a
        // hyphen.
        EXPECT_EQ(id[14], '4') << id;  // random version
        EXPECT_EQ(id.find_first_of("abcdef"), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(UUIDSource, SequentialIdsCountUp) {
    SequentialUUIDSource source;
    EXPECT_EQ(source.next(), "00000000-0000-0000-0000-000000000001");
    EXPECT_EQ(source.next(), "00000000-0000-0000-0000-000000000002");
    // The 64-bit counter fills the last sixteen hex digits, so ABCD lands in the fourth group.
    SequentialUUIDSource far(0xABCD000000000010ULL);
    EXPECT_EQ(far.next(), "00000000-0000-0000-ABCD-000000000010");
    EXPECT_TRUE(isCanonicalUUID(far.next()));
    EXPECT_FALSE(isCanonicalUUID("not-a-uuid"));
}
