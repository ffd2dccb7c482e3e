#include "diagnosis/TextOrder.h"

#include <algorithm>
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

bool isASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string lowercased(std::string_view text) {
    // Most process names and commands are ASCII, where the root locale's
    // lowercasing is plain A-Z to a-z; ICU's round trip is for the rest.
    if (isASCII(text)) {
        std::string lower(text);
        for (char& c : lower) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return lower;
    }
    icu::UnicodeString value = fromUTF8(text);
    value.toLower(icu::Locale::getRoot());
    return toUTF8(value);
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
