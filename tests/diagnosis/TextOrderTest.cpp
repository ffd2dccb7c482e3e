#include <gtest/gtest.h>

#include <string>

#include "diagnosis/TextOrder.h"

namespace quelvara {
namespace {

// Every ASCII byte at every place of a word, and in the tail after the words.
TEST(TextOrderLowercase, ASCIIMapsExactlyAToZAtEveryPosition) {
    for (std::size_t length = 1; length <= 19; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (int byte = 0; byte < 0x80; ++byte) {
                std::string text(length, 'Q');
                text[at] = static_cast<char>(byte);
                std::string expected(length, 'q');
                expected[at] = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + 32) : static_cast<char>(byte);
                std::string inPlace = text;
                lowercase(inPlace);
                ASSERT_EQ(inPlace, expected) << "byte " << byte << " at " << at << " of " << length;
                ASSERT_EQ(lowercased(text), expected) << "byte " << byte << " at " << at << " of " << length;
            }
        }
    }
}

TEST(TextOrderLowercase, AnyNonASCIIByteTakesTheUnicodeMappingForTheWholeText) {
    struct Case {
        std::string text;
        std::string lower;
    };
    const Case cases[] = {
        {"ABC\xC3\x80", "abc\xC3\xA0"},                                // À after ASCII
        {"SOURCE\xE2\x84\xAAIT", "sourcekit"},                          // KELVIN SIGN is k
        {"0123456789ABCDEF\xC4\xB0X", "0123456789abcdefi\xCC\x87x"},    // İ becomes i + dot, past one word
        {"\xEF\xBC\xA3\xEF\xBC\xAF", "\xEF\xBD\x83\xEF\xBD\x8F"},      // full-width C O stay full width
        {"AB\xFF" "CD", "ab\xEF\xBF\xBD" "cd"},                         // a stray byte is U+FFFD
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(isASCII(c.text)) << c.text;
        EXPECT_EQ(lowercased(c.text), c.lower) << c.text;
        std::string inPlace = c.text;
        lowercase(inPlace);
        EXPECT_EQ(inPlace, c.lower) << c.text;
    }
    for (std::size_t length = 1; length <= 19; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            std::string text(length, 'a');
            EXPECT_TRUE(isASCII(text));
            text[at] = '\x80';
            EXPECT_FALSE(isASCII(text)) << at << " of " << length;
        }
    }
    EXPECT_TRUE(isASCII(""));
}

}  // namespace
}  // namespace quelvara
