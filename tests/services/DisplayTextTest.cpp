/*
 * Runs a table of raw strings through displaySafeText and compares each result byte for byte. The
 * rows show three treatments: bidi controls vanish, control characters and line separators turn
 * into visible symbols, and bytes that don't decode become U+FFFD.
 */
#include <gtest/gtest.h>

#include "services/DisplayText.h"

namespace quelvara {
namespace {

TEST(DisplayText, ControlsBecomeVisibleAndBidiControlsGo) {
    struct Case {
        std::string in;
        std::string out;
        const char* what;
    };
    // The NUL row passes its length, 3 + 1 + 4 = 8, since a std::string built from the bare
    // literal would end at the NUL.
    const Case cases[] = {
        {"python3", "python3", "plain names stay"},
        {"构建服务 · app", "构建服务 · app", "other scripts stay"},
        {"<h1>x</h1>", "<h1>x</h1>", "markup is the plain label's business, not changed here"},
        {"evil\u202E)4321 DIP(", "evil)4321 DIP(", "right-to-left override removed"},
        {"a\u2066b\u2067c\u2068d\u2069e\u200Ef\u200Fg\u202Ah\u202Bi\u202Cj\u202Dk\u061Cl", "abcdefghijkl",
         "every bidi control removed"},
        {"two\nlines\tand\rmore", "two\u240Alines\u2409and\u240Dmore", "C0 controls shown as symbols"},
        {std::string("nul\0byte", 8), "nul\u2400byte", "NUL shown, not cutting the text"},
        {"del\x7F", "del\u2421", "DEL shown"},
        {"c1\u0085x\u009By", "c1\uFFFDx\uFFFDy", "C1 controls replaced"},
        {"line\u2028para\u2029", "line\u2424para\u2424", "separators do not break the line"},
        {"bad\xFF\xC0\xAF\xED\xA0\x80" "end", "bad\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDend",
         "invalid, overlong and surrogate bytes replaced one by one"},
        // One replacement for the cut sequence, as the process readers decode it.
        {"cut\xE6\x9E", "cut\uFFFD", "a sequence cut short"},
        {"cut\xE6\x9Ex", "cut\uFFFDx", "a sequence broken off"},
        {"emoji 👩\u200D💻", "emoji 👩\u200D💻", "joiners inside emoji are kept"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(displaySafeText(c.in), c.out) << c.what;
        // A replacement must not itself be replaced: U+2400 from the first pass has to come out of
        // the second as U+2400.
        EXPECT_EQ(displaySafeText(displaySafeText(c.in)), displaySafeText(c.in)) << "stable: " << c.what;
    }
}

}  // namespace
}  // namespace quelvara
