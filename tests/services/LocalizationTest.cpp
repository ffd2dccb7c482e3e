/*
 * Checks the path from a source text to what the user reads: pick the language, look the text up
 * in its tables, choose a count form, compare placeholders and fill in the arguments. The Chinese
 * source text doubles as the lookup key, so a failed lookup still gives readable text. Tests on
 * LocalizedTest share process-wide state, and a lookup answers from the tables, stored language
 * and services in place at that moment. The plain TEST cases call the language list, parser,
 * formatter and plural rule directly, without that state.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <mutex>
#include <thread>

#include "LocalizationTestSupport.h"
#include "services/StringsTable.h"

using namespace quelvara;
using quelvara::testing::LocalizedTest;

namespace {

// In the last entry the key takes a string and then a number, while the text takes a number and
// then a string. It parses like the others, but it can't be filled from the key's arguments, so
// formatting falls back to the key.
const char* const kEnglishTable =
    "// interface texts\n"
    "\"不可用\" = \"Unavailable\";\n"
    "\n"
    "\"%d 分钟\" = \"%d min\";\n"
    "\"%d 小时 %d 分钟\" = \"%d h %d min\";\n"
    "\"温度 %.1f°C\" = \"Temperature %.1f°C\";\n"
    "\"错位 %@ %d\" = \"swapped %d %@\";\n";

}  // namespace

TEST(AppLanguage, RawValuesAndListingOrder) {
    const auto all = allAppLanguages();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], AppLanguage::system);
    EXPECT_EQ(all[1], AppLanguage::simplifiedChinese);
    EXPECT_EQ(all[2], AppLanguage::english);
    // The raw value is what gets stored as the preference, so each one has to lead back to the
    // language it came from.
    for (const auto language : all) {
        EXPECT_EQ(appLanguageFromRaw(rawValue(language)), language);
    }
    EXPECT_EQ(rawValue(AppLanguage::simplifiedChinese), "zh-Hans");
    EXPECT_EQ(appLanguageFromRaw("fr"), std::nullopt);
    // Raw values match by exact case: "en" names a language, "EN" doesn't.
    EXPECT_EQ(appLanguageFromRaw("EN"), std::nullopt);
}

// The list is walked in order and the first entry that fits a supported language decides. For
// fr-FR, en-US, zh-CN the French entry is passed over and en-US wins before zh-CN is reached.
// Traditional Chinese doesn't count as a match for zh-Hans: zh-TW is skipped and the following
// "en" is taken. An empty list, or one without a match, ends at zh-Hans.
TEST_F(LocalizedTest, SystemLanguageFollowsTheFirstMatchingPreference) {
    struct Case {
        std::vector<std::string> preferred;
        const char* code;
    };
    const Case cases[] = {
        {{}, "zh-Hans"},
        {{"en-US"}, "en"},
        {{"en_GB.UTF-8"}, "en"},
        {{"zh-CN", "en"}, "zh-Hans"},
        {{"zh-Hans-CN"}, "zh-Hans"},
        {{"zh_SG"}, "zh-Hans"},
        {{"fr-FR", "en-US", "zh-CN"}, "en"},
        {{"zh-TW", "en"}, "en"},
        {{"zh-Hant-HK", "zh-CN"}, "zh-Hans"},
        {{"de", "C"}, "zh-Hans"},
    };
    for (const auto& c : cases) {
        locale->preferred = c.preferred;
        EXPECT_EQ(localeIdentifier(AppLanguage::system), c.code) << ::testing::PrintToString(c.preferred);
    }
    locale->preferred = {"en"};
    // An explicit choice ignores the preferred list: Chinese stays Chinese although the system now
    // asks for English.
    EXPECT_EQ(localeIdentifier(AppLanguage::simplifiedChinese), "zh-Hans");
    EXPECT_EQ(localeIdentifier(AppLanguage::english), "en");
}

TEST_F(LocalizedTest, StoredLanguageThatIsNoRawValueCountsAsSystem) {
    writeTable("en", "a.strings", kEnglishTable);
    locale->preferred = {"en-US"};
    chooseLanguage("fr");
    EXPECT_EQ(storedInterfaceLanguage(), AppLanguage::system);
    EXPECT_EQ(localized("不可用"), "Unavailable");
    EXPECT_EQ(defaults->string("interfaceLanguage"), "fr");  // nothing written back
    // Emptying the list moves the system language from English to zh-Hans, and the next lookup has
    // to notice it without a write to the preferences. There is no zh-Hans table here, so the key
    // itself comes back.
    locale->preferred = {};
    EXPECT_EQ(localized("不可用"), "不可用");
}

TEST_F(LocalizedTest, MissingFolderFileOrEntryGivesTheKey) {
    chooseLanguage("en");
    EXPECT_EQ(localized("不可用"), "不可用");  // no en.lproj at all
    std::filesystem::create_directories(tables() / "en.lproj");
    // The folder was made by hand and not through writeTable, so the cache has to be reset here.
    // Otherwise an earlier "no folder" result could answer and the case of an empty folder would
    // go untested.
    setLocalizationDirectory(tables());
    EXPECT_EQ(localized("不可用"), "不可用");  // folder without tables
    writeTable("en", "a.strings", kEnglishTable);
    EXPECT_EQ(localized("不可用"), "Unavailable");
    EXPECT_EQ(localized("没有这一条"), "没有这一条");
    // With an empty path the lookup falls back to the key, even though a.strings is still on disk.
    setLocalizationDirectory({});
    EXPECT_EQ(localized("不可用"), "不可用");
}

TEST_F(LocalizedTest, TablesOfOneFolderMergeAndABrokenFileIsIgnoredWhole) {
    chooseLanguage("en");
    writeTable("en", "a.strings", "\"甲\" = \"A\";\n");
    writeTable("en", "b.strings", "\"乙\" = \"B\";\n\"丙\" = \"C\"\n");  // second line lacks its ";"
    writeTable("en", "c.strings", "\"丁\" = \"D\";\n");
    writeTable("en", "notes.txt", "\"戊\" = \"E\";\n");
    EXPECT_EQ(localized("甲"), "A");
    // This entry is well formed, but it shares b.strings with the line that lacks its ";", so it
    // is lost as well. The neighbours a.strings and c.strings still count.
    EXPECT_EQ(localized("乙"), "乙");
    EXPECT_EQ(localized("丙"), "丙");
    EXPECT_EQ(localized("丁"), "D");
    // The entry in notes.txt is valid too; the file is passed over because it doesn't end in
    // .strings.
    EXPECT_EQ(localized("戊"), "戊");
}

TEST_F(LocalizedTest, ChangingTheLanguageTakesEffectAtTheNextCall) {
    writeTable("en", "a.strings", kEnglishTable);
    writeTable("zh-Hans", "a.strings", "\"不可用\" = \"不可用\";\n");
    chooseLanguage("en");
    EXPECT_EQ(localized("不可用"), "Unavailable");
    chooseLanguage("zh-Hans");
    EXPECT_EQ(localized("不可用"), "不可用");
    chooseLanguage("en");
    EXPECT_EQ(localizedFormat("%d 分钟", {std::int64_t{5}}), "5 min");
    // Without a stored value the system language applies. The fake's preferred list is empty,
    // which gives zh-Hans, and that table has no entry for this key, so the key is filled in: "5
    // 分钟".
    defaults->remove("interfaceLanguage");
    EXPECT_EQ(localizedFormat("%d 分钟", {std::int64_t{5}}), "5 分钟");
}

// Services that count writes and changes: the language and its number locale are
// worked out once and again only after a change, a write or a replacement.
class CountingLocaleService final : public LocaleService {
public:
    // Tells a caller whether its resolved language may still be used, without a call to the
    // counted methods below.
    std::optional<std::uint64_t> revision() const override { return revision_.load(); }
    NumberFormatLocale numberLocale(std::string_view code) const override {
        ++numberLocaleCalls;
        // English gets a decimal comma, so the output shows which number locale was used: 1.5
        // becomes "1,5" for "en" and "1.5" otherwise.
        return code == "en" ? NumberFormatLocale{",", "."} : NumberFormatLocale{};
    }
    std::vector<std::string> preferredLanguages() const override {
        ++preferredCalls;
        std::lock_guard lock(mutex_);
        return preferred_;
    }
    void prefer(std::vector<std::string> languages) {
        {
            std::lock_guard lock(mutex_);
            preferred_ = std::move(languages);
        }
        // The revision goes up after the list is replaced. In the other order a reader could fetch
        // the old list, remember it under the new revision and keep it until the next change.
        ++revision_;
    }
    mutable std::atomic<int> numberLocaleCalls{0};
    mutable std::atomic<int> preferredCalls{0};

private:
    mutable std::mutex mutex_;
    std::vector<std::string> preferred_{"zh-CN"};
    std::atomic<std::uint64_t> revision_{0};
};

class CountingDefaults final : public PreferencesStore {
public:
    std::optional<std::string> string(std::string_view key) const override {
        // Counts reads of values alone. A call to revision() leaves the counter as it is, so
        // checking for changes on each lookup doesn't disturb the test.
        ++reads;
        return values.string(key);
    }
    PreferenceWriteResult setString(std::string_view key, std::string value) override {
        return values.setString(key, std::move(value));
    }
    PreferenceWriteResult remove(std::string_view key) override { return values.remove(key); }
    std::optional<std::uint64_t> revision() const override { return values.revision(); }
    InMemoryPreferencesStore values;
    mutable std::atomic<int> reads{0};
};

TEST_F(LocalizedTest, LanguageAndNumberLocaleAreResolvedOnceUntilSomethingChanges) {
    writeTable("en", "a.strings", "\"%.1f 秒\" = \"%.1f s\";\n");
    auto counting = std::make_shared<CountingLocaleService>();
    auto stored = std::make_shared<CountingDefaults>();
    setLocaleService(counting);
    setStandardPreferencesStore(stored);

    EXPECT_EQ(localizedFormat("%.1f 秒", {1.5}), "1.5 秒");
    // Taken after the first call, which had to resolve everything. The loop below makes 200 more
    // lookups, and these three counts must not move, whatever their values were.
    const int reads = stored->reads, preferred = counting->preferredCalls, numbers = counting->numberLocaleCalls;
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(localizedFormat("%.1f 秒", {1.5}), "1.5 秒");
        // localized returns the text as it stands, with "%.1f" unfilled; localizedFormat is the
        // one that substitutes arguments.
        EXPECT_EQ(localized("%.1f 秒"), "%.1f 秒");
    }
    EXPECT_EQ(stored->reads, reads);
    EXPECT_EQ(counting->preferredCalls, preferred);
    EXPECT_EQ(counting->numberLocaleCalls, numbers);

    // The user's preferred languages change: English, with its decimal comma here.
    counting->prefer({"en-GB"});
    // The result shows both parts resolved again: "s" comes from the English table and the comma
    // from the English number locale.
    EXPECT_EQ(localizedFormat("%.1f 秒", {1.5}), "1,5 s");
    // The stored preference wins over the system's.
    stored->setString("interfaceLanguage", "zh-Hans");
    EXPECT_EQ(localizedFormat("%.1f 秒", {1.5}), "1.5 秒");
    stored->setString("interfaceLanguage", "en");
    EXPECT_EQ(localized("%.1f 秒"), "%.1f s");
    // Other services in place: resolved again from them.
    auto others = std::make_shared<InMemoryPreferencesStore>();
    others->setString("interfaceLanguage", "zh-Hans");
    // The previous store still says "en" and this one "zh-Hans", so the Chinese answer below can
    // come only from the new store.
    setStandardPreferencesStore(others);
    EXPECT_EQ(localized("%.1f 秒"), "%.1f 秒");
    // This fake has no preferred languages and would lead to zh-Hans by itself; the "en" written
    // next takes precedence.
    setLocaleService(locale);
    others->setString("interfaceLanguage", "en");
    EXPECT_EQ(localizedFormat("%.1f 秒", {1.5}), "1,5 s");  // the fake's English separators
}

TEST_F(LocalizedTest, FormatUsesTheEntryOnlyWhenItsPlaceholdersMatchTheKey) {
    writeTable("en", "a.strings", kEnglishTable);
    chooseLanguage("en");
    EXPECT_EQ(localizedFormat("%d 小时 %d 分钟", {std::int64_t{2}, std::int64_t{15}}), "2 h 15 min");
    // The entry exists, but its text has the number before the string. The key is used instead and
    // filled in its own order: "x", then 3.
    EXPECT_EQ(localizedFormat("错位 %@ %d", {std::string("x"), std::int64_t{3}}), "错位 x 3");
    EXPECT_EQ(localizedFormat("没有英文 %d", {std::int64_t{3}}), "没有英文 3");
    // Numbers use the interface language's separators, never grouping.
    EXPECT_EQ(localizedFormat("温度 %.1f°C", {12345.25}), "Temperature 12345,2°C");
    chooseLanguage("zh-Hans");
    EXPECT_EQ(localizedFormat("温度 %.1f°C", {12345.25}), "温度 12345.2°C");
}

// Of the directives in this text "%@" alone is a placeholder, so the entry still fits its key. The
// rest is copied as plain text, and so is the argument: the "%n%s" it brings in isn't scanned
// again.
TEST_F(LocalizedTest, EntriesWithPrintfDirectivesAreNeverInterpreted) {
    writeTable("en", "a.strings", "\"名称 %@\" = \"name %@ %s %n %x %5d %\";\n");
    chooseLanguage("en");
    EXPECT_EQ(localizedFormat("名称 %@", {std::string("%n%s")}), "name %n%s %s %n %x %5d %");
}

TEST(FillFormat, SubstitutesTypedArguments) {
    const NumberFormatLocale plain;
    const NumberFormatLocale comma{",", "."};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* format;
        std::vector<FormatArgument> arguments;
        NumberFormatLocale locale;
        const char* text;
    };
    // The target directive decides the rounding. 2.5 gives "2" through "%.0f", which rounds halves
    // to even, but "3" through "%d", which rounds halves away from zero. 0.35 is no tie at all:
    // its binary value lies just below, so "%.1f" gives 0.3. A directive outside the supported
    // set, such as "%5d", is copied and uses up no argument.
    const Case cases[] = {
        {"%d 分钟", {std::int64_t{5}}, plain, "5 分钟"},
        {"%d%%", {std::int64_t{-7}}, plain, "-7%"},
        {"%lld / %ld / %i", {std::int64_t{1}, std::int64_t{2}, std::int64_t{3}}, plain, "1 / 2 / 3"},
        {"%@：%@", {std::string("甲"), std::string("乙")}, plain, "甲：乙"},
        {"%.1f", {0.25}, plain, "0.2"},  // exact half to even, like printf
        {"%.1f", {0.35}, comma, "0,3"},
        {"%.0f", {2.5}, plain, "2"},
        {"%.f", {3.5}, plain, "4"},
        {"%f", {1.5}, plain, "1.500000"},
        {"%.1f", {1234567.0}, comma, "1234567,0"},
        {"%.2f", {std::int64_t{3}}, plain, "3.00"},
        {"%.1f", {nan}, plain, "—"},
        // Wrong types write the argument's own plain text.
        {"%d", {2.5}, plain, "3"},
        {"%d", {-2.5}, plain, "-3"},
        {"%d", {nan}, plain, "—"},
        {"%d", {std::string("abc")}, plain, "abc"},
        {"%@", {std::int64_t{42}}, plain, "42"},
        {"%@", {1.5}, comma, "1,5"},
        // Missing arguments leave the placeholder; extra ones are ignored.
        {"%d 小时 %d 分钟", {std::int64_t{1}}, plain, "1 小时 %d 分钟"},
        {"无", {std::int64_t{1}}, plain, "无"},
        // Unknown or cut-off directives are plain text.
        {"%s %x %5d %.99f %", {std::int64_t{1}}, plain, "%s %x %5d %.99f %"},
        {"100%", {}, plain, "100%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fillFormat(c.format, c.arguments, c.locale), c.text) << c.format;
    }
}

// Kinds are compared in order and the precision doesn't matter: "%.1f" fits "%.0f". "%@ %d" and
// "%d %@" hold the same kinds but don't fit, as each argument would meet the wrong placeholder.
TEST(FillFormat, PlaceholderKindsDecideWhetherTwoFormatsFit) {
    EXPECT_TRUE(samePlaceholders("%d 小时 %d 分钟", "%d h %d min"));
    EXPECT_TRUE(samePlaceholders("%.1f°C", "%.0f °C"));
    EXPECT_TRUE(samePlaceholders("100%%", "100 %%"));
    EXPECT_FALSE(samePlaceholders("%@ %d", "%d %@"));
    EXPECT_FALSE(samePlaceholders("%d 分钟", "minutes"));
    EXPECT_FALSE(samePlaceholders("%d", "%d %d"));
    EXPECT_FALSE(samePlaceholders("%d", "%.1f"));
}

TEST(StringsTable, ParsesEntriesEscapesAndComments) {
    // Covers the layouts the parser accepts: a byte order mark, CRLF line ends, blank lines,
    // spaces or none around "=", and a last line without a line break. In the source each table
    // backslash is doubled, so \\\" stands for the two characters \" in the table.
    const auto table = parseStringsTable(
        "\xEF\xBB\xBF// comment\r\n"
        "  \"甲\"=\"A\";  \r\n"
        "\n"
        "\t\"引号 \\\"x\\\"\" = \"quote \\\"x\\\" \\\\ \\n\\t\";\n"
        "\"甲\" = \"A2\";\n"
        "\"\" = \"\";");
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->texts.at("甲"), "A2");
    EXPECT_EQ(table->texts.at("引号 \"x\""), "quote \"x\" \\ \n\t");
    EXPECT_EQ(table->texts.at(""), "");
    // Four entries were read but three remain, because the second "甲" replaced the first. The
    // empty key counts as an entry.
    EXPECT_EQ(table->texts.size(), 3u);
    EXPECT_TRUE(table->plurals.empty());
}

// One flaw makes the whole parse return nothing, not the entries read so far. Loading relies on
// this to ignore a broken file whole.
TEST(StringsTable, RejectsBrokenFiles) {
    const char* const broken[] = {
        "\"a\" = \"b\"",              // no ";"
        "\"a\" \"b\";",               // no "="
        "\"a = \"b\";",               // unterminated key
        "\"a\" = \"b;",               // unterminated value
        "\"a\" = \"b\"; extra",       // text after the entry
        "\"a\" = \"b\\q\";",          // unknown escape
        "a = \"b\";",                 // unquoted key
        "# comment\n",                // only // comments
        "\"a\" = \"\xFF\";",          // not UTF-8
        "\"a\" = \"\xC0\xAF\";",      // overlong form
        "\"a\" = \"\xED\xA0\x80\";",  // surrogate
        "\"a\" = \"b\\",              // escape at the end
    };
    for (const char* text : broken) {
        EXPECT_FALSE(parseStringsTable(text).has_value()) << text;
    }
    // Nothing to read isn't an error: the result holds a table without entries.
    EXPECT_TRUE(parseStringsTable("").has_value());
    EXPECT_TRUE(parseStringsTable("\n\n// only comments\n").has_value());
}

TEST_F(LocalizedTest, LookupsFromTwoThreadsShareOneTable) {
    writeTable("en", "a.strings", kEnglishTable);
    chooseLanguage("en");
    // Atomic because both threads may raise it at the same time.
    std::atomic<int> wrong{0};
    auto lookUp = [&] {
        for (int i = 0; i < 200; ++i) {
            if (localized("不可用") != "Unavailable") ++wrong;
        }
    };
    // No lookup has been made since the tables were written, so the two threads may both reach the
    // first load of the table.
    std::thread other(lookUp);
    lookUp();
    // Joined before the count is read and before the fixture removes the folder the lookups depend
    // on.
    other.join();
    EXPECT_EQ(wrong.load(), 0);
}

// A form lists one category per count in brackets, with "*" for any number. Forms are kept per key
// in the order they were first seen, apart from the plain text, and spaces around the categories
// are dropped.
TEST(StringsTable, CountFormsNameOneCategoryPerCount) {
    const auto table = parseStringsTable(
        "\"%d 个\" = \"%d items\";\n"
        "\"%d 个\" [one] = \"%d item\";\n"
        "\"%d 个 · %d 个\"[one,*]=\"a\";\n"
        "\"%d 个 · %d 个\" [ * , one ] = \"b\";\n"
        "\"%d 个\" [one] = \"%d thing\";\n");
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->texts.at("%d 个"), "%d items");
    EXPECT_EQ(table->plurals.at("%d 个"), (std::vector<PluralForm>{{{"one"}, "%d thing"}}))
        << "a later form for the same categories replaces the earlier one";
    EXPECT_EQ(table->plurals.at("%d 个 · %d 个"),
              (std::vector<PluralForm>{{{"one", "*"}, "a"}, {{"*", "one"}, "b"}}));
    // This key has forms but no plain entry, so it appears among the plurals alone.
    EXPECT_FALSE(table->texts.contains("%d 个 · %d 个"));
    // Each line breaks one rule: an empty list, an unknown category, a missing "]", a trailing
    // comma, a capital letter, and a list placed after the "=".
    for (const char* text : {"\"a\" [] = \"b\";", "\"a\" [single] = \"b\";", "\"a\" [one = \"b\";",
                             "\"a\" [one,] = \"b\";", "\"a\" [One] = \"b\";", "\"a\" = [one] \"b\";"}) {
        EXPECT_FALSE(parseStringsTable(text).has_value()) << text;
    }
}

TEST(PluralCategory, EnglishHasOneForASingleThing) {
    EXPECT_EQ(pluralCategory("en", 1), "one");
    EXPECT_EQ(pluralCategory("en", -1), "one");
    // 21 and 101 end in 1 but take the plural in English: the whole number decides, not its last
    // digit.
    for (const std::int64_t n : {0, 2, 11, 21, 101}) EXPECT_EQ(pluralCategory("en", n), "other") << n;
    EXPECT_EQ(pluralCategory("zh-Hans", 1), "other");
}

// A form is a candidate when its categories hold for the counts, and an exact category beats "*".
// For counts 1 and 1 all three forms of the first key hold, and [one, one] wins. For 1 and 3 just
// [one, *] holds. For 0 and 0 none does, and the plain text is used.
TEST_F(LocalizedTest, CountsPickTheMostSpecificFormThatHolds) {
    writeTable("en", "a.strings",
               "\"%d 个来源 · %d 个进程\" = \"%d sources · %d processes\";\n"
               "\"%d 个来源 · %d 个进程\" [one, *] = \"%d source · %d processes\";\n"
               "\"%d 个来源 · %d 个进程\" [*, one] = \"%d sources · %d process\";\n"
               "\"%d 个来源 · %d 个进程\" [one, one] = \"%d source · %d process\";\n"
               "\"%@ 用了 %d 秒\" = \"%@ took %d seconds\";\n"
               "\"%@ 用了 %d 秒\" [one] = \"%@ took %d second\";\n"
               // Unusable forms are passed over: other placeholders, another number of counts.
               "\"%d 个事件\" = \"%d events\";\n"
               "\"%d 个事件\" [one] = \"one event\";\n"
               "\"%d 个事件\" [one, one] = \"%d event\";\n"
               // Forms without a plain text.
               "\"%d 个任务\" [one] = \"%d task\";\n");
    chooseLanguage("en");
    struct Case {
        const char* key;
        std::vector<FormatArgument> arguments;
        const char* text;
    };
    // Categories belong to the "%d" placeholders; a string is not counted, so "1" for "%@" with 5
    // seconds stays plural. 1.4 is written as 1 and takes "one". With one event neither form is
    // usable: [one] has no "%d" in its text and [one, one] names two counts. The plain text then
    // gives "1 events". Four tasks match no form and have no plain text, so the key is filled.
    const Case cases[] = {
        {"%d 个来源 · %d 个进程", {std::int64_t{1}, std::int64_t{1}}, "1 source · 1 process"},
        {"%d 个来源 · %d 个进程", {std::int64_t{1}, std::int64_t{3}}, "1 source · 3 processes"},
        {"%d 个来源 · %d 个进程", {std::int64_t{2}, std::int64_t{1}}, "2 sources · 1 process"},
        {"%d 个来源 · %d 个进程", {std::int64_t{0}, std::int64_t{0}}, "0 sources · 0 processes"},
        // A number counts as the whole number "%d" writes.
        {"%d 个来源 · %d 个进程", {1.4, 2.0}, "1 source · 2 processes"},
        {"%@ 用了 %d 秒", {std::string("make"), std::int64_t{1}}, "make took 1 second"},
        {"%@ 用了 %d 秒", {std::string("1"), std::int64_t{5}}, "1 took 5 seconds"},
        {"%d 个事件", {std::int64_t{1}}, "1 events"},
        {"%d 个任务", {std::int64_t{1}}, "1 task"},
        {"%d 个任务", {std::int64_t{4}}, "4 个任务"},
        // A missing argument counts as no number.
        {"%d 个来源 · %d 个进程", {std::int64_t{1}}, "1 source · %d processes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(localizedFormat(c.key, c.arguments), c.text) << c.key;
    }
    chooseLanguage("zh-Hans");
    EXPECT_EQ(localizedFormat("%d 个来源 · %d 个进程", {std::int64_t{1}, std::int64_t{1}}), "1 个来源 · 1 个进程");
}

// Every count text of the shipped English table, for none, one and several.
TEST_F(LocalizedTest, ShippedEnglishCountsAreSingularForOne) {
    // Replaces the fixture's temporary folder with the real resources; TearDown puts the earlier
    // folder back.
    setLocalizationDirectory(QUELVARA_RESOURCE_DIR);
    chooseLanguage("en");
    using Count = std::int64_t;
    struct Case {
        const char* key;
        std::vector<FormatArgument> arguments;
        const char* text;
    };
    const std::string app = "make";
    // Keys must equal the table's keys exactly, or the lookup falls back and Chinese text shows up
    // in the failure. In the CPU rows the percentage is itself a count, and the noun must follow
    // the second one: 80 and 1 give "1 related process", 1 and 5 give "5 related processes".
    const Case cases[] = {
        {"共记录 %d 个事件 · 数据仅保存在本次会话", {Count{1}}, "1 event recorded · Kept for this session only"},
        {"共记录 %d 个事件 · 数据仅保存在本次会话", {Count{0}}, "0 events recorded · Kept for this session only"},
        {"共记录 %d 个事件 · 数据仅保存在本次会话", {Count{2}}, "2 events recorded · Kept for this session only"},
        {"%d 个来源 · %d 个进程", {Count{1}, Count{1}}, "1 source · 1 process"},
        {"%d 个来源 · %d 个进程", {Count{1}, Count{7}}, "1 source · 7 processes"},
        {"%d 个来源 · %d 个进程", {Count{3}, Count{1}}, "3 sources · 1 process"},
        {"%d 个来源 · %d 个进程", {Count{3}, Count{7}}, "3 sources · 7 processes"},
        {"%d 个来源", {Count{1}}, "1 source"},
        {"%d 个来源", {Count{2}}, "2 sources"},
        {"PID %@ · %@ · %d 个关联进程", {std::string("42"), std::string("Worker process"), Count{1}},
         "PID 42 · Worker process · 1 related process"},
        {"PID %@ · %@ · %d 个关联进程", {std::string("42"), std::string("Worker process"), Count{2}},
         "PID 42 · Worker process · 2 related processes"},
        {"%@ 合计 CPU %d%% · %d 个关联进程", {app, Count{1}, Count{1}}, "make total CPU 1% · 1 related process"},
        {"%@ 合计 CPU %d%% · %d 个关联进程", {app, Count{1}, Count{5}}, "make total CPU 1% · 5 related processes"},
        {"%@ 合计 CPU %d%% · %d 个关联进程", {app, Count{80}, Count{1}}, "make total CPU 80% · 1 related process"},
        {"%d 个进程需要关注", {Count{1}}, "1 process needs attention"},
        {"%d 个进程需要关注", {Count{3}}, "3 processes need attention"},
        {"另有 %d 个需关注任务", {Count{1}}, "1 more task needs attention"},
        {"另有 %d 个需关注任务", {Count{2}}, "2 more tasks need attention"},
        {"%@ · %d 个进程", {app, Count{1}}, "make · 1 process"},
        {"%@ · %d 个进程", {app, Count{4}}, "make · 4 processes"},
        {"按来源归组 · 覆盖 %d 个当前用户进程", {Count{1}}, "Grouped by source · covers 1 process of the current user"},
        {"按来源归组 · 覆盖 %d 个当前用户进程", {Count{9}}, "Grouped by source · covers 9 processes of the current user"},
        {"每 %d 秒更新", {Count{1}}, "Updates every 1 second"},
        {"每 %d 秒更新", {Count{2}}, "Updates every 2 seconds"},
        {"会结束这个进程，并可能中断它的 %d 个直接子进程；所属应用也可能自动重新启动它。", {Count{1}},
         "Ends this process and may interrupt its 1 direct child process; its application may start it again."},
        {"会结束这个进程，并可能中断它的 %d 个直接子进程；所属应用也可能自动重新启动它。", {Count{2}},
         "Ends this process and may interrupt its 2 direct child processes; its application may start it again."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(localizedFormat(c.key, c.arguments), c.text) << c.key;
    }
}
