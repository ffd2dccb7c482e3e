/*
 * Gives localization tests their own tables, preferences and locale service in place of the
 * process-wide ones. A test writes tables and picks a language through the helpers, then calls the
 * lookup functions, which find these objects by way of the global setters.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "services/LocaleService.h"
#include "services/Localization.h"
#include "services/PreferencesStore.h"

namespace quelvara::testing {

class FakeLocaleService final : public LocaleService {
public:
    // Tests change this field directly between lookups, without a call that announces the change.
    std::vector<std::string> preferred;
    NumberFormatLocale chinese;
    NumberFormatLocale english{",", "."};

    NumberFormatLocale numberLocale(std::string_view code) const override { return code == "en" ? english : chinese; }
    std::vector<std::string> preferredLanguages() const override { return preferred; }
};

// Fresh defaults, a fake locale service and an empty table folder for each test;
// the process-wide state is put back afterwards.
class LocalizedTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDirectory_ = localizationDirectory();
        // mkdtemp writes the final name over the X's, so this has to be a writable array and is
        // read only after the call.
        char pattern[] = "/tmp/quelvara-tables-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        tables_ = pattern;
        setLocalizationDirectory(tables_);
        defaults = std::make_shared<InMemoryPreferencesStore>();
        setStandardPreferencesStore(defaults);
        locale = std::make_shared<FakeLocaleService>();
        setLocaleService(locale);
    }

    void TearDown() override {
        setStandardPreferencesStore(std::make_shared<InMemoryPreferencesStore>());
        setLocaleService(std::make_shared<LocaleService>());
        setLocalizationDirectory(savedDirectory_);
        // With an error code, remove_all reports a failed removal here instead of throwing out of
        // TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(tables_, ignored);
    }

    // Writes one table file; the cache is reset so the next lookup reads it.
    void writeTable(const std::string& code, const std::string& file, const std::string& content) {
        const auto folder = tables_ / (code + ".lproj");
        std::filesystem::create_directories(folder);
        // The unnamed stream closes at the end of this statement, so the content is written out
        // before the cache is reset.
        std::ofstream(folder / file, std::ios::binary) << content;
        setLocalizationDirectory(tables_);
    }

    // Takes unknown values such as "fr" too, so tests can store a language that doesn't exist.
    void chooseLanguage(const std::string& raw) { defaults->setString("interfaceLanguage", raw); }

    const std::filesystem::path& tables() const { return tables_; }

    std::shared_ptr<InMemoryPreferencesStore> defaults;
    std::shared_ptr<FakeLocaleService> locale;

private:
    std::filesystem::path tables_;
    std::filesystem::path savedDirectory_;
};

}  // namespace quelvara::testing
