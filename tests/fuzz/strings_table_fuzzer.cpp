#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/StringsTable.h"

// Any bytes: a table or no table, never a crash; no kept text is longer than the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto table = quelvara::parseStringsTable(text);
    if (table) {
        for (const auto& [key, value] : table->texts) {
            if (key.size() > size || value.size() > size) __builtin_trap();
        }
        for (const auto& [key, forms] : table->plurals) {
            for (const auto& form : forms) {
                if (key.size() > size || form.text.size() > size || form.categories.empty()) __builtin_trap();
                for (const auto& category : form.categories) {
                    if (!quelvara::isPluralCategory(category)) __builtin_trap();
                }
            }
        }
    }
    return 0;
}
