#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/StringsTable.h"

// Any bytes: a table or no table, never a crash; no kept text is longer than the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto table = quelvara::parseStringsTable(text);
    if (table) {
        for (const auto& [key, value] : *table) {
            if (key.size() > size || value.size() > size) __builtin_trap();
        }
    }
    return 0;
}
