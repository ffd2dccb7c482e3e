/*
 * Produces identifiers as text, either random or counted up under a mutex, and checks whether a
 * text has the 36-character form.
 */
#include "services/UUIDSource.h"

#include <uuid/uuid.h>

#include <cstdio>

namespace quelvara {

std::string SystemUUIDSource::next() {
    uuid_t id;
    uuid_generate_random(id);
    char text[37];
    uuid_unparse_upper(id, text);
    return text;
}

std::string SequentialUUIDSource::next() {
    std::uint64_t value;
    {
        std::lock_guard lock(mutex_);
        value = next_++;
    }
    char text[40];
    // The low 48 bits fill the last group and the high 16 the one before it, so 2^48 ends in
    // "0001-000000000000".
    std::snprintf(text, sizeof text, "00000000-0000-0000-%04X-%012llX", static_cast<unsigned>((value >> 48) & 0xFFFF),
                  static_cast<unsigned long long>(value & 0xFFFFFFFFFFFFULL));
    return text;
}

bool isCanonicalUUID(const std::string& text) {
    uuid_t parsed;
    return text.size() == 36 && uuid_parse(text.c_str(), parsed) == 0;
}

}  // namespace quelvara
