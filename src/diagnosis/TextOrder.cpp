#include "diagnosis/TextOrder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace quelvara {
namespace {

icu::UnicodeString fromUTF8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUTF8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// One collator per thread: never shared, so no question of thread safety.
icu::Collator* naturalCollator() {
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) {
            return std::unique_ptr<icu::Collator>();
        }
        made->setStrength(icu::Collator::SECONDARY);  // letter case does not count
        made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        return made;
    }();
    return collator.get();
}

int sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// ASCII text only. Eight bytes at a time: with every byte below 0x80 the sums
// below never carry from one byte into the next, and their top bits say
// ">= 'A'" and "> 'Z'".
void lowercaseASCII(std::string& text) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    char* data = text.data();
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + at, 8);
        const std::uint64_t upper = (word + 0x3F * ones) & ~(word + 0x25 * ones) & (0x80 * ones);
        word |= upper >> 2;
        std::memcpy(data + at, &word, 8);
    }
    for (; at < text.size(); ++at) {
        char& c = data[at];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
}

}  // namespace

bool isASCII(std::string_view text) {
    // A word at a time: this runs over every process name and command per sample.
    std::uint64_t seen = 0;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        seen |= word;
    }
    for (; at < text.size(); ++at) {
        seen |= static_cast<unsigned char>(text[at]);
    }
    return (seen & 0x8080808080808080ULL) == 0;
}

std::string lowercased(std::string_view text) {
    // Most process names and commands are ASCII, where the root locale's
    // lowercasing is plain A-Z to a-z; ICU's round trip is for the rest.
    if (isASCII(text)) {
        std::string lower(text);
        lowercaseASCII(lower);
        return lower;
    }
    icu::UnicodeString value = fromUTF8(text);
    value.toLower(icu::Locale::getRoot());
    return toUTF8(value);
}

void lowercase(std::string& text) {
    if (isASCII(text)) {
        lowercaseASCII(text);
    } else {
        text = lowercased(text);
    }
}

int naturalCompare(std::string_view a, std::string_view b) {
    icu::Collator* collator = naturalCollator();
    if (collator == nullptr) {
        return sign(a.compare(b));
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                              icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status)) {
        return sign(a.compare(b));
    }
    return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

int normalizedCompare(std::string_view a, std::string_view b) {
    if (isASCII(a) && isASCII(b)) {
        return sign(a.compare(b));  // ASCII is its own normal form
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return sign(a.compare(b));
    }
    const icu::UnicodeString na = nfc->normalize(fromUTF8(a), status);
    const icu::UnicodeString nb = nfc->normalize(fromUTF8(b), status);
    if (U_FAILURE(status)) {
        return sign(a.compare(b));
    }
    // UTF-8 byte order is code-point order (UTF-16 order is not).
    return sign(toUTF8(na).compare(toUTF8(nb)));
}

bool containsIgnoringCase(std::string_view text, std::string_view query) {
    icu::UnicodeString folded = fromUTF8(text);
    icu::UnicodeString needle = fromUTF8(query);
    folded.foldCase();
    needle.foldCase();
    return folded.indexOf(needle) >= 0;
}

}  // namespace quelvara
