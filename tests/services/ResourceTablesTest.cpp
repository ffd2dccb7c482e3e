/*
 * Checks two languages' text tables against each other: the files of each language folder are
 * parsed one by one, merged, and compared key by key in both directions. The Chinese text itself
 * is the key, so the Chinese table must map each text to itself, while an English text must carry
 * the placeholders of its key. Count forms follow the same placeholder rule and must also fit the
 * number of counts in their key.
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
        // A file that fails to parse is reported and left out of the merge, so the remaining files
        // are still checked.
        EXPECT_TRUE(table.has_value()) << entry.path() << " cannot be read";
        if (table) merged.merge(*table);
    }
    return merged;
}

}  // namespace

TEST(ResourceTables, BothLanguagesHoldTheSameUsableKeys) {
    const auto chineseTable = readLanguage("zh-Hans");
    const auto englishTable = readLanguage("en");
    const auto& chinese = chineseTable.texts;
    const auto& english = englishTable.texts;
    EXPECT_FALSE(chinese.empty());
    EXPECT_TRUE(chineseTable.plurals.empty()) << "Chinese texts have no count forms";
    for (const auto& [key, value] : chinese) {
        EXPECT_EQ(value, key) << "the Chinese table maps each text to itself";
        const auto found = english.find(key);
        if (found == english.end()) {
            ADD_FAILURE() << "no English text for " << key;
            // found is end() here, so the checks below must not read it; the loop goes on to
            // report further missing keys.
            continue;
        }
        EXPECT_TRUE(samePlaceholders(found->second, key)) << key << " -> " << found->second;
        // UTF-8 lead bytes E4 to E9 cover U+4000 to U+9FFF, where the common Chinese characters
        // lie; continuation bytes end at BF and cannot match by accident.
        EXPECT_EQ(found->second.find_first_of("\xE4\xE5\xE6\xE7\xE8\xE9"), std::string::npos)
            << "Chinese left in the English text of " << key;
    }
    for (const auto& [key, value] : english) {
        EXPECT_TRUE(chinese.contains(key)) << "English entry without a Chinese one: " << key;
    }
    // A count form stands beside the plain text of its key, names one category per
    // "%d" of the key and takes the key's placeholders.
    for (const auto& [key, forms] : englishTable.plurals) {
        EXPECT_TRUE(english.contains(key)) << "count forms without a plain English text: " << key;
        std::size_t counts = 0;
        // Moving on by 2 steps past the "%d" just found. "%d 小时 %d 分钟" gives 2, so a form of it
        // must name two categories.
        for (std::size_t at = key.find("%d"); at != std::string::npos; at = key.find("%d", at + 2)) ++counts;
        for (const auto& form : forms) {
            EXPECT_EQ(form.categories.size(), counts) << key << " -> " << form.text;
            EXPECT_TRUE(samePlaceholders(form.text, key)) << key << " -> " << form.text;
            EXPECT_EQ(form.text.find_first_of("\xE4\xE5\xE6\xE7\xE8\xE9"), std::string::npos) << form.text;
        }
    }
}
