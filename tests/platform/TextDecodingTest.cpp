/*
 * Pins how raw bytes become text: which byte strings count as valid UTF-8, what the lossy decoder
 * puts in place of broken bytes, and where text with an embedded NUL ends.
 */
#include "platform/TextDecoding.h"

#include <gtest/gtest.h>

namespace quelvara {
namespace {

using namespace std::string_literals;

TEST(TextDecoding, IllFormedSequencesBecomeReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        bool valid;
        std::string decoded;
    };
    // A sequence that is merely cut short gives one replacement, but \xed\xa0\x80 gives three,
    // because \xa0 may not follow \xed and so each byte fails on its own.
    const Case cases[] = {
        {"", true, ""},
        {"plain", true, "plain"},
        {"\xe4\xbd\xa0\xe5\xa5\xbd", true, "\xe4\xbd\xa0\xe5\xa5\xbd"},
        {"\xf0\x9f\x98\x80", true, "\xf0\x9f\x98\x80"},
        {"a\xffz", false, "a" + fffd + "z"},
        {"\xc0\xaf", false, fffd + fffd},                  // overlong
        {"\xed\xa0\x80", false, fffd + fffd + fffd},       // surrogate
        {"\xf4\x90\x80\x80", false, fffd + fffd + fffd + fffd},  // past U+10FFFF
        {"\xe4\xbd", false, fffd},                         // cut short: one replacement
        {"\xe4\xbdx", false, fffd + "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidUTF8(c.bytes), c.valid) << c.bytes;
        EXPECT_EQ(decodeUTF8Lossy(c.bytes), c.decoded) << c.bytes;
    }
}

TEST(TextDecoding, TextEndsAtTheFirstNul) {
    // Without the s suffix the literal would already end at the NUL, leaving nothing to cut.
    EXPECT_EQ(textUpToNul("node\0garbage"s), "node");
    EXPECT_EQ(textUpToNul("no nul"), "no nul");
    EXPECT_EQ(textUpToNul("\0x"s), "");
    EXPECT_EQ(textUpToNul("\xff\0"s), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace quelvara
