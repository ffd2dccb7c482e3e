/*
 * Checks the shipped Chinese and English tables against each other. The Chinese text is itself the
 * lookup key, so the Chinese table must map each key to itself and the English one must hold the
 * same keys with matching placeholders. The two loops cover both directions of the key comparison.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "services/Localization.h"
#include "services/StringsTable.h"

using namespace quelvara;

namespace {

// Every table file of one language, each parsed on its own, merged.
StringsTable readLanguage(const std::string& code) {
    StringsTable merged;
    const auto folder = std::filesystem::path(QUELVARA_RESOURCE_DIR) / (code + ".lproj");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".strings") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        const auto table = parseStringsTable(content.str());
        // A non-fatal check, because ASSERT macros need a function that returns void.
        EXPECT_TRUE(table.has_value()) << entry.path() << " cannot be read";
        // insert keeps the entry already present, so a key repeated in another file does not
        // replace it.
        if (table) merged.insert(table->begin(), table->end());
    }
    return merged;
}

}  // namespace

TEST(ResourceTables, BothLanguagesHoldTheSameUsableKeys) {
    const auto chinese = readLanguage("zh-Hans");
    const auto english = readLanguage("en");
    EXPECT_FALSE(chinese.empty());
    for (const auto& [key, value] : chinese) {
        EXPECT_EQ(value, key) << "the Chinese table maps each text to itself";
        const auto found = english.find(key);
        if (found == english.end()) {
            ADD_FAILURE() << "no English text for " << key;
            continue;
        }
        EXPECT_TRUE(samePlaceholders(found->second, key)) << key << " -> " << found->second;
        // These are UTF-8 lead bytes for U+4000 to U+9FFF, which includes the common Chinese
        // characters; 未, for instance, starts with E6.
        EXPECT_EQ(found->second.find_first_of("\xE4\xE5\xE6\xE7\xE8\xE9"), std::string::npos)
            << "Chinese left in the English text of " << key;
    }
    for (const auto& [key, value] : english) {
        EXPECT_TRUE(chinese.contains(key)) << "English entry without a Chinese one: " << key;
    }
}
